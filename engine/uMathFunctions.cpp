// SPDX-License-Identifier: GPL-3.0-or-later
#include "uMathFunctions.h"

#include "uLibraries.h"
#include "uNamespace.h"

#include <cmath>

namespace {

TVector Truth(bool Value) {
    // Maps a comparison outcome to the number 1 or 0.
    return NumToVector(Value ? 1 : 0);
}

// The console program turns a raised FE_INVALID into an error, so the condition and the
// comparisons use quiet forms: a NaN condition counts as 0, and with a NaN, Equal, Less
// and LessOrEqual hold while Greater and GreaterOrEqual do not.
TVector IfElse(const TVector& Condition, const TVector& Then, const TVector& Else) {
    // islessgreater with 0 holds only for a nonzero, non-NaN value. So 0 and NaN both choose Else,
    // and no flag is raised.
    return std::islessgreater(VectorToNum(Condition), 0.0L) ? Then : Else;
}

TVector Equal(const TVector& A, const TVector& B) {
    const long double X = VectorToNum(A), Y = VectorToNum(B);
    // If either side is NaN the result is 1; otherwise equality is "neither less nor greater". So
    // Equal(NaN, 5) is 1 and Equal(2, 2) is 1.
    return Truth(std::isunordered(X, Y) || !std::islessgreater(X, Y));
}

TVector Greater(const TVector& A, const TVector& B) {
    // The quiet isgreater is false when either side is NaN, so Greater(NaN, 1) is 0.
    return Truth(std::isgreater(VectorToNum(A), VectorToNum(B)));
}

TVector Less(const TVector& A, const TVector& B) {
    const long double X = VectorToNum(A), Y = VectorToNum(B);
    // As with Equal, an unordered pair counts as true, so Less(NaN, 1) is 1.
    return Truth(std::isunordered(X, Y) || std::isless(X, Y));
}

TVector GreaterOrEqual(const TVector& A, const TVector& B) {
    // False for a NaN on either side, without raising FE_INVALID.
    return Truth(std::isgreaterequal(VectorToNum(A), VectorToNum(B)));
}

TVector LessOrEqual(const TVector& A, const TVector& B) {
    const long double X = VectorToNum(A), Y = VectorToNum(B);
    // True for a NaN on either side, matching Less and Equal.
    return Truth(std::isunordered(X, Y) || std::islessequal(X, Y));
}

TVector EulerNumber() {
    return NumToVector(2.7182818284590452354L);
}

TVector SpeedOfLight() {
    // The exact speed of light in metres per second.
    return NumToVector(299792458);
}

// Only the first element changes: [1, 2] gives [2, 2].
TVector Increment(const TVector& A) {
    return VectorAdd(A, NumToVector(1));
}

TVector Decrement(const TVector& A) {
    // Adds -1 through the same VectorAdd call as Increment, so [1, 2] gives [0, 2].
    return VectorAdd(A, NumToVector(-1));
}

} // namespace

TVector UnboundVariable(const TEvaluationContext&) {
    // Gives an empty vector without reading the context.
    return {};
}

