// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the function chart over a full-HD width: the sampling alone, the window's whole
// Draw with the points handed to its series, a zoom or pan step from the event to the painted
// chart, and a key press in the main window with the chart hidden, open or zoomed.
#include "../tests/CalculatorStandIn.h"
#include "../tests/WindowParts.h"
#include "Resident.h"
#include "uChart.h"
#include "uChartData.h"
#include "uDriver.h"
#include "uEvaluate.h"
#include "uMain.h"
#include "uNamespace.h"
#include "uTree.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <iterator>
#include <string>

namespace {

constexpr int Width = 1920;

// About 100 nodes: fourteen terms "sin(x/20)*3" of seven nodes each.
std::u16string Expression() {
    std::u16string Text;
    for (int Term = 1; Term <= 14; ++Term) {
        if (Term > 1)
            Text += u'+';
        Text += u"sin(x/" + std::u16string(1, static_cast<char16_t>(u'0' + Term % 10)) + u"1)*3";
    }
    return Text;
}

TCalculation Prepare(benchmark::State& State) {
    RegisterFunctions();
    TCalculation Calculation = Calculate(Expression());
    State.counters["nodes"] = Calculation.Figures.NodeCount;
    return Calculation;
}

void BM_SampleChart(benchmark::State& State) {
    const TCalculation Calculation = Prepare(State);
    const TPreparedExpression Prepared(Calculation.Expression, Calculation.Context);
    TChartData Data;
    for (auto _ : State) {
        SampleChart(
            Width, [&](long double X) { return SampleExpression(Prepared, X); }, Data);
        benchmark::DoNotOptimize(Data.Points.data());
    }
}
BENCHMARK(BM_SampleChart)->Unit(benchmark::kMillisecond);

void BM_Draw(benchmark::State& State) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int Argc = 1;
    char Name[] = "bench_chart";
    char* Argv[] = {Name, nullptr};
    QApplication Application(Argc, Argv);
    TCalculatorStandIn Calculator;
    Calculator.Fixed = Prepare(State);
    Calculator.Input = QString::fromStdU16String(Expression());
    TfChart Chart(nullptr, Calculator);
    Chart.resize(Width, 600);
    Chart.show();
    QApplication::processEvents();
    for (auto _ : State)
        Chart.Draw();
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);

// Steep, singular and flat inputs, each drawn after "x" in the same window, as a user would
// type them: the redraw of each, and the memory held after drawing it.
const std::u16string_view Inputs[] = {u"x", u"exp(x)", u"x*x", u"1/x", u"tan(x)", u"10^x", u"0"};

// One window for all inputs, made on first use and kept to the end of the program.
struct TInputWindow {
    int Argc = 1;
    char Name[12] = "bench_chart";
    char* Argv[2] = {Name, nullptr};
    QApplication Application{Argc, Argv};
    TCalculatorStandIn Calculator;
    TfChart Chart{nullptr, Calculator};
};

TInputWindow& InputWindow() {
    static TInputWindow* Window = nullptr;
    if (Window == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        Window = new TInputWindow;
        Window->Chart.resize(Width, 600);
        Window->Chart.show();
        QApplication::processEvents();
    }
    return *Window;
}

void BM_DrawInput(benchmark::State& State) {
    Prepare(State);
    TInputWindow* Window = &InputWindow();
    Window->Calculator.Fixed = Calculate(u"x");
    Window->Chart.Draw();
    const std::u16string_view Shown = Inputs[State.range(0)];
    Window->Calculator.Input =
        QString::fromUtf16(Shown.data(), static_cast<qsizetype>(Shown.size()));
    Window->Calculator.Fixed = Calculate(Shown);
    for (auto _ : State) {
        Window->Chart.Draw();
        QApplication::processEvents();
    }
    State.SetLabel(Window->Calculator.Input.toStdString());
    State.counters["rss_mib"] = ResidentMiB();
}
BENCHMARK(BM_DrawInput)->DenseRange(0, std::size(Inputs) - 1)->Unit(benchmark::kMillisecond);

// The longest input a paste gives, "x+x+…+x" of 65,535 characters: what one drawing step holds
// the window for (the rest of the drawing follows in later steps).
void BM_DrawHugeStep(benchmark::State& State) {
    Prepare(State);
    TInputWindow* Window = &InputWindow();
    std::u16string Huge = u"x";
    while (Huge.size() + 2 <= 65535)
        Huge += u"+x";
    Window->Calculator.Input = QString::fromStdU16String(Huge);
    Window->Calculator.Fixed = Calculate(Huge);
    State.counters["nodes"] = Window->Calculator.Fixed.Figures.NodeCount;
    for (auto _ : State)
        Window->Chart.Draw();
}
BENCHMARK(BM_DrawHugeStep)->Unit(benchmark::kMillisecond);

// A zoom or pan step at a full-HD width, from the event to the painted chart, for the inputs
// the chart is explored with and for an expression of about 1,000 nodes: the wheel zooms in
// and out in turn about the middle (0), the right button drags the picture by 40 pixels
// and back (1). The memory held is comparable with BM_DrawInput's default view.
const std::u16string_view ZoomInputs[] = {u"x",   u"sin(x)", u"exp(x)", u"tan(x)",
                                          u"1/x", u"x^x",    u"10^x",   u"thousand"};

