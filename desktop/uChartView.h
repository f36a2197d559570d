// SPDX-License-Identifier: GPL-3.0-or-later
// Which part of the plane the function chart shows, and how zooming and panning change it.
// The default view takes the window's pixel columns as x and the range of the values as y; a
// zoomed view shows any x range over the same columns, and a y range given or found from the
// values. Plain numbers only: the window turns pointer and keys into these calls.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct TChartRange {
    double Min;
    double Max;
    bool operator==(const TChartRange&) const = default;
};

struct TChartView {
    bool Zoomed = false;
    // The x range of a zoomed view.
    TChartRange X{0, 0};
    // The y range of a zoomed view; none: found from the values.
    std::optional<TChartRange> Y;
    bool operator==(const TChartView&) const = default;
};

// The ends of any range shown stay within this, so that spans and steps stay finite.
inline constexpr double MaxChartCoordinate = 1e300;

// The x of column Column of Width: in the default view the integers from -(Width div 2), in a
// zoomed one Width values spread evenly over its range, both ends included.
long double ColumnX(const TChartView& View, int32_t Width, int32_t Column);
// The column of Width nearest to X, within 0 to Width - 1.
int32_t ColumnAt(const TChartView& View, int32_t Width, double X);
// The x range the axis shows for Width columns.
TChartRange ShownX(const TChartView& View, int32_t Width);

// A range an axis can show: ends in order, within MaxChartCoordinate, and at least as wide as
// the doubles can still step through; none when an end is NaN or infinite.
std::optional<TChartRange> ClampedRange(TChartRange Range);
// Factor below 1 zooms in, above 1 out, keeping At where it is.
TChartRange ZoomRange(TChartRange Range, double At, double Factor);
TChartRange PanRange(TChartRange Range, double By);
// A zoomed view of X and Y, each clamped; the default view when X cannot be shown.
TChartView ZoomedView(TChartRange X, std::optional<TChartRange> Y);

// The y range that shows the values of a zoomed view: the values far outside the bulk of the
// others (the spikes at a pole) are left out, so that they do not flatten the curve. Values
// holds finite values only; its order is changed.
TChartRange AutomaticRange(std::vector<double>& Values);
