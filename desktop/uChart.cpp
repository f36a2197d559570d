// SPDX-License-Identifier: GPL-3.0-or-later
// The chart window: the plot, its axis ranges and title, its position and view kept in the
// settings file, zoom and pan by wheel, drag and keys, the readout under the pointer, and the
// keys and context menu that work in it.
#include "uChart.h"

#include "uChartRangeDialog.h"
#include "uDIniFile.h"
#include "uDictionary.h"
#include "uOutputFormat.h"
#include "uQtText.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <utility>

namespace {

constexpr int DesignClientWidth = 459;
constexpr int DesignClientHeight = 325;
// Well below the tenth of a second in which a key press should show.
constexpr auto SliceTime = std::chrono::milliseconds(40);
// One notch of the wheel, and one press of + or -.
constexpr double ZoomStep = 0.8;
constexpr double WheelNotch = 120;
// An arrow key moves the view by this share of its span.
constexpr double PanStep = 0.1;
// Fewer pixels than this are a click, not a drag.
constexpr int DragDistance = 4;
constexpr int ReadoutInset = 4;
// The section of the window's position; the view is kept beside it.
constexpr std::u16string_view Section = u"fChart";

// An axis cannot map an empty range; one of a single value gets a unit on either side.
void SetAxisRange(TChartPlot& Plot, Qt::Orientation Axis, double Min, double Max) {
    if (Min >= Max) {
        Min -= 1;
        Max += 1;
    }
    Plot.SetRange(Axis, Min, Max);
}

TChartRange Shown(const TChartPlot& Plot, Qt::Orientation Axis) {
    const TChartAxis Shown = Plot.Axis(Axis);
    return {Shown.Min, Shown.Max};
}

} // namespace

TfChart::TfChart(QWidget* Owner, TCalculatorChannel& Calculator)
    : TfCompanion(Owner, Calculator, TCompanion::Chart, QStringLiteral("fChart"),
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                      Qt::WindowCloseButtonHint) {
    setWindowTitle(TranslateText(QStringLiteral("Chart")));

    FPlot = CreateChartPlot(*this);
    Chart = &FPlot->View();
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setAccessibleName(TranslateText(QStringLiteral("Chart")));
    Chart->setFocusPolicy(Qt::StrongFocus);
    // The right button pans; the menu opens on a click of it, or from the keyboard.
    Chart->setContextMenuPolicy(Qt::PreventContextMenu);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Chart);
    QWidget* Surface = static_cast<QAbstractScrollArea*>(Chart)->viewport();
    Surface->setAccessibleName(Chart->accessibleName());
    Surface->setMouseTracking(true);
    Surface->installEventFilter(this);
    Chart->installEventFilter(this);

    FReadout = new QLabel(Surface);
    FReadout->setObjectName(QStringLiteral("LabelReadout"));
    FReadout->setAccessibleName(TranslateText(QStringLiteral("Readout")));
    // On the chart's own silver, whatever the palette.
    FReadout->setStyleSheet(QStringLiteral(
        "QLabel { background: rgba(255, 255, 255, 220); color: black; padding: 2px 4px; }"));
    FReadout->setAttribute(Qt::WA_TransparentForMouseEvents);
    FReadout->hide();
    FBand = new QRubberBand(QRubberBand::Rectangle, Surface);

    // Keys of the window, and the context menu's items.
    ChartMenu = new QMenu(this);
    ChartMenu->setObjectName(QStringLiteral("ChartMenu"));
    const auto AddItem = [this](const char* Name, const QString& Caption, QList<QKeySequence> Keys,
                                auto Handler) {
        auto* Action = new QAction(TranslateText(Caption), this);
        Action->setObjectName(QString::fromLatin1(Name));
        Action->setShortcuts(Keys);
        Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(Action, &QAction::triggered, this, Handler);
        addAction(Action);
        return Action;
    };
    ChartMenu->addAction(AddItem("ZoomIn1", QStringLiteral("Zoom In"),
                                 {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal),
                                  QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)},
                                 [this] { Zoom(ZoomStep, ZoomStep, {}); }));
    ChartMenu->addAction(
        AddItem("ZoomOut1", QStringLiteral("Zoom Out"),
                {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)},
                [this] { Zoom(1 / ZoomStep, 1 / ZoomStep, {}); }));
    ChartMenu->addAction(AddItem("ResetView1", QStringLiteral("Reset View"),
                                 {QKeySequence(Qt::Key_Home)}, &TfChart::ResetView));
    ChartMenu->addAction(AddItem("SetRange1", QStringLiteral("Set Range..."),
                                 {QKeySequence(Qt::CTRL | Qt::Key_R)}, &TfChart::SetRange1Click));
    ChartMenu->addSeparator();
    ChartMenu->addAction(AddItem("CopyChart1", QStringLiteral("Copy Chart"), {QKeySequence::Copy},
                                 &TfChart::CopyChart));
    ChartMenu->addAction(AddItem("SaveChartAs1", QStringLiteral("Save Chart As..."),
                                 {QKeySequence(Qt::CTRL | Qt::Key_S)}, &TfChart::SaveChartAs));
    AddItem("Close1", QStringLiteral("Close"), {QKeySequence(Qt::Key_Escape)}, &QWidget::close);

    FNextSlice.setSingleShot(true);
    FNextSlice.setInterval(0);
    connect(&FNextSlice, &QTimer::timeout, this, &TfChart::SampleSlice);

    resize(DesignClientWidth, DesignClientHeight);
    FormCreate();
}

