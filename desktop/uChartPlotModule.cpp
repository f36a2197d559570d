// SPDX-License-Identifier: GPL-3.0-or-later
// The module that draws the chart window's plot with Qt Charts: a chart view with one line
// series and two manually scaled axes.
#include "uChartPlot.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

constexpr int TicksWanted = 8;

QValueAxis* CreateAxis(QChart& Chart, Qt::Alignment Alignment, const QString& Title) {
    auto* Axis = new QValueAxis(&Chart);
    Axis->setTitleText(Title);
    Axis->setLabelFormat(QStringLiteral("%g"));
    QPen Line = Axis->linePen();
    Line.setWidth(1);
    Axis->setLinePen(Line);
    Chart.addAxis(Axis, Alignment);
    return Axis;
}

// Steps smaller than this share of the axis's largest value would not move a tick forward: the
// axis adds the step to a double until it passes the maximum.
constexpr double LeastRelativeStep = 1e-9;

// A multiple of 1, 2 or 5 times a power of ten that divides Min to Max into about TicksWanted
// steps, so that the labels are round numbers; 0 when the range has none that the axis can
// step through (a span beyond the doubles, or one too narrow for its values).
double NiceInterval(double Min, double Max) {
    // Each end divided first: Max - Min itself may overflow.
    const double Step = Max / TicksWanted - Min / TicksWanted;
    if (!(Step > 0) || !std::isfinite(Step) ||
        Step < LeastRelativeStep * std::max(std::abs(Min), std::abs(Max)))
        return 0;
    const double Power = std::pow(10.0, std::floor(std::log10(Step)));
    for (const double Factor : {1.0, 2.0, 5.0, 10.0}) {
        if (Factor * Power >= Step && std::isfinite(Factor * Power))
            return Factor * Power;
    }
    return 0;
}

// Enough significant digits that the ticks of Interval over Min to Max read differently, at
// least the six of "%g".
QString LabelFormat(double Min, double Max, double Interval) {
    constexpr int LeastDigits = 6;
    constexpr int MostDigits = 17;
    if (!(Interval > 0))
        return QStringLiteral("%g");
    const double Largest = std::max(std::abs(Min), std::abs(Max));
    const int Digits =
        static_cast<int>(std::floor(std::log10(Largest)) - std::floor(std::log10(Interval))) + 1;
    return QStringLiteral("%.%1g").arg(std::clamp(Digits, LeastDigits, MostDigits));
}

class TQtChartPlot final : public TChartPlot {
public:
    explicit TQtChartPlot(QWidget& Window) {
        auto* Plot = new QChart;
        Plot->legend()->hide();
        Plot->setTitle(QString());
        // The chart's background fills the whole window.
        Plot->layout()->setContentsMargins(0, 0, 0, 0);
        Plot->setBackgroundRoundness(0);
        Plot->setBackgroundBrush(QColor(192, 192, 192));
        QFont Title(QStringLiteral("Verdana"));
        Title.setPixelSize(13);
        Plot->setTitleFont(Title);
        FSeries = new QLineSeries(Plot);
        FSeries->setObjectName(QStringLiteral("Series1"));
        FSeries->setName(QStringLiteral("Function (x)"));
        FSeries->setPointsVisible(false);
        Plot->addSeries(FSeries);
        // Width only: the colour stays the one the chart's theme chose.
        QPen Line = FSeries->pen();
        Line.setWidth(2);
        FSeries->setPen(Line);
        FBottom = CreateAxis(*Plot, Qt::AlignBottom, QStringLiteral("x"));
        FLeft = CreateAxis(*Plot, Qt::AlignLeft, QString());
        FSeries->attachAxis(FBottom);
        FSeries->attachAxis(FLeft);
        FMarker = new QScatterSeries(Plot);
        FMarker->setMarkerSize(10);
        FMarker->setColor(Qt::white);
        FMarker->setBorderColor(Qt::black);
        Plot->addSeries(FMarker);
        FMarker->attachAxis(FBottom);
        FMarker->attachAxis(FLeft);
        FChart = Plot;

        FView = new QChartView(Plot, &Window);
        // A fast line: without antialiasing a steep function's 1,920 near-vertical segments
        // draw in half the time, and at high density the steps are too fine to see.
        FView->setRenderHint(QPainter::Antialiasing, false);
        // The window zooms by drawing anew, not by magnifying the picture.
        FView->setRubberBand(QChartView::NoRubberBand);
    }