void RegisterMathFunctions() {
    constexpr auto Conditional =
        u"https://en.wikipedia.org/wiki/Conditional_(computer_programming)";
    constexpr auto Inequality = u"https://en.wikipedia.org/wiki/Inequality_(mathematics)";
    const std::u16string_view Arithmetic = u"Arithmetic";

    // x has a group of its own, and its help text is a description rather than a link.
    AddFunction<UnboundVariable>(u"Variable", u"x", u"Variable X.");
    AddFunction<IfElse>(u"Conditional Tests", u"IfElse", Conditional);
    AddFunction<Equal>(Arithmetic, u"Equal", Conditional);
    AddFunction<Greater>(Arithmetic, u"Greater", Inequality);
    AddFunction<Less>(Arithmetic, u"Less", Inequality);
    AddFunction<GreaterOrEqual>(Arithmetic, u"GreaterOrEqual", Inequality);
    AddFunction<LessOrEqual>(Arithmetic, u"LessOrEqual", Inequality);
    AddFunction<EulerNumber>(Arithmetic, u"E",
                             u"https://en.wikipedia.org/wiki/E_(mathematical_constant)");
    AddFunction<SpeedOfLight>(u"Physics", u"C", u"https://en.wikipedia.org/wiki/Speed_of_light");
    AddFunction<VectorNeg, ScalarNeg>(Arithmetic, u"neg",
                                      u"https://en.wikipedia.org/wiki/Additive_inverse");
    AddFunction<VectorInv>(Arithmetic, u"inv",
                           u"https://en.wikipedia.org/wiki/Multiplicative_inverse");
    // AddOperator also ties the operation code to the vector routine, besides the name.
    AddOperator<TOperation::Add, VectorAdd>(Arithmetic, u"plus",
                                            u"https://en.wikipedia.org/wiki/Addition");
    AddOperator<TOperation::Sub, VectorSub>(Arithmetic, u"minus",
                                            u"https://en.wikipedia.org/wiki/Subtraction");
    AddOperator<TOperation::Mul, VectorMul>(Arithmetic, u"mul",
                                            u"https://en.wikipedia.org/wiki/Multiplication");
    // Help texts of two-argument functions start with the parameter names in parentheses.
    AddOperator<TOperation::Div, VectorDiv>(
        Arithmetic, u"div",
        u"(Dividend;Divisor) https://en.wikipedia.org/wiki/Division_(mathematics)");
    AddFunction<VectorMod>(Arithmetic, u"mod",
                           u"(Dividend;Divisor) https://en.wikipedia.org/wiki/Modulo");
    // The second template argument supplies a scalar form next to the vector one, as for neg, ln,
    // sqr, sqrt, abs and exp.
    AddFunction<VectorPower, ScalarPower>(
        Arithmetic, u"power", u"(Base;Exponent) https://en.wikipedia.org/wiki/Exponentiation");
    AddFunction<VectorLog>(Arithmetic, u"log",
                           u"(Base;Exponent) https://en.wikipedia.org/wiki/Logarithm");
    AddFunction<VectorLn, ScalarLn>(Arithmetic, u"ln",
                                    u"https://en.wikipedia.org/wiki/Natural_logarithm");
    AddFunction<VectorSqr, ScalarSqr>(Arithmetic, u"sqr",
                                      u"https://en.wikipedia.org/wiki/Square_(algebra)");
    AddFunction<VectorSqrt, ScalarSqrt>(Arithmetic, u"sqrt",
                                        u"https://en.wikipedia.org/wiki/Square_root");
    AddFunction<VectorTrunc>(Arithmetic, u"trunc", u"https://en.wikipedia.org/wiki/Truncation");
    AddFunction<VectorFloor>(Arithmetic, u"floor",
                             u"https://en.wikipedia.org/wiki/Floor_and_ceiling_functions");
    AddFunction<VectorRound>(Arithmetic, u"round", u"https://en.wikipedia.org/wiki/Rounding");
    AddFunction<VectorCeil>(
        Arithmetic, u"ceil",
        u"https://en.wikipedia.org/wiki/Floor_and_ceiling_functions#Ceiling_function");
    AddFunction<VectorFrac>(Arithmetic, u"frac", u"https://en.wikipedia.org/wiki/Fractional_part");
    AddFunction<VectorAbs, ScalarAbs>(Arithmetic, u"abs",
                                      u"https://en.wikipedia.org/wiki/Absolute_value");
    AddFunction<VectorNot>(Arithmetic, u"not",
                           u"https://en.wikipedia.org/wiki/Bitwise_operation#NOT");
    AddFunction<Increment>(Arithmetic, u"inc", u"https://en.wikipedia.org/wiki/Successor_function");
    AddFunction<Decrement>(Arithmetic, u"dec",
                           u"https://en.wikipedia.org/wiki/Increment_and_decrement_operators");
    AddFunction<VectorExp, ScalarExp>(Arithmetic, u"exp",
                                      u"https://en.wikipedia.org/wiki/Exponential_function");
    AddFunction<VectorFact>(Arithmetic, u"fact", u"https://en.wikipedia.org/wiki/Factorial");
    AddFunction<VectorGamma>(Arithmetic, u"gamma", u"https://en.wikipedia.org/wiki/Gamma_function");
}
