// SPDX-License-Identifier: GPL-3.0-or-later
// Parse-and-evaluate speed of the driver on flat chains and on deep nesting.
#include "uCalc.h"
#include "uDParser.h"
#include "uDriver.h"
#include "uEvaluate.h"
#include "uNamespace.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <sys/resource.h>

namespace {

// "1+2*3-4/5+6*7-8/9+…" with the given number of terms.
std::u16string FlatExpression(int64_t Terms) {
    static constexpr char16_t Operators[] = u"+*-/";
    std::u16string Text;
    for (int64_t I = 0; I < Terms; ++I) {
        if (I > 0)
            Text += Operators[(I - 1) % 4];
        Text += static_cast<char16_t>(u'1' + I % 9);
    }
    return Text;
}

// "sin(1)*sqrt(1)+sin(2)*sqrt(2)+…" of at least the given number of characters.
std::u16string SinSumExpression(size_t Length) {
    std::string Text = "sin(1)*sqrt(1)";
    for (int I = 2; Text.size() < Length; ++I)
        Text += "+sin(" + std::to_string(I) + ")*sqrt(" + std::to_string(I) + ")";
    return {Text.begin(), Text.end()};
}

// "((((…1…))))"
std::u16string NestedExpression(int64_t Depth) {
    return std::u16string(Depth, u'(') + u"1" + std::u16string(Depth, u')');
}

// Real time: deeply nested texts are parsed on a helper thread, whose work the main
// thread's processor time would leave out.
void Run(benchmark::State& State, const std::u16string& Text) {
    RegisterFunctions();
    for (auto _ : State) {
        TCalculation Calculation = Calculate(Text);
        benchmark::DoNotOptimize(Calculation.Value);
    }
    // Bytes of the expression as UTF-8 text (one byte per character here).
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Text.size()));
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    State.counters["PeakMiB"] = static_cast<double>(Usage.ru_maxrss) / 1024;
}

void BM_CalculateFlat(benchmark::State& State) {
    Run(State, FlatExpression(State.range(0)));
}
BENCHMARK(BM_CalculateFlat)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The longest argument the console program can receive: 128 KiB of text.
void BM_Calculate128KiB(benchmark::State& State) {
    Run(State, FlatExpression(128 * 1024 / 2));
}
BENCHMARK(BM_Calculate128KiB)->UseRealTime()->Unit(benchmark::kMillisecond);

// One megabyte and ten megabytes of expression text.
void BM_CalculateMegabytes(benchmark::State& State) {
    Run(State, FlatExpression(State.range(0) * 1'000'000 / 2));
}
BENCHMARK(BM_CalculateMegabytes)->Arg(1)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CalculateSinSum(benchmark::State& State) {
    Run(State, SinSumExpression(100'000));
}
BENCHMARK(BM_CalculateSinSum)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CalculateNested(benchmark::State& State) {
    Run(State, NestedExpression(State.range(0)));
}
BENCHMARK(BM_CalculateNested)
    ->Arg(1'000)
    ->Arg(100'000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The three phases of one megabyte apart: reading the tree, evaluating it, freeing it.
TExpression ReadTree(const std::u16string& Text) {
    TDParser Parser(Text);
    Parser.FindFunction = FindFunction;
    Parser.DecimalSep = u".";
    Parser.ThousandSep = u",";
    Parser.ReadInput();
    return Parser.ReadExpression();
}

void BM_PhaseParse(benchmark::State& State) {
    RegisterFunctions();
    const std::u16string Text = FlatExpression(500'000);
    for (auto _ : State) {
        TExpression Tree = ReadTree(Text);
        State.PauseTiming();
        Tree = {};
        State.ResumeTiming();
    }
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Text.size()));
}
BENCHMARK(BM_PhaseParse)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PhaseEvaluate(benchmark::State& State) {
    RegisterFunctions();
    const std::u16string Text = FlatExpression(500'000);
    const TExpression Tree = ReadTree(Text);
    for (auto _ : State)
        benchmark::DoNotOptimize(EvaluateTree(Tree, {}));
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Text.size()));
}
BENCHMARK(BM_PhaseEvaluate)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PhaseFree(benchmark::State& State) {
    RegisterFunctions();
    const std::u16string Text = FlatExpression(500'000);
    for (auto _ : State) {
        State.PauseTiming();
        TExpression Tree = ReadTree(Text);
        State.ResumeTiming();
        Tree = {};
    }
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Text.size()));
}
BENCHMARK(BM_PhaseFree)->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_VectorToText(benchmark::State& State) {
    const TOutput Console{otNumber, 10, diSD, nlEnglish, 0, ofIO};
    const TVector Values[] = {{7}, {0.1L}, {1.0L / 3}, {-2.5L}, {1e20L}, {1, 2.5L, 3}};
    for (auto _ : State)
        for (const TVector& Value : Values)
            benchmark::DoNotOptimize(VectorToText(Value, Console));
    State.SetItemsProcessed(State.iterations() * std::size(Values));
}
BENCHMARK(BM_VectorToText);

} // namespace
