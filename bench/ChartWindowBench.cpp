// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the function chart over a full-HD width: the sampling alone, and the window's
// whole Draw with the points handed to its series.
#include "../tests/CalculatorStandIn.h"
#include "uChart.h"
#include "uChartData.h"
#include "uDriver.h"
#include "uEvaluate.h"
#include "uNamespace.h"
#include "uTree.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <fstream>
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
            Width, [&](int32_t X) { return SampleExpression(Prepared, X); }, Data);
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

double ResidentMiB() {
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line)) {
        if (Line.rfind("VmRSS:", 0) == 0)
            return std::stod(Line.substr(6)) / 1024;
    }
    return 0;
}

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

} // namespace
