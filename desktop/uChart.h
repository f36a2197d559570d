// The function chart window: the current expression plotted over x, one sample per pixel
// column, redrawn on every resize and whenever its owner asks after an evaluation. What is
// sampled and how the axis is scaled is uChartData's; this window only shows it.
#pragma once

#include "uChartData.h"

#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QChartView;
class QLineSeries;
class QValueAxis;

class TfChart : public QWidget {
    Q_OBJECT
public:
    // Owner frees the window; ViewItem is the check that follows its visibility; InputText
    // gives the text that titles the vertical axis.
    TfChart(QWidget* Owner, QAction* ViewItem, std::function<QString()> InputText);

    // Samples the current tree over the window's width and hands the points to the series.
    void Draw();
    // The chart's picture on the clipboard, as a bitmap.
    void CopyChart();

    QChartView* Chart;
    QLineSeries* Series1;
    QValueAxis* AxisBottom;
    QValueAxis* AxisLeft;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void FormCreate();
    void FormShow();
    void FormHide();

    QAction* FViewItem;
    std::function<QString()> FInputText;
    // The series drawn into: the chart's first.
    QLineSeries* ASeries = nullptr;
    // Kept only so that drawing again reuses its memory.
    TChartData FData;
};
