// SPDX-License-Identifier: GPL-3.0-or-later
// The function chart window: the current expression plotted over x, one sample per pixel
// column, redrawn on every resize and whenever its owner asks after an evaluation. What is
// sampled and how the axis is scaled is uChartData's; this window only shows it.
#pragma once

#include "uChartData.h"
#include "uChartPlot.h"
#include "uCompanion.h"
#include "uEvaluate.h"
#include "uVector.h"

#include <QTimer>
#include <memory>

class TfChart : public TfCompanion {
    Q_OBJECT
public:
    // Owner frees the window; the calculator gives the title of the vertical axis and the
    // expression plotted, and learns when the window shows or hides. Throws EError when the
    // plot's module cannot be loaded.
    TfChart(QWidget* Owner, TCalculatorChannel& Calculator);

    // Samples the expression over the window's width and hands the points to the series: at
    // once for the expressions people type, in slices between key presses for huge ones.
    void Draw();
    // The x the last drawing ended at, as the main window evaluates x: empty before the first.
    TVector PlottedX() const;
    // The chart's picture on the clipboard, as a bitmap.
    void CopyChart();

    std::unique_ptr<TChartPlot> Plot;
    // The plot's view.
    QWidget* Chart;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void FormCreate();
    void SampleSlice();

    // The expression of the drawing under way, a copy of the calculator's, and its prepared
    // form: the slices of a drawing sample the tree it started with, and each drawing
    // prepares its own.
    TExpression FTree;
    TPreparedExpression FPrepared{FTree};
    // Kept only so that drawing again reuses its memory.
    TChartData FData;
    TChartSampler FSampler;
    // Runs the next slice of a drawing that did not fit in one.
    QTimer FNextSlice;
};
