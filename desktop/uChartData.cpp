// The sampling of the chart: runs of equal values are reduced to their ends, and the axis
// range is widened or replaced where the values give none that can be drawn.
#include "uChartData.h"

#include "uEvaluate.h"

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

void SampleChart(int32_t Width, const TChartSample& Sample, TChartData& Data) {
    Data.Points.clear();
    double MinY = Infinity;
    double MaxY = -Infinity;
    double LastY = Infinity;
    double Y = Infinity;
    int32_t X = 0;
    bool Gap = false;
    for (int32_t I = 0; I < Width; ++I) {
        X = I - Width / 2;
        Y = Infinity;
        try {
            Y = Sample(X);
        } catch (const std::exception&) {
            continue;
        }
        if (Y > MaxY)
            MaxY = Y;
        if (!(Y >= MinY))
            MinY = Y;
        if (Differs(Y, LastY)) {
            if (Gap)
                Data.Points.push_back({X - 1.0, LastY});
            Data.Points.push_back({static_cast<double>(X), Y});
            LastY = Y;
            Gap = false;
        } else {
            Gap = true;
        }
    }
    if (Width > 0)
        Data.LastX = X;
    // A final run ends at the last column.
    if (!Differs(Y, LastY))
        Data.Points.push_back({static_cast<double>(X), Y});
    SetAxisRange(MinY, MaxY, Data);
}

double SampleExpression(const TExpression& Expression, int32_t X) {
    const TVector Result = EvaluateTree(Expression, {static_cast<long double>(X)});
    return Result.empty() ? 0 : static_cast<double>(Result[0]);
}