    QWidget& View() override { return *FView; }
    void SetPoints(const QList<QPointF>& Points) override { FSeries->replace(Points); }
    QList<QPointF> Points() const override { return FSeries->points(); }

    // The axis lays out its ticks whenever its range or step changes: a range 10^k times wider
    // than the step it still has asks for 10^k ticks. So the range changes under a fixed number
    // of ticks, and round steps come back only once they fit the new range.
    void SetRange(Qt::Orientation Axis, double Min, double Max) override {
        QValueAxis& Which = Of(Axis);
        Which.setTickType(QValueAxis::TicksFixed);
        Which.setTickCount(TicksWanted + 1);
        Which.setRange(Min, Max);
        const double Interval = NiceInterval(Which.min(), Which.max());
        if (Interval > 0) {
            Which.setTickAnchor(0);
            Which.setTickInterval(Interval);
            Which.setTickType(QValueAxis::TicksDynamic);
        }
        Which.setLabelFormat(LabelFormat(Which.min(), Which.max(), Interval));
    }

    void SetTitle(Qt::Orientation Axis, const QString& Title) override {
        Of(Axis).setTitleText(Title);
    }

    TChartAxis Axis(Qt::Orientation Axis) const override {
        const QValueAxis& Which = Of(Axis);
        double Ticks = Which.tickCount();
        if (Which.tickType() == QValueAxis::TicksDynamic) {
            const double Step = Which.tickInterval();
            const double Anchor = Which.tickAnchor();
            Ticks = std::floor((Which.max() - Anchor) / Step) -
                    std::ceil((Which.min() - Anchor) / Step) + 1;
        }
        return {Which.min(), Which.max(), Which.titleText(), Ticks};
    }

    void SetNumberLocale(const QLocale& Locale) override {
        FChart->setLocale(Locale);
        FChart->setLocalizeNumbers(true);
    }

    QPointF MapToValue(QPointF Position) const override {
        return FChart->mapToValue(FChart->mapFromScene(FView->mapToScene(Position.toPoint())),
                                  FSeries);
    }

    QPointF MapToPosition(QPointF Value) const override {
        return FView->mapFromScene(FChart->mapToScene(FChart->mapToPosition(Value, FSeries)));
    }

    QRectF PlotArea() const override {
        const QRectF Area = FChart->mapRectToScene(FChart->plotArea());
        return FView->mapFromScene(Area).boundingRect();
    }

    void SetMarker(const std::optional<QPointF>& Value) override {
        if (Value)
            FMarker->replace(QList<QPointF>{*Value});
        else
            FMarker->clear();
    }

    std::optional<QPointF> Marker() const override {
        if (FMarker->count() == 0)
            return std::nullopt;
        return FMarker->at(0);
    }

    bool SaveSvg(const QString& FileName) override {
        QSvgGenerator Picture;
        Picture.setFileName(FileName);
        Picture.setSize(FView->size());
        Picture.setViewBox(FView->rect());
        Picture.setTitle(FLeft->titleText());
        QPainter Painter;
        if (!Painter.begin(&Picture))
            return false;
        FView->render(&Painter);
        return Painter.end();
    }

private:
    QValueAxis& Of(Qt::Orientation Axis) const {
        return Axis == Qt::Horizontal ? *FBottom : *FLeft;
    }

    QChart* FChart;
    QChartView* FView;
    QLineSeries* FSeries;
    // One point on the curve, at the readout's column.
    QScatterSeries* FMarker;
    QValueAxis* FBottom;
    QValueAxis* FLeft;
};

} // namespace

extern "C" __attribute__((visibility("default"))) TChartPlot*
TallixCreateChartPlot(QWidget& Window) {
    return new TQtChartPlot(Window);
}
