// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of chart views: the columns' x, zoom and pan about a point, the limits that
// keep an axis drawable, and the automatic y range of a zoomed view.
#include "uChartView.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Two columns of a 4K-wide window must still have different x.
constexpr double LeastRelativeSpan = 1e-12;
// Around zero: far above the smallest doubles, whose steps have no precision left.
constexpr double LeastSpan = 1e-250;
// The share of values at either end that does not count for the bulk of the values.
constexpr double OuterShare = 0.05;
// Values beyond the bulk by more than its span count as spikes.
constexpr long double SpikeSpans = 1;
// Room above and below the curve, as a share of its span.
constexpr long double Margin = 0.05;

} // namespace

long double ColumnX(const TChartView& View, int32_t Width, int32_t Column) {
    if (!View.Zoomed)
        return Column - Width / 2;
    if (Width < 2)
        return View.X.Min / 2.0L + View.X.Max / 2.0L;
    // Exact at both ends, so that the last x is the range's end.
    return std::lerp(static_cast<long double>(View.X.Min), static_cast<long double>(View.X.Max),
                     static_cast<long double>(Column) / (Width - 1));
}

int32_t ColumnAt(const TChartView& View, int32_t Width, double X) {
    if (Width < 1 || std::isnan(X))
        return 0;
    long double Column = X + Width / 2;
    if (View.Zoomed)
        Column = (X - static_cast<long double>(View.X.Min)) /
                 (static_cast<long double>(View.X.Max) - View.X.Min) * (Width - 1);
    return static_cast<int32_t>(std::clamp<long double>(std::round(Column), 0, Width - 1));
}

TChartRange ShownX(const TChartView& View, int32_t Width) {
    if (View.Zoomed)
        return View.X;
    return {static_cast<double>(-(Width / 2)), static_cast<double>(Width - 1 - Width / 2)};
}

std::optional<TChartRange> ClampedRange(TChartRange Range) {
    if (!std::isfinite(Range.Min) || !std::isfinite(Range.Max))
        return std::nullopt;
    if (Range.Min > Range.Max)
        std::swap(Range.Min, Range.Max);
    Range.Min = std::clamp(Range.Min, -MaxChartCoordinate, MaxChartCoordinate);
    Range.Max = std::clamp(Range.Max, -MaxChartCoordinate, MaxChartCoordinate);
    const double Middle = Range.Min / 2 + Range.Max / 2;
    const double Least = std::max(LeastSpan, std::abs(Middle) * LeastRelativeSpan);
    if (Range.Max - Range.Min < Least) {
        Range.Min = std::max(Middle - Least / 2, -MaxChartCoordinate);
        Range.Max = Range.Min + Least;
        if (Range.Max > MaxChartCoordinate) {
            Range.Max = MaxChartCoordinate;
            Range.Min = Range.Max - Least;
        }
    }
    return Range;
}

TChartRange ZoomRange(TChartRange Range, double At, double Factor) {
    const long double Min = At - (static_cast<long double>(At) - Range.Min) * Factor;
    const long double Max = At + (static_cast<long double>(Range.Max) - At) * Factor;
    return {static_cast<double>(Min), static_cast<double>(Max)};
}

TChartRange PanRange(TChartRange Range, double By) {
    // A range at the limit moves no further, and keeps its span.
    By = std::clamp(By, -MaxChartCoordinate - Range.Min, MaxChartCoordinate - Range.Max);
    return {Range.Min + By, Range.Max + By};
}

TChartView ZoomedView(TChartRange X, std::optional<TChartRange> Y) {
    const std::optional<TChartRange> ShownX = ClampedRange(X);
    if (!ShownX)
        return {};
    return {.Zoomed = true, .X = *ShownX, .Y = Y ? ClampedRange(*Y) : std::nullopt};
}

TChartRange AutomaticRange(std::vector<double>& Values) {
    if (Values.empty())
        return {-1, 1};
    const auto Low = Values.begin() + static_cast<std::ptrdiff_t>(Values.size() * OuterShare);
    const auto High = Values.end() - 1 - (Low - Values.begin());
    std::nth_element(Values.begin(), Low, Values.end());
    const long double BulkMin = *Low;
    std::nth_element(Low, High, Values.end());
    const long double BulkMax = *High;
    const long double Spikes = (BulkMax - BulkMin) * SpikeSpans;
    long double Min = BulkMin;
    long double Max = BulkMax;
    for (const double Value : Values) {
        if (Value >= BulkMin - Spikes && Value < Min)
            Min = Value;
        if (Value <= BulkMax + Spikes && Value > Max)
            Max = Value;
    }
    // A flat curve gets half its value's size on either side, as the default view does.
    const long double Room =
        Max > Min ? (Max - Min) * Margin : (Min != 0 ? std::abs(Min) / 2 : 1.0L);
    const std::optional<TChartRange> Range =
        ClampedRange({static_cast<double>(Min - Room), static_cast<double>(Max + Room)});
    return Range.value_or(TChartRange{-1, 1});
}
