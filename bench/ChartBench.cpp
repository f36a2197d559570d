// SPDX-License-Identifier: GPL-3.0-or-later
// One drawing of the function chart: the expression evaluated for 1,920 values of x,
// next to the same formula written in C++ with long double and built alike.
#include "uDParser.h"
#include "uEvaluate.h"
#include "uNamespace.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

constexpr int Columns = 1920;

constexpr char16_t Formula[] =
    u"sin(x/20)*50+sqrt(abs(x))*3-x^2/1000+cos(x/7)*ln(abs(x)+1)-max(x;1;2)/3+min(x;5)*2.5+"
    u"exp(x/1000)-tan(x/100)+x*x*x/1e6";

// The formula as a C++ programmer would write it. Not inlined, as the tree's calls are not.
[[gnu::noinline]] long double Native(long double X) {
    return std::sin(X / 20) * 50 + std::sqrt(std::fabs(X)) * 3 - std::pow(X, 2) / 1000 +
           std::cos(X / 7) * std::log(std::fabs(X) + 1) - std::max({X, 1.0L, 2.0L}) / 3 +
           std::min(X, 5.0L) * 2.5L + std::exp(X / 1000) - std::tan(X / 100) + X * X * X / 1e6L;
}

long double ColumnX(int Column) {
    return static_cast<long double>(Column - Columns / 2);
}

// Prepared once per drawing, as the chart does.
long double DrawTree(const TExpression& Tree) {
    const TPreparedExpression Prepared(Tree, {});
    long double Sum = 0;
    for (int Column = 0; Column < Columns; ++Column)
        Sum += Prepared.Evaluate(ColumnX(Column))[0];
    return Sum;
}

long double DrawNative() {
    long double Sum = 0;
    for (int Column = 0; Column < Columns; ++Column)
        Sum += Native(ColumnX(Column));
    return Sum;
}

// The two drawings in turn, so that both see the same minutes of a machine whose speed
// wanders: the benchmark's time is the tree's, the counters give the native one's and
// the ratio of the two.
void BM_ChartTreeAgainstNative(benchmark::State& State) {
    RegisterFunctions();
    TDParser Parser(Formula);
    Parser.FindFunction = FindFunction;
    Parser.ReadInput();
    const TExpression Expression = Parser.ReadExpression();
    using TClock = std::chrono::steady_clock;
    TClock::duration Tree{}, Native{};
    for (auto _ : State) {
        const auto Start = TClock::now();
        benchmark::DoNotOptimize(DrawTree(Expression));
        const auto Middle = TClock::now();
        benchmark::DoNotOptimize(DrawNative());
        const auto End = TClock::now();
        State.SetIterationTime(std::chrono::duration<double>(Middle - Start).count());
        Tree += Middle - Start;
        Native += End - Middle;
    }
    State.counters["Nodes"] = static_cast<double>(Expression.NodeTotal());
    State.counters["NativeUs"] =
        std::chrono::duration<double, std::micro>(Native).count() / State.iterations();
    State.counters["Ratio"] =
        std::chrono::duration<double>(Tree).count() / std::chrono::duration<double>(Native).count();
}
BENCHMARK(BM_ChartTreeAgainstNative)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5);

} // namespace
