// SPDX-License-Identifier: GPL-3.0-or-later
// What the function chart plots: one sample per pixel column, thinned to the points a line
// needs, and the range of its vertical axis. It draws nothing and knows no widgets; the
// chart window hands the result to its series.
#pragma once

#include "uChartView.h"
#include "uEvaluate.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct TChartPoint {
    double X;
    double Y;
};

struct TChartData {
    std::vector<TChartPoint> Points;
    // The range of the vertical axis.
    double MinY = -1;
    double MaxY = 1;
    // The x of the last column sampled, none before a sampling of a column: x keeps it in the
    // main window's evaluations until the next drawing.
    std::optional<long double> LastX;
    // The finite values of a zoomed view with an automatic y range, kept for their memory.
    std::vector<double> Values;
};

// The value at X; an exception means there is none (a hole that the line bridges).
using TChartSample = std::function<double(long double X)>;

// The x of the Width columns are those of View (ColumnX). A run of equal values gives its
// first and last point only; a NaN continues the run before it. Data's point list is reused,
// so drawing again allocates nothing; LastX is left alone when Width is below 1.
void SampleChart(int32_t Width, const TChartSample& Sample, TChartData& Data,
                 const TChartView& View = {});

// SampleChart in slices, so that a large expression (a pasted page of terms, evaluated once
// per column) does not hold the window: Start, then Run until it returns true.
class TChartSampler {
public:
    // Forgets any sampling under way; Data is filled by the runs that follow.
    void Start(int32_t Width, const TChartView& View, TChartData& Data);
    // Samples further columns while KeepGoing says so (asked before each); true once
    // every column is sampled and Data holds the points, the range and LastX.
    bool Run(const TChartSample& Sample, const std::function<bool()>& KeepGoing);

private:
    TChartData* FData = nullptr;
    TChartView FView;
    int32_t FWidth = 0;
    int32_t FNext = 0;
    long double FX = 0;
    double FMinY = 0;
    double FMaxY = 0;
    double FLastY = 0;
    double FY = 0;
    bool FGap = false;
    bool FDone = true;
};

// Expression's first element with the variable x standing for X, or 0 for an empty result.
double SampleExpression(const TPreparedExpression& Expression, long double X);
