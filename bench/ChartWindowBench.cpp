// Drawing the function chart over a full-HD width: the sampling alone, and the window's
// whole Draw with the points handed to its series.
#include "uChart.h"
#include "uChartData.h"
#include "uDriver.h"
#include "uNamespace.h"
#include "uTree.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>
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
    const TExpression& Tree = Calculation.Expression;
    TChartData Data;
    for (auto _ : State) {
        SampleChart(
            Width, [&](int32_t X) { return SampleExpression(Tree, X); }, Data);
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
    const TCalculation Calculation = Prepare(State);
    QAction ViewItem;
    TfChart Chart(
        nullptr, &ViewItem, [] { return QString::fromStdU16String(Expression()); },
        [&]() -> const TExpression& { return Calculation.Expression; });
    Chart.resize(Width, 600);
    Chart.show();
    QApplication::processEvents();
    for (auto _ : State)
        Chart.Draw();
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);

} // namespace
