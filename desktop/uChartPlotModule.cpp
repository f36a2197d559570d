// The module that draws the chart window's plot with Qt Charts: a chart view with one line
// series and two manually scaled axes.
#include "uChartPlot.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>
#include <cmath>

namespace {

constexpr int TicksWanted = 8;

QValueAxis* CreateAxis(QChart& Chart, Qt::Alignment Alignment, const QString& Title) {
    auto* Axis = new QValueAxis(&Chart);
    Axis->setTitleText(Title);
    Axis->setLabelFormat(QStringLiteral("%g"));
    Axis->setTickType(QValueAxis::TicksDynamic);
    QPen Line = Axis->linePen();
    Line.setWidth(1);
    Axis->setLinePen(Line);
    Chart.addAxis(Axis, Alignment);
    return Axis;
}

// Ticks at a multiple of 1, 2 or 5 times a power of ten, anchored at 0, so that the labels
// are round numbers whatever the range.
void SetNiceTicks(QValueAxis& Axis) {
    const double Step = (Axis.max() - Axis.min()) / TicksWanted;
    if (!(Step > 0) || !std::isfinite(Step))
        return;
    const double Power = std::pow(10.0, std::floor(std::log10(Step)));
    double Interval = 10 * Power;
    for (const double Factor : {1.0, 2.0, 5.0}) {
        if (Factor * Power >= Step) {
            Interval = Factor * Power;
            break;
        }
    }
    Axis.setTickAnchor(0);
    Axis.setTickInterval(Interval);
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

        FView = new QChartView(Plot, &Window);
        FView->setRenderHint(QPainter::Antialiasing);
        FView->setRubberBand(QChartView::RectangleRubberBand);
    }

    QWidget& View() override { return *FView; }
    void SetPoints(const QList<QPointF>& Points) override { FSeries->replace(Points); }
    QList<QPointF> Points() const override { return FSeries->points(); }

    void SetRange(Qt::Orientation Axis, double Min, double Max) override {
        QValueAxis& Which = Of(Axis);
        Which.setRange(Min, Max);
        SetNiceTicks(Which);
    }

    void SetTitle(Qt::Orientation Axis, const QString& Title) override {
        Of(Axis).setTitleText(Title);
    }

    TChartAxis Axis(Qt::Orientation Axis) const override {
        const QValueAxis& Which = Of(Axis);
        return {Which.min(), Which.max(), Which.titleText()};
    }

private:
    QValueAxis& Of(Qt::Orientation Axis) const {
        return Axis == Qt::Horizontal ? *FBottom : *FLeft;
    }

    QChartView* FView;
    QLineSeries* FSeries;
    QValueAxis* FBottom;
    QValueAxis* FLeft;
};

} // namespace

extern "C" __attribute__((visibility("default"))) TChartPlot*
TallixCreateChartPlot(QWidget& Window) {
    return new TQtChartPlot(Window);
}
