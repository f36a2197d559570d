// SPDX-License-Identifier: GPL-3.0-or-later
#include "uMathFunctions.h"

#include "uLibraries.h"
#include "uNamespace.h"

#include <cmath>

namespace {

TVector Truth(bool Value) {
    return NumToVector(Value ? 1 : 0);
}

// The console program turns a raised FE_INVALID into an error, so the condition and the
// comparisons use quiet forms: a NaN condition counts as 0, and with a NaN, Equal, Less
// and LessOrEqual hold while Greater and GreaterOrEqual do not.
TVector IfElse(const TVector& Condition, const TVector& Then, const TVector& Else) {
    return std::islessgreater(VectorToNum(Condition), 0.0L) ? Then : Else;
}

TVector Equal(const TVector& A, const TVector& B) {
    const long double X = VectorToNum(A), Y = VectorToNum(B);
    return Truth(std::isunordered(X, Y) || !std::islessgreater(X, Y));
}

TVector Greater(const TVector& A, const TVector& B) {
    return Truth(std::isgreater(VectorToNum(A), VectorToNum(B)));
}

TVector Less(const TVector& A, const TVector& B) {
    const long double X = VectorToNum(A), Y = VectorToNum(B);
    return Truth(std::isunordered(X, Y) || std::isless(X, Y));
}

TVector GreaterOrEqual(const TVector& A, const TVector& B) {
    return Truth(std::isgreaterequal(VectorToNum(A), VectorToNum(B)));
}

TVector LessOrEqual(const TVector& A, const TVector& B) {
    const long double X = VectorToNum(A), Y = VectorToNum(B);
    return Truth(std::isunordered(X, Y) || std::islessequal(X, Y));
}

TVector EulerNumber() {
    return NumToVector(2.7182818284590452354L);
}

TVector SpeedOfLight() {
    return NumToVector(299792458);
}

// Only the first element changes: [1, 2] gives [2, 2].
TVector Increment(const TVector& A) {
    return VectorAdd(A, NumToVector(1));
}

TVector Decrement(const TVector& A) {
    return VectorAdd(A, NumToVector(-1));
}

} // namespace

TVector UnboundVariable() {
    return {};
}

void RegisterMathFunctions() {
    constexpr auto Conditional =
        u"https://en.wikipedia.org/wiki/Conditional_(computer_programming)";
    constexpr auto Inequality = u"https://en.wikipedia.org/wiki/Inequality_(mathematics)";
    const std::u16string_view Arithmetic = u"Arithmetic";

    AddFunction(u"Variable", u"x", UnboundVariable, u"Variable X.");
    AddFunction(u"Conditional Tests", u"IfElse", IfElse, Conditional);
    AddFunction(Arithmetic, u"Equal", Equal, Conditional);
    AddFunction(Arithmetic, u"Greater", Greater, Inequality);
    AddFunction(Arithmetic, u"Less", Less, Inequality);
    AddFunction(Arithmetic, u"GreaterOrEqual", GreaterOrEqual, Inequality);
    AddFunction(Arithmetic, u"LessOrEqual", LessOrEqual, Inequality);
    AddFunction(Arithmetic, u"E", EulerNumber,
                u"https://en.wikipedia.org/wiki/E_(mathematical_constant)");
    AddFunction(u"Physics", u"C", SpeedOfLight, u"https://en.wikipedia.org/wiki/Speed_of_light");
    AddFunction(Arithmetic, u"neg", VectorNeg, u"https://en.wikipedia.org/wiki/Additive_inverse",
                ScalarNeg);
    AddFunction(Arithmetic, u"inv", VectorInv,
                u"https://en.wikipedia.org/wiki/Multiplicative_inverse");
    AddFunction(Arithmetic, u"plus", VectorAdd, u"https://en.wikipedia.org/wiki/Addition",
                ScalarAdd);
    AddFunction(Arithmetic, u"minus", VectorSub, u"https://en.wikipedia.org/wiki/Subtraction",
                ScalarSub);
    AddFunction(Arithmetic, u"mul", VectorMul, u"https://en.wikipedia.org/wiki/Multiplication",
                ScalarMul);
    AddFunction(Arithmetic, u"div", VectorDiv,
                u"(Dividend;Divisor) https://en.wikipedia.org/wiki/Division_(mathematics)",
                ScalarDiv);
    AddFunction(Arithmetic, u"mod", VectorMod,
                u"(Dividend;Divisor) https://en.wikipedia.org/wiki/Modulo");
    AddFunction(Arithmetic, u"power", VectorPower,
                u"(Base;Exponent) https://en.wikipedia.org/wiki/Exponentiation", ScalarPower);
    AddFunction(Arithmetic, u"log", VectorLog,
                u"(Base;Exponent) https://en.wikipedia.org/wiki/Logarithm");
    AddFunction(Arithmetic, u"ln", VectorLn, u"https://en.wikipedia.org/wiki/Natural_logarithm",
                ScalarLn);
    AddFunction(Arithmetic, u"sqr", VectorSqr, u"https://en.wikipedia.org/wiki/Square_(algebra)",
                ScalarSqr);
    AddFunction(Arithmetic, u"sqrt", VectorSqrt, u"https://en.wikipedia.org/wiki/Square_root",
                ScalarSqrt);
    AddFunction(Arithmetic, u"trunc", VectorTrunc, u"https://en.wikipedia.org/wiki/Truncation");
    AddFunction(Arithmetic, u"floor", VectorFloor,
                u"https://en.wikipedia.org/wiki/Floor_and_ceiling_functions");
    AddFunction(Arithmetic, u"round", VectorRound, u"https://en.wikipedia.org/wiki/Rounding");
    AddFunction(Arithmetic, u"ceil", VectorCeil,
                u"https://en.wikipedia.org/wiki/Floor_and_ceiling_functions#Ceiling_function");
    AddFunction(Arithmetic, u"frac", VectorFrac, u"https://en.wikipedia.org/wiki/Fractional_part");
    AddFunction(Arithmetic, u"abs", VectorAbs, u"https://en.wikipedia.org/wiki/Absolute_value",
                ScalarAbs);
    AddFunction(Arithmetic, u"not", VectorNot,
                u"https://en.wikipedia.org/wiki/Bitwise_operation#NOT");
    AddFunction(Arithmetic, u"inc", Increment, u"https://en.wikipedia.org/wiki/Successor_function");
    AddFunction(Arithmetic, u"dec", Decrement,
                u"https://en.wikipedia.org/wiki/Increment_and_decrement_operators");
    AddFunction(Arithmetic, u"exp", VectorExp,
                u"https://en.wikipedia.org/wiki/Exponential_function", ScalarExp);
    AddFunction(Arithmetic, u"fact", VectorFact, u"https://en.wikipedia.org/wiki/Factorial");
    AddFunction(Arithmetic, u"gamma", VectorGamma, u"https://en.wikipedia.org/wiki/Gamma_function");
}
