// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics library: every argument is one data value. The functions are
// compositions of the vector operations, which decide their results for degenerate
// input too (zero divisors, empty arguments). Population formulas throughout.
#include "uFloatPolicy.h"
#include "uLibraries.h"
#include "uNamespace.h"
#include "uVector.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

using TArgs = TArguments;

TVector CountOf(TArgs Args) {
    return NumToVector(static_cast<long double>(Args.size()));
}

TVector Sum(TArgs Args) {
    TVector Result;
    for (const TVector& Arg : Args)
        Result = VectorAdd(Result, Arg);
    return Result;
}

TVector Avg(TArgs Args) {
    if (Args.empty())
        return {};
    return VectorDiv(Sum(Args), CountOf(Args));
}

TVector AvgG(TArgs Args) {
    if (Args.empty())
        return {};
    TVector Product = Args.front();
    for (const TVector& Arg : Args.subspan(1))
        Product = VectorMul(Product, Arg);
    return VectorPower(Product, NumToVector(1.0L / static_cast<long double>(Args.size())));
}

// A zero value makes its term +infinity, and the mean 0.
TVector AvgH(TArgs Args) {
    if (Args.empty())
        return {};
    const TVector One = NumToVector(1);
    TVector Reciprocals = VectorDiv(One, Args.front());
    for (const TVector& Arg : Args.subspan(1))
        Reciprocals = VectorAdd(Reciprocals, VectorDiv(One, Arg));
    return VectorDiv(CountOf(Args), Reciprocals);
}

// On equal sums the earlier argument stays. A NaN comparison keeps it too, and
// raises no invalid-operation flag.
TVector Min(TArgs Args) {
    if (Args.empty())
        return {};
    const TVector* Result = &Args.front();
    for (const TVector& Arg : Args.subspan(1))
        if (std::isgreater(VectorCompare(*Result, Arg), 0.0L))
            Result = &Arg;
    return *Result;
}

TVector Max(TArgs Args) {
    if (Args.empty())
        return {};
    const TVector* Result = &Args.front();
    for (const TVector& Arg : Args.subspan(1))
        if (std::isless(VectorCompare(*Result, Arg), 0.0L))
            Result = &Arg;
    return *Result;
}

// VectorCompare of values of one element: the difference of their sums.
long double CompareScalars(long double A, long double B) {
    return (0 + A) - (0 + B);
}

long double MinScalar(const long double* Args, std::size_t Count) {
    long double Result = Args[0];
    for (std::size_t I = 1; I < Count; ++I)
        if (std::isgreater(CompareScalars(Result, Args[I]), 0.0L))
            Result = Args[I];
    return Result;
}

long double MaxScalar(const long double* Args, std::size_t Count) {
    long double Result = Args[0];
    for (std::size_t I = 1; I < Count; ++I)
        if (std::isless(CompareScalars(Result, Args[I]), 0.0L))
            Result = Args[I];
    return Result;
}

// The deviations below need two values; one value gives the empty vector.
TVector MeanAbsoluteDeviation(TArgs Args) {
    if (Args.size() < 2)
        return {};
    const TVector Mean = Avg(Args);
    TVector Total = NumToVector(0);
    for (const TVector& Arg : Args)
        Total = VectorAdd(Total, VectorAbs(VectorSub(Arg, Mean)));
    return VectorDiv(Total, CountOf(Args));
}

TVector Variance(TArgs Args) {
    if (Args.size() < 2)
        return {};
    const TVector Mean = Avg(Args);
    TVector Total;
    for (const TVector& Arg : Args)
        Total = VectorAdd(Total, VectorSqr(VectorSub(Arg, Mean)));
    return VectorDiv(Total, CountOf(Args));
}

TVector StandardDeviation(TArgs Args) {
    return VectorSqrt(Variance(Args));
}

// Zero mean: the zero-divisor rule, +infinity.
TVector VarianceCoef(TArgs Args) {
    if (Args.size() < 2)
        return {};
    return VectorDiv(StandardDeviation(Args), Avg(Args));
}

// mean((x - mean)^3) / deviation^3. A single value or equal values give 0 / 0,
// which the zero-divisor rule makes 0.
TVector Skew(TArgs Args) {
    if (Args.empty())
        return {};
    const TVector Mean = Avg(Args);
    const TVector Three = NumToVector(3);
    TVector Cubes;
    for (const TVector& Arg : Args)
        Cubes = VectorAdd(Cubes, VectorPower(VectorSub(Arg, Mean), Three));
    const TVector ThirdMoment = VectorDiv(Cubes, CountOf(Args));
    return VectorDiv(ThirdMoment, VectorPower(StandardDeviation(Args), Three));
}

// Seeded once, when the program starts, so draws differ from run to run.
std::mt19937_64
    Generator(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));

constexpr int64_t FractionSteps = 2147483647;

// No argument: a fraction k / 2147483647 with k from 0 to 2147483646. Otherwise an
// integer from 0 to r - 1 over the whole 64-bit range of r; a range of 0 or below,
// or one that is no 64-bit integer (the conversion flags it), gives 0.
TVector Random(TArgs Args) {
    if (Args.empty()) {
        std::uniform_int_distribution<int64_t> Steps(0, FractionSteps - 1);
        return NumToVector(static_cast<long double>(Steps(Generator)) / FractionSteps);
    }
    const int64_t Range = TruncToInt64Checked(VectorToNum(VectorRound(Args.front())));
    if (Range <= 0)
        return NumToVector(0);
    std::uniform_int_distribution<int64_t> Draw(0, Range - 1);
    return NumToVector(static_cast<long double>(Draw(Generator)));
}

} // namespace

void RegisterStatisticsFunctions() {
    const std::u16string_view Group = u"Statistics";
    AddFunction<Avg>(Group, u"Avg", u"https://en.wikipedia.org/wiki/Arithmetic_mean");
    AddFunction<AvgG>(Group, u"AvgG", u"https://en.wikipedia.org/wiki/Geometric_mean");
    AddFunction<AvgH>(Group, u"AvgH", u"https://en.wikipedia.org/wiki/Harmonic_mean");
    AddFunction<CountOf>(Group, u"Count", u"https://en.wikipedia.org/wiki/Counting");
    AddFunction<Min, MinScalar>(Group, u"Min", u"https://en.wikipedia.org/wiki/Minimum");
    AddFunction<Max, MaxScalar>(Group, u"Max", u"https://en.wikipedia.org/wiki/Maximum");
    AddFunction<Skew>(Group, u"Skew", u"https://en.wikipedia.org/wiki/Skewness");
    AddFunction<Sum>(Group, u"Sum", u"https://en.wikipedia.org/wiki/Summation");
    AddFunction<MeanAbsoluteDeviation>(Group, u"dx",
                                       u"https://en.wikipedia.org/wiki/Average_absolute_deviation");
    AddFunction<Variance>(Group, u"Variance0", u"https://en.wikipedia.org/wiki/Variance");
    AddFunction<StandardDeviation>(Group, u"ex",
                                   u"https://en.wikipedia.org/wiki/Standard_deviation");
    AddFunction<VarianceCoef>(Group, u"VarianceCoef", u"");
    AddFunction<Random>(Group, u"Random",
                        u"https://en.wikipedia.org/wiki/Random_number_generation");
}