TfChart::~TfChart() = default;

void TfChart::FormCreate() {
    setAttribute(Qt::WA_NoSystemBackground);
    KeepLayout(nullptr);
}

// The view beside the window's position: "Zoomed", the x range, and the y range unless it is
// automatic. A stored view that cannot be shown gives the default one.
void TfChart::RWState(bool Save) {
    bool Zoomed = FView.Zoomed;
    long double XMin = FView.X.Min;
    long double XMax = FView.X.Max;
    bool YAutomatic = !FView.Y;
    long double YMin = FView.Y ? FView.Y->Min : 0;
    long double YMax = FView.Y ? FView.Y->Max : 0;
    try {
        MainIniFile->RWBool(Section, u"Zoomed", Zoomed, Save);
        MainIniFile->RWFloat(Section, u"XMin", XMin, Save);
        MainIniFile->RWFloat(Section, u"XMax", XMax, Save);
        MainIniFile->RWBool(Section, u"YAutomatic", YAutomatic, Save);
        MainIniFile->RWFloat(Section, u"YMin", YMin, Save);
        MainIniFile->RWFloat(Section, u"YMax", YMax, Save);
    } catch (const std::exception&) {
        return;
    }
    if (Save || !Zoomed)
        return;
    std::optional<TChartRange> Y;
    if (!YAutomatic)
        Y = TChartRange{static_cast<double>(YMin), static_cast<double>(YMax)};
    FView = ZoomedView({static_cast<double>(XMin), static_cast<double>(XMax)}, Y);
}

// A drawing asked for while the window was hidden is made now.
void TfChart::showEvent(QShowEvent* Event) {
    TfCompanion::showEvent(Event);
    if (FStale)
        Draw();
}

void TfChart::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    Draw();
}

void TfChart::Draw() {
    const int W = width();
    const int H = height();
    // A drawing nobody sees waits until the window is shown; x meanwhile ends where that
    // drawing will end, as if it had been made.
    if (!isVisible()) {
        FNextSlice.stop();
        FStale = true;
        if (W > 0)
            FData.LastX = ColumnX(FView, W, W - 1);
        return;
    }
    FStale = false;
    const TNumberSettings Size{.Regional = &Calculator().Regional()};
    setWindowTitle(TranslateText(QStringLiteral("Chart")) + u' ' +
                   ToQString(IntegerToText(W, 0, ofDisplay, Size)) + u'×' +
                   ToQString(IntegerToText(H, 0, ofDisplay, Size)));
    FPlot->SetTitle(Qt::Vertical, Calculator().InputText());
    // Short labels read best without digit groups.
    QLocale Numbers = Calculator().RegionalNumbers() ? QLocale::system() : QLocale::c();
    Numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    FPlot->SetNumberLocale(Numbers);
    // Copied before the old tree is let go, so that a copy that fails leaves the prepared
    // form with its own tree.
    TExpression Tree = Calculator().Calculation().Expression;
    FTree = std::move(Tree);
    FPrepared = TPreparedExpression(FTree, Calculator().Calculation().Context);
    FSampler.Start(W, FView, FData);
    SampleSlice();
}

// A slice at a time, so that the window keeps taking keys however large the expression; the
// plot shows the last whole drawing until this one is complete.
void TfChart::SampleSlice() {
    const auto Until = std::chrono::steady_clock::now() + SliceTime;
    if (!FSampler.Run([this](long double X) { return SampleExpression(FPrepared, X); },
                      [Until] { return std::chrono::steady_clock::now() < Until; })) {
        FNextSlice.start();
        return;
    }
    FNextSlice.stop();
    QList<QPointF> Points;
    Points.reserve(static_cast<qsizetype>(FData.Points.size()));
    for (const TChartPoint& Point : FData.Points)
        Points.append({Point.X, Point.Y});
    FPlot->SetPoints(Points);
    FData.Points.clear();

    const TChartRange X = ShownX(FView, width());
    SetAxisRange(*FPlot, Qt::Horizontal, X.Min, X.Max);
    SetAxisRange(*FPlot, Qt::Vertical, FData.MinY, FData.MaxY);
    UpdateReadout();
}

