// SPDX-License-Identifier: GPL-3.0-or-later
// The sampling of the chart: runs of equal values are reduced to their ends, and the axis
// range is widened or replaced where the values give none that can be drawn.
#include "uChartData.h"

#include <cassert>
#include <cmath>
#include <exception>
#include <limits>

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Ordered and not equal: false whenever a NaN is involved.
bool Differs(double A, double B) {
    return A < B || A > B;
}

void SetAxisRange(double MinY, double MaxY, TChartData& Data) {
    if (std::isfinite(MinY) && std::isfinite(MaxY)) {
        // All values equal: the line is drawn inside the range, not on its edge.
        if (MinY >= MaxY) {
            MaxY = MaxY > 0 ? MaxY * 2 : MaxY / 2;
            MinY = MinY > 0 ? MinY / 2 : MinY * 2;
        }
    } else {
        MinY = -1;
        MaxY = 1;
    }
    Data.MinY = MinY;
    Data.MaxY = MaxY;
}

} // namespace

void SampleChart(int32_t Width, const TChartSample& Sample, TChartData& Data,
                 const TChartView& View) {
    TChartSampler Sampler;
    Sampler.Start(Width, View, Data);
    Sampler.Run(Sample, [] { return true; });
}

void TChartSampler::Start(int32_t Width, const TChartView& View, TChartData& Data) {
    FData = &Data;
    FData->Points.clear();
    FData->Values.clear();
    FView = View;
    FWidth = Width;
    FNext = 0;
    FX = 0;
    FMinY = Infinity;
    FMaxY = -Infinity;
    FLastY = Infinity;
    FY = Infinity;
    FGap = false;
    FDone = false;
}

bool TChartSampler::Run(const TChartSample& Sample, const std::function<bool()>& KeepGoing) {
    if (FDone)
        return true;
    assert(FData != nullptr);
    const bool Automatic = FView.Zoomed && !FView.Y;
    for (; FNext < FWidth; ++FNext) {
        // Asked before each column: one column of a huge expression takes milliseconds.
        if (FNext > 0 && !KeepGoing())
            return false;
        // The column before, where a run of equal values ends.
        const long double PreviousX = FX;
        FX = ColumnX(FView, FWidth, FNext);
        FY = Infinity;
        try {
            FY = Sample(FX);
        } catch (const std::exception&) {
            continue;
        }
        if (Automatic && std::isfinite(FY))
            FData->Values.push_back(FY);
        if (FY > FMaxY)
            FMaxY = FY;
        if (!(FY >= FMinY))
            FMinY = FY;
        if (Differs(FY, FLastY)) {
            if (FGap)
                FData->Points.push_back({static_cast<double>(PreviousX), FLastY});
            FData->Points.push_back({static_cast<double>(FX), FY});
            FLastY = FY;
            FGap = false;
        } else {
            FGap = true;
        }
    }
    if (FWidth > 0)
        FData->LastX = FX;
    // A final run ends at the last column.
    if (!Differs(FY, FLastY))
        FData->Points.push_back({static_cast<double>(FX), FY});
    if (!FView.Zoomed) {
        SetAxisRange(FMinY, FMaxY, *FData);
    } else {
        const TChartRange Y = FView.Y ? *FView.Y : AutomaticRange(FData->Values);
        FData->MinY = Y.Min;
        FData->MaxY = Y.Max;
    }
    FDone = true;
    return true;
}

double SampleExpression(const TPreparedExpression& Expression, long double X) {
    const TVector Result = Expression.Evaluate(X);
    return Result.empty() ? 0 : static_cast<double>(Result[0]);
}