// About 1,000 nodes: 143 terms "sin(x/k)*3" of seven nodes each.
std::u16string ThousandNodes() {
    std::u16string Text;
    for (int Term = 1; Term <= 143; ++Term) {
        if (Term > 1)
            Text += u'+';
        Text += u"sin(x/" + std::u16string(1, static_cast<char16_t>(u'0' + Term % 10)) + u"1)*3";
    }
    return Text;
}

void Send(QWidget* Target, QEvent::Type Type, QPoint At, Qt::MouseButton Button,
          Qt::MouseButtons Held) {
    QMouseEvent Event(Type, At, Target->mapToGlobal(At), Button, Held, {});
    QApplication::sendEvent(Target, &Event);
}

void BM_ViewStep(benchmark::State& State) {
    Prepare(State);
    TInputWindow* Window = &InputWindow();
    const std::u16string_view Name = ZoomInputs[State.range(0)];
    const std::u16string Input = Name == u"thousand" ? ThousandNodes() : std::u16string(Name);
    Window->Calculator.Input = QString::fromStdU16String(Input);
    Window->Calculator.Fixed = Calculate(Input);
    State.counters["nodes"] = Window->Calculator.Fixed.Figures.NodeCount;
    TfChart& Chart = Window->Chart;
    Chart.ResetView();
    Chart.Draw();
    QApplication::processEvents();
    auto* View = Box<QAbstractScrollArea>(Chart, QStringLiteral("Chart"));
    QWidget* Surface = View->viewport();
    const QPoint Middle = Chart.Plotted().PlotArea().center().toPoint();
    // A first step into a zoomed view, so that every measured step re-samples.
    QWheelEvent First(Middle, Surface->mapToGlobal(Middle), {}, {0, 120}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Surface, &First);
    bool In = true;
    const bool Pan = State.range(1) == 1;
    if (Pan)
        Send(Surface, QEvent::MouseButtonPress, Middle, Qt::RightButton, Qt::RightButton);
    for (auto _ : State) {
        if (Pan) {
            const QPoint To = Middle + QPoint(In ? 40 : 0, 0);
            Send(Surface, QEvent::MouseMove, To, Qt::NoButton, Qt::RightButton);
        } else {
            QWheelEvent Wheel(Middle, Surface->mapToGlobal(Middle), {}, {0, In ? 120 : -120},
                              Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(Surface, &Wheel);
        }
        View->repaint();
        In = !In;
    }
    if (Pan)
        Send(Surface, QEvent::MouseButtonRelease, Middle, Qt::RightButton, {});
    State.SetLabel(
        QString::fromUtf16(Name.data(), static_cast<qsizetype>(Name.size())).toStdString() +
        (Pan ? " pan" : " zoom"));
    State.counters["rss_mib"] = ResidentMiB();
    Chart.ResetView();
}
BENCHMARK(BM_ViewStep)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(ZoomInputs) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Counts its calls: how many evaluations a key press costs.
int64_t Evaluations = 0;
long double Counted(const long double& X) {
    ++Evaluations;
    return X;
}
TVector CountedVector(const TVector& X) {
    ++Evaluations;
    return X;
}

// A key press in the main window, up to the repainted window, with the chart never opened
// (0), open and hidden (1), open in the default view (2) and open and zoomed (3). Each press
// adds a digit or takes it away again; the counter gives the evaluations of x per press.
void BM_KeyPressWithChart(benchmark::State& State) {
    RegisterFunctions();
    AddFunction<CountedVector, Counted>(u"Bench", u"counted", u"counts its calls");
    // The application of the other window benchmarks serves this one too.
    InputWindow();
    TfMain* Form = new TfMain;
    Form->show();
    const int64_t Case = State.range(0);
    if (Case > 0) {
        Command(*Form, QStringLiteral("Chart1"))->trigger();
        auto* Chart = Form->findChild<TfChart*>();
        Chart->resize(Width, 600);
        if (Case == 1)
            Command(*Form, QStringLiteral("Chart1"))->trigger();
        if (Case == 3)
            Chart->SetView(ZoomedView({-3, 3}, {}));
    }
    auto* InputBox = Box<QTextEdit>(*Form, QStringLiteral("Input"));
    // Without a chart x has no value: the first two cases show the same result either way, so
    // that they differ by the chart's cost only, not by painting a long number against "1".
    InputBox->setPlainText(Case <= 1 ? QStringLiteral("sin(counted(x))*0+1")
                                     : QStringLiteral("sin(counted(x))*100+1"));
    InputBox->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    Evaluations = 0;
    bool Add = true;
    for (auto _ : State) {
        const int Key = Add ? Qt::Key_1 : Qt::Key_Backspace;
        const QString Text = Add ? QStringLiteral("1") : QStringLiteral("\b");
        QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
        QApplication::sendEvent(InputBox, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
        QApplication::sendEvent(InputBox, &Release);
        QApplication::processEvents();
        Add = !Add;
    }
    State.counters["evaluations"] =
        static_cast<double>(Evaluations) / static_cast<double>(State.iterations());
    State.SetLabel(Case == 0   ? "chart never opened"
                   : Case == 1 ? "chart hidden"
                   : Case == 2 ? "chart open, default view"
                               : "chart open, zoomed");
    delete Form;
}

BENCHMARK(BM_KeyPressWithChart)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

} // namespace