TVector TfChart::PlottedX() const {
    if (!FData.LastX)
        return {};
    return {*FData.LastX};
}

void TfChart::CopyChart() {
    QGuiApplication::clipboard()->setPixmap(Chart->grab());
}

bool TfChart::SaveChart(const QString& FileName) {
    if (FileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        return FPlot->SaveSvg(FileName);
    return Chart->grab().save(FileName, "PNG");
}

void TfChart::SaveChartAs() {
    const QString Png = TranslateText(QStringLiteral("PNG Image")) + QStringLiteral(" (*.png)");
    const QString Svg = TranslateText(QStringLiteral("SVG Image")) + QStringLiteral(" (*.svg)");
    QString Filter = Png;
    QString FileName = QFileDialog::getSaveFileName(
        this, TranslateText(QStringLiteral("Save Chart As")), QStringLiteral("Chart.png"),
        Png + QStringLiteral(";;") + Svg, &Filter);
    if (FileName.isEmpty())
        return;
    const QString Suffix = Filter == Svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    if (!FileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) &&
        !FileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        FileName += Suffix;
    if (!SaveChart(FileName))
        FReadout->setText(TranslateText(QStringLiteral("The chart could not be saved.")));
}

void TfChart::SetView(const TChartView& View) {
    if (View == FView)
        return;
    FView = View;
    Draw();
}

void TfChart::ResetView() {
    SetView({});
}

void TfChart::Zoom(double FactorX, double FactorY, std::optional<QPointF> About) {
    const TChartRange X = Shown(*FPlot, Qt::Horizontal);
    const TChartRange Y = Shown(*FPlot, Qt::Vertical);
    const QPointF At = About.value_or(QPointF(X.Min / 2 + X.Max / 2, Y.Min / 2 + Y.Max / 2));
    // Zooming x alone keeps an automatic y range automatic.
    std::optional<TChartRange> NewY = FView.Zoomed ? FView.Y : std::nullopt;
    if (FactorY != 1)
        NewY = ZoomRange(Y, At.y(), FactorY);
    SetView(ZoomedView(ZoomRange(X, At.x(), FactorX), NewY));
}

void TfChart::Pan(double ShareX, double ShareY) {
    const TChartRange X = Shown(*FPlot, Qt::Horizontal);
    const TChartRange Y = Shown(*FPlot, Qt::Vertical);
    std::optional<TChartRange> NewY = FView.Zoomed ? FView.Y : std::nullopt;
    if (ShareY != 0)
        NewY = PanRange(Y, (Y.Max - Y.Min) * ShareY);
    SetView(ZoomedView(PanRange(X, (X.Max - X.Min) * ShareX), NewY));
}

TChartRangeDialog& TfChart::RangeDialog() {
    if (FRangeDialog == nullptr)
        FRangeDialog =
            new TChartRangeDialog(this, [this](const TChartView& View) { SetView(View); });
    return *FRangeDialog;
}

void TfChart::SetRange1Click() {
    RangeDialog().Execute(Shown(*FPlot, Qt::Horizontal),
                          FView.Zoomed ? FView.Y : std::optional(Shown(*FPlot, Qt::Vertical)),
                          Calculator().RegionalNumbers() ? SeparatorsOf(Calculator().Regional())
                                                         : TSeparators());
}

void TfChart::ShowReadout(std::optional<int32_t> Column) {
    FReadoutColumn = Column;
    UpdateReadout();
}

// The readout's column keeps its place while the input, the view or the width change: x and
// f(x) are those of the column now.
void TfChart::UpdateReadout() {
    const int32_t W = width();
    if (!FReadoutColumn || W < 1) {
        FReadout->hide();
        FPlot->SetMarker(std::nullopt);
        Chart->setAccessibleDescription(QString());
        return;
    }
    FReadoutColumn = std::clamp(*FReadoutColumn, 0, W - 1);
    const long double X = ColumnX(FView, W, *FReadoutColumn);
    // The value at full precision, as the result box would show it.
    std::optional<long double> Y;
    try {
        const TVector Value = FPrepared.Evaluate(X);
        Y = Value.empty() ? 0 : Value[0];
    } catch (const std::exception&) {
    }
    const QString Text = QStringLiteral("x = ") + Calculator().ResultText(X) +
                         QStringLiteral("; f(x) = ") +
                         (Y ? Calculator().ResultText(*Y) : TranslateText(QStringLiteral("none")));
    FReadout->setText(Text);
    FReadout->adjustSize();
    // Inside the plot where it fits, else as far left as the view allows.
    const QPoint Corner =
        FPlot->PlotArea().topLeft().toPoint() + QPoint(ReadoutInset, ReadoutInset);
    FReadout->move(std::max(0, std::min(Corner.x(), Chart->width() - FReadout->width())),
                   Corner.y());
    FReadout->show();
    Chart->setAccessibleDescription(Text);
    if (Y && std::isfinite(*Y))
        FPlot->SetMarker(QPointF(static_cast<double>(X), static_cast<double>(*Y)));
    else
        FPlot->SetMarker(std::nullopt);
}

bool TfChart::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Chart)
        return Event->type() == QEvent::KeyPress && ChartKey(static_cast<QKeyEvent*>(Event));
    return ChartMouse(Event);
}

