// SPDX-License-Identifier: GPL-3.0-or-later
// The chart window: the plot, its axis ranges and title, its position kept in the settings
// file, and the keys that work in it.
#include "uChart.h"

#include "uDictionary.h"
#include "uOutputFormat.h"
#include "uQtText.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <chrono>
#include <utility>

namespace {

constexpr int DesignClientWidth = 459;
constexpr int DesignClientHeight = 325;
// Well below the tenth of a second in which a key press should show.
constexpr auto SliceTime = std::chrono::milliseconds(40);

// An axis cannot map an empty range; one of a single value gets a unit on either side.
void SetAxisRange(TChartPlot& Plot, Qt::Orientation Axis, double Min, double Max) {
    if (Min >= Max) {
        Min -= 1;
        Max += 1;
    }
    Plot.SetRange(Axis, Min, Max);
}

} // namespace

TfChart::TfChart(QWidget* Owner, TCalculatorChannel& Calculator)
    : TfCompanion(Owner, Calculator, TCompanion::Chart, QStringLiteral("fChart"),
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                      Qt::WindowCloseButtonHint) {
    setWindowTitle(TranslateText(QStringLiteral("Chart")));

    Plot = CreateChartPlot(*this);
    Chart = &Plot->View();
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setAccessibleName(QStringLiteral("Chart"));
    Chart->setFocusPolicy(Qt::StrongFocus);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Chart);

    // Keys of the window: Escape hides it; Ctrl+C copies the picture.
    const auto AddKey = [this](QKeySequence Key, auto Handler) {
        auto* Action = new QAction(this);
        Action->setShortcut(Key);
        Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(Action, &QAction::triggered, this, Handler);
        addAction(Action);
    };
    AddKey(QKeySequence(Qt::Key_Escape), &QWidget::close);
    AddKey(QKeySequence::Copy, &TfChart::CopyChart);

    FNextSlice.setSingleShot(true);
    FNextSlice.setInterval(0);
    connect(&FNextSlice, &QTimer::timeout, this, &TfChart::SampleSlice);

    resize(DesignClientWidth, DesignClientHeight);
    FormCreate();
}

void TfChart::FormCreate() {
    setAttribute(Qt::WA_NoSystemBackground);
    KeepLayout(nullptr);
}

void TfChart::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    Draw();
}

void TfChart::Draw() {
    const int W = width();
    const int H = height();
    setWindowTitle(TranslateText(QStringLiteral("Chart")) + u' ' +
                   ToQString(IntegerToText(W, 0, ofDisplay)) + u'×' +
                   ToQString(IntegerToText(H, 0, ofDisplay)));
    Plot->SetTitle(Qt::Vertical, Calculator().InputText());
    // Copied before the old tree is let go, so that a copy that fails leaves the prepared
    // form with its own tree.
    TExpression Tree = Calculator().Calculation().Expression;
    FTree = std::move(Tree);
    FPrepared = TPreparedExpression(FTree);
    FSampler.Start(W, FData);
    SampleSlice();
}

// A slice at a time, so that the window keeps taking keys however large the expression; the
// plot shows the last whole drawing until this one is complete.
void TfChart::SampleSlice() {
    const auto Until = std::chrono::steady_clock::now() + SliceTime;
    if (!FSampler.Run([this](int32_t X) { return SampleExpression(FPrepared, X); },
                      [Until] { return std::chrono::steady_clock::now() < Until; })) {
        FNextSlice.start();
        return;
    }
    FNextSlice.stop();
    const int W = width();
    QList<QPointF> Points;
    Points.reserve(static_cast<qsizetype>(FData.Points.size()));
    for (const TChartPoint& Point : FData.Points)
        Points.append({Point.X, Point.Y});
    Plot->SetPoints(Points);
    FData.Points.clear();

    SetAxisRange(*Plot, Qt::Horizontal, -(W / 2), W - 1 - W / 2);
    SetAxisRange(*Plot, Qt::Vertical, FData.MinY, FData.MaxY);
}

TVector TfChart::PlottedX() const {
    if (!FData.LastX)
        return {};
    return {static_cast<long double>(*FData.LastX)};
}

void TfChart::CopyChart() {
    QGuiApplication::clipboard()->setPixmap(Chart->grab());
}
