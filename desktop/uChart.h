// SPDX-License-Identifier: GPL-3.0-or-later
// The function chart window: the current expression plotted over x, one sample per pixel
// column, redrawn on every resize and whenever its owner asks after an evaluation. What is
// sampled and how the axis is scaled is uChartData's, which part of the plane is shown
// uChartView's; this window shows it and lets the user zoom, pan and read values off it.
#pragma once

#include "uChartData.h"
#include "uChartPlot.h"
#include "uChartView.h"
#include "uCompanion.h"
#include "uEvaluate.h"
#include "uVector.h"

#include <QPoint>
#include <QTimer>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QRubberBand;
class TChartRangeDialog;

class TfChart : public TfCompanion {
    Q_OBJECT
public:
    // Owner frees the window; the calculator gives the title of the vertical axis and the
    // expression plotted, and learns when the window shows or hides. Throws EError when the
    // plot's module cannot be loaded.
    TfChart(QWidget* Owner, TCalculatorChannel& Calculator);
    ~TfChart() override;

    // Samples the expression over the window's width and hands the points to the series: at
    // once for the expressions people type, in slices between key presses for huge ones. A
    // hidden window is drawn when it is shown.
    void Draw();
    // The x the last drawing ended at, as the main window evaluates x: empty before the first.
    TVector PlottedX() const;
    // The chart's picture on the clipboard, as a bitmap.
    void CopyChart();
    // The picture as PNG, or as SVG for a name ending in ".svg", at the screen's density;
    // false when the file cannot be written.
    bool SaveChart(const QString& FileName);
    // Asks for a file name, PNG or SVG, and saves the picture there.
    void SaveChartAs();

    // The part of the plane shown; a changed input keeps it.
    const TChartView& View() const { return FView; }
    void SetView(const TChartView& View);
    void ResetView();
    // Factors below 1 zoom in, keeping the value About (x, y) where it is, or the middle of
    // the view; 1 keeps an axis.
    void Zoom(double FactorX, double FactorY, std::optional<QPointF> About = std::nullopt);
    // Moves the view by shares of its spans.
    void Pan(double ShareX, double ShareY);
    // Puts the readout and its marker on a column, or takes them away.
    void ShowReadout(std::optional<int32_t> Column);
    std::optional<int32_t> ReadoutColumn() const { return FReadoutColumn; }
    // What is drawn: the points, the axes, and where values lie in the plot, read-only.
    const TChartPlot& Plotted() const { return *FPlot; }

protected:
    // The view, kept beside the window's position.
    void RWState(bool Save) override;
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The typed range's dialog, made on first use.
    TChartRangeDialog& RangeDialog();
    void FormCreate();
    void SampleSlice();
    void SetRange1Click();
    bool ChartMouse(QEvent* Event);
    bool ChartKey(QKeyEvent* Event);
    void UpdateReadout();

    // The expression of the drawing under way, a copy of the calculator's, and its prepared
    // form: the slices of a drawing sample the tree it started with, and each drawing
    // prepares its own.
    TExpression FTree;
    TPreparedExpression FPrepared{FTree, {}};
    // Kept only so that drawing again reuses its memory.
    TChartData FData;
    TChartSampler FSampler;
    // Runs the next slice of a drawing that did not fit in one.
    QTimer FNextSlice;
    // A drawing was asked for while the window was hidden.
    bool FStale = false;
    TChartView FView;
    // The column the readout shows, none before the pointer or a key put it anywhere.
    std::optional<int32_t> FReadoutColumn;
    QLabel* FReadout;
    // A drag: where it started, with which button, the ranges shown then, and whether it
    // moved far enough to be one.
    QRubberBand* FBand;
    QPoint FDragStart;
    Qt::MouseButton FDragButton = Qt::NoButton;
    TChartRange FDragX{0, 0};
    TChartRange FDragY{0, 0};
    bool FDragged = false;
    TChartRangeDialog* FRangeDialog = nullptr;

    std::unique_ptr<TChartPlot> FPlot;
    // The plot's view.
    QWidget* Chart;
    // The context menu of the chart.
    QMenu* ChartMenu;
};
