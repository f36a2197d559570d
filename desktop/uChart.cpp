// The chart window: a chart view with one line series and two manually scaled axes, its
// position kept in the settings file, and the keys that work in it.
#include "uChart.h"

#include "uDIniFile.h"
#include "uDictionary.h"
#include "uOutputFormat.h"
#include "uQtText.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGraphicsLayout>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLegend>
#include <QLineSeries>
#include <QPixmap>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>
#include <utility>

namespace {

constexpr int DesignClientWidth = 459;
constexpr int DesignClientHeight = 325;
constexpr int TicksWanted = 8;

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

// An axis cannot map an empty range; one of a single value gets a unit on either side.
void SetAxisRange(QValueAxis& Axis, double Min, double Max) {
    if (Min >= Max) {
        Min -= 1;
        Max += 1;
    }
    Axis.setRange(Min, Max);
    SetNiceTicks(Axis);
}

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

} // namespace

TfChart::TfChart(QWidget* Owner, QAction* ViewItem, std::function<QString()> InputText)
    : QWidget(Owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint),
      FViewItem(ViewItem), FInputText(std::move(InputText)) {
    setObjectName(QStringLiteral("fChart"));
    setWindowTitle(TranslateText(QStringLiteral("Chart")));

    auto* Plot = new QChart;
    Plot->legend()->hide();
    Plot->setTitle(QString());
    // The chart's background fills the whole window.
    Plot->layout()->setContentsMargins(0, 0, 0, 0);
    Plot->setBackgroundRoundness(0);
    Series1 = new QLineSeries(Plot);
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setName(QStringLiteral("Function (x)"));
    Series1->setPointsVisible(false);
    Plot->addSeries(Series1);
    // Width only: the colour stays the one the chart's theme chose.
    QPen Line = Series1->pen();
    Line.setWidth(2);
    Series1->setPen(Line);
    AxisBottom = CreateAxis(*Plot, Qt::AlignBottom, QStringLiteral("x"));
    AxisLeft = CreateAxis(*Plot, Qt::AlignLeft, QString());
    Series1->attachAxis(AxisBottom);
    Series1->attachAxis(AxisLeft);

    Chart = new QChartView(Plot, this);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setAccessibleName(QStringLiteral("Chart"));
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setRubberBand(QChartView::RectangleRubberBand);
    Chart->setFocusPolicy(Qt::StrongFocus);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Chart);

    // Keys of the window: "View Chart" hides it, Escape too; Ctrl+C copies the picture.
    addAction(FViewItem);
    const auto AddKey = [this](QKeySequence Key, auto Handler) {
        auto* Action = new QAction(this);
        Action->setShortcut(Key);
        Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(Action, &QAction::triggered, this, Handler);
        addAction(Action);
    };
    AddKey(QKeySequence(Qt::Key_Escape), &QWidget::close);
    AddKey(QKeySequence::Copy, &TfChart::CopyChart);

    resize(DesignClientWidth, DesignClientHeight);
    FormCreate();
}

void TfChart::FormCreate() {
    setAttribute(Qt::WA_NoSystemBackground);
    if (MainIniFile != nullptr)
        MainIniFile->RWFormPos(this, false);
    ASeries = Series1;
    Chart->chart()->setBackgroundBrush(QColor(192, 192, 192));
    QFont Title(QStringLiteral("Verdana"));
    Title.setPixelSize(13);
    Chart->chart()->setTitleFont(Title);
}

void TfChart::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (!Event->spontaneous())
        FormShow();
}

// Minimizing hides the window too, but not for the user: only a real hide counts.
void TfChart::hideEvent(QHideEvent* Event) {
    QWidget::hideEvent(Event);
    if (!Event->spontaneous())
        FormHide();
}

void TfChart::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    Draw();
}

void TfChart::FormShow() {
    FViewItem->setChecked(true);
}

void TfChart::FormHide() {
    FViewItem->setChecked(false);
    if (MainIniFile != nullptr)
        MainIniFile->RWFormPos(this, true);
}

void TfChart::Draw() {
    const int W = width();
    const int H = height();
    setWindowTitle(TranslateText(QStringLiteral("Chart")) + u' ' +
                   ToQString(IntegerToText(W, 0, ofDisplay)) + u'×' +
                   ToQString(IntegerToText(H, 0, ofDisplay)));
    AxisLeft->setTitleText(FInputText());
    SampleChart(W, SampleCurrentTree, FData);

    QList<QPointF> Points;
    Points.reserve(static_cast<qsizetype>(FData.Points.size()));
    for (const TChartPoint& Point : FData.Points)
        Points.append({Point.X, Point.Y});
    ASeries->replace(Points);
    FData.Points.clear();

    SetAxisRange(*AxisBottom, -(W / 2), W - 1 - W / 2);
    SetAxisRange(*AxisLeft, FData.MinY, FData.MaxY);
}

void TfChart::CopyChart() {
    QGuiApplication::clipboard()->setPixmap(Chart->grab());
}
