// The function chart window: the current expression plotted over x, one sample per pixel
// column, redrawn on every resize and whenever its owner asks after an evaluation. What is
// sampled and how the axis is scaled is uChartData's; this window only shows it.
#pragma once

#include "uChartData.h"
#include "uChartPlot.h"
#include "uVector.h"

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;

class TfChart : public QWidget {
    Q_OBJECT
public:
    // Owner frees the window; ViewItem is the check that follows its visibility; InputText
    // gives the text that titles the vertical axis and Expression what is plotted. Throws
    // EError when the plot's module cannot be loaded.
    TfChart(QWidget* Owner, QAction* ViewItem, std::function<QString()> InputText,
            std::function<const TExpression&()> Expression);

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
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void FormCreate();
    void SampleSlice();
    void FormShow();
    void FormHide();

    QAction* FViewItem;
    std::function<QString()> FInputText;
    std::function<const TExpression&()> FExpression;
    // Kept only so that drawing again reuses its memory.
    TChartData FData;
    TChartSampler FSampler;
    // Runs the next slice of a drawing that did not fit in one.
    QTimer FNextSlice;
};