// Arrows pan, Shift with Left or Right moves the readout, the menu key opens the menu.
bool TfChart::ChartKey(QKeyEvent* Event) {
    const bool Shift = Event->modifiers() & Qt::ShiftModifier;
    switch (Event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int Step = Event->key() == Qt::Key_Left ? -1 : 1;
        if (Shift)
            ShowReadout(FReadoutColumn ? *FReadoutColumn + Step : width() / 2);
        else
            Pan(PanStep * Step, 0);
        return true;
    }
    case Qt::Key_Up:
        Pan(0, PanStep);
        return true;
    case Qt::Key_Down:
        Pan(0, -PanStep);
        return true;
    case Qt::Key_Menu:
        ChartMenu->popup(Chart->mapToGlobal(Chart->rect().center()));
        return true;
    default:
        return false;
    }
}

// The wheel zooms about the pointer (Shift: x only, Ctrl: y only); the left button drags a
// rectangle to zoom into, the right or middle one pans, a double click resets; moving the
// pointer puts the readout on its column.
bool TfChart::ChartMouse(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::Wheel: {
        const auto* Wheel = static_cast<QWheelEvent*>(Event);
        const QPoint Delta = Wheel->angleDelta();
        const double Notches = (Delta.y() != 0 ? Delta.y() : Delta.x()) / WheelNotch;
        if (Notches == 0)
            return true;
        const double Factor = std::pow(ZoomStep, Notches);
        const Qt::KeyboardModifiers Keys = Wheel->modifiers();
        const QPointF At = FPlot->MapToValue(Wheel->position());
        Zoom(Keys & Qt::ControlModifier ? 1 : Factor, Keys & Qt::ShiftModifier ? 1 : Factor, At);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(Event)->button() != Qt::LeftButton)
            return false;
        FBand->hide();
        FDragButton = Qt::NoButton;
        ResetView();
        return true;
    case QEvent::MouseButtonPress: {
        const auto* Mouse = static_cast<QMouseEvent*>(Event);
        if (FDragButton != Qt::NoButton)
            return true;
        Chart->setFocus(Qt::MouseFocusReason);
        FDragButton = Mouse->button();
        FDragStart = Mouse->position().toPoint();
        FDragX = Shown(*FPlot, Qt::Horizontal);
        FDragY = Shown(*FPlot, Qt::Vertical);
        FDragged = false;
        return true;
    }
    case QEvent::MouseMove: {
        const QPoint At = static_cast<QMouseEvent*>(Event)->position().toPoint();
        const QRectF Area = FPlot->PlotArea();
        if (FDragButton == Qt::NoButton) {
            if (Area.contains(At))
                ShowReadout(ColumnAt(FView, width(), FPlot->MapToValue(At).x()));
            return false;
        }
        FDragged = FDragged || (At - FDragStart).manhattanLength() >= DragDistance;
        if (!FDragged)
            return true;
        if (FDragButton == Qt::LeftButton) {
            FBand->setGeometry(QRect(FDragStart, At).normalized());
            FBand->show();
        } else if (Area.width() > 0 && Area.height() > 0) {
            const QPoint By = At - FDragStart;
            const double ShareX = -By.x() / Area.width();
            const double ShareY = By.y() / Area.height();
            SetView(ZoomedView(PanRange(FDragX, (FDragX.Max - FDragX.Min) * ShareX),
                               PanRange(FDragY, (FDragY.Max - FDragY.Min) * ShareY)));
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* Mouse = static_cast<QMouseEvent*>(Event);
        if (Mouse->button() != FDragButton)
            return true;
        FDragButton = Qt::NoButton;
        FBand->hide();
        if (Mouse->button() == Qt::LeftButton && FDragged) {
            const QRect Band = QRect(FDragStart, Mouse->position().toPoint()).normalized();
            if (Band.width() >= DragDistance && Band.height() >= DragDistance) {
                const QPointF From = FPlot->MapToValue(Band.bottomLeft());
                const QPointF To = FPlot->MapToValue(Band.topRight());
                SetView(ZoomedView({From.x(), To.x()}, TChartRange{From.y(), To.y()}));
            }
        } else if (Mouse->button() == Qt::RightButton && !FDragged) {
            ChartMenu->popup(Mouse->globalPosition().toPoint());
        }
        return true;
    }
    default:
        return false;
    }
}
