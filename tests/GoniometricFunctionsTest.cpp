// SPDX-License-Identifier: GPL-3.0-or-later
#include "FunctionTestSupport.h"
#include "uGoniometricFunctions.h"
#include "uNamespace.h"
#include "uUnicode.h"

#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <string_view>

namespace {

// Pi is a long double so that expected values keep the extended precision that Near compares
// against.
constexpr long double Pi = std::numbers::pi_v<long double>;

// One table row: in angle unit Unit, calling Function with Arg must give Expected within Near's
// tolerance.
struct UnitCall {
    TGoniometricFormat Unit;
    std::u16string_view Function;
    TVector Arg;
    TVector Expected;
};

class GoniometricFunctionsTest : public RegisteredFunctionsTest {
protected:
    // Wraps the single argument in a one-element argument list and passes the unit through the
    // evaluation context; without a unit the call is made in radians.
    static TVector Call1(std::u16string_view Function, const TVector& Arg,
                         TGoniometricFormat Unit = gfRad) {
        const TVector Args[] = {Arg};
        return CallFunction(Function, Args, {.AngleUnit = Unit});
    }

    static void Check(const UnitCall& Row) {
        // The trace names the function, argument and unit number, so a failing row inside a loop
        // of many rows can be identified.
        SCOPED_TRACE(Utf16ToUtf8(Row.Function) + Show(Row.Arg) + " in unit " +
                     std::to_string(Row.Unit));
        EXPECT_TRUE(Near(Call1(Row.Function, Row.Arg, Row.Unit), Row.Expected));
        // The scalar form, which evaluation calls for one-element values, in the same unit.
        if (Row.Arg.size() == 1) {
            // The scalar form is looked up under the same name with exactly one argument; a
            // missing entry stops this row rather than calling through null.
            const TFunction* Function = FindFunction(Row.Function, 1);
            ASSERT_NE(Function, nullptr);
            const long double Got = Function->Scalar.Scalar1(Row.Arg[0], {.AngleUnit = Row.Unit});
            EXPECT_TRUE(Near({Got}, Row.Expected));
        }
    }
};

// A default context uses radians, so Sin(90) is the sine of 90 radians and not 1.
TEST_F(GoniometricFunctionsTest, ContextStartsInRadians) {
    EXPECT_EQ(TEvaluationContext{}.AngleUnit, gfRad);
    EXPECT_TRUE(Near(Call1(u"Sin", {90}), {std::sin(90.0L)}));
}

TEST_F(GoniometricFunctionsTest, ResultsInEachUnit) {
    // Direct functions take their argument in the unit and inverse ones return an angle in it,
    // e.g. ArcSin(1) is 90 in degrees and 0.25 in cycles. In the last row the 1 cycle becomes 2π
    // radians, and acosh(2π) comes back unconverted.
    const UnitCall Cases[] = {
        {gfRad, u"Sin", {Pi / 2}, {1}},
        {gfRad, u"Cos", {Pi}, {-1}},
        {gfRad, u"Tan", {Pi / 4}, {1}},
        {gfRad, u"ArcSin", {1}, {Pi / 2}},
        {gfRad, u"ArcCos", {-1}, {Pi}},
        {gfRad, u"ArcCos", {0.5}, {Pi / 3}},
        {gfRad, u"Sinh", {1}, {std::sinh(1.0L)}},
        {gfRad, u"Cosh", {1}, {std::cosh(1.0L)}},
        {gfRad, u"Tanh", {1}, {std::tanh(1.0L)}},
        {gfRad, u"ArcSinh", {1}, {std::asinh(1.0L)}},
        {gfRad, u"ArcCosh", {2}, {std::acosh(2.0L)}},
        {gfRad, u"ArcTanh", {0.5}, {std::atanh(0.5L)}},
        {gfDeg, u"Sin", {90}, {1}},
        {gfDeg, u"Sin", {30}, {0.5}},
        {gfDeg, u"Cos", {180}, {-1}},
        {gfDeg, u"Tan", {45}, {1}},
        {gfDeg, u"ArcSin", {1}, {90}},
        {gfDeg, u"ArcSin", {-0.5}, {-30}},
        {gfDeg, u"ArcCos", {0}, {90}},
        {gfDeg, u"ArcCos", {-1}, {180}},
        // The hyperbolic functions and their inverses convert the argument only.
        {gfDeg, u"Sinh", {180}, {std::sinh(Pi)}},
        {gfDeg, u"Tanh", {45}, {std::tanh(Pi / 4)}},
        {gfDeg, u"ArcSinh", {180}, {std::asinh(Pi)}},
        {gfDeg, u"ArcTanh", {0}, {0}},
        {gfGrad, u"Sin", {100}, {1}},
        {gfGrad, u"Cos", {200}, {-1}},
        {gfGrad, u"ArcSin", {1}, {100}},
        {gfGrad, u"Cosh", {200}, {std::cosh(Pi)}},
        {gfCycle, u"Cos", {0.5}, {-1}},
        {gfCycle, u"Sin", {0.25}, {1}},
        {gfCycle, u"ArcSin", {1}, {0.25}},
        {gfCycle, u"ArcCos", {-1}, {0.5}},
        {gfCycle, u"ArcCosh", {1}, {std::acosh(2 * Pi)}},
    };
    for (const UnitCall& Row : Cases)
        Check(Row);
}

// An empty argument acts as 0; only the first element of a longer one counts.
TEST_F(GoniometricFunctionsTest, EmptyAndLongArguments) {
    // An empty argument is read as 0, so ArcCos gives acos(0) = π/2, or 90 in degrees; with {90,
    // 0} in degrees, Sin uses only the 90 and gives 1.
    const UnitCall Cases[] = {
        {gfRad, u"Sin", {}, {0}},         {gfRad, u"Cos", {}, {1}},
        {gfRad, u"Tan", {}, {0}},         {gfRad, u"ArcSin", {}, {0}},
        {gfRad, u"ArcCos", {}, {Pi / 2}}, {gfDeg, u"ArcCos", {}, {90}},
        {gfRad, u"Sinh", {}, {0}},        {gfRad, u"Cosh", {}, {1}},
        {gfRad, u"Tanh", {}, {0}},        {gfRad, u"ArcSinh", {}, {0}},
        {gfRad, u"ArcTanh", {}, {0}},     {gfDeg, u"Sin", {90, 0}, {1}},
        {gfDeg, u"ArcSin", {1, 0}, {90}},
    };
    for (const UnitCall& Row : Cases)
        Check(Row);
}

// PI ignores the unit: every unit gives the same long double, compared exactly, written with
// enough digits to round to the nearest extended value.
TEST_F(GoniometricFunctionsTest, PiIsTheNearestExtendedValueInEveryUnit) {
    for (const TGoniometricFormat Unit : {gfRad, gfGrad, gfCycle, gfDeg}) {
        const TVector Result = CallFunction(u"PI", {}, {.AngleUnit = Unit});
        ASSERT_EQ(Result.size(), 1u);
        EXPECT_EQ(Result[0], 3.1415926535897932385L);
    }
}

TEST_F(GoniometricFunctionsTest, SineOfPiIsOnlyNearZero) {
    // PI is a rounded value, so Sin of it is a tiny nonzero residue below 1e-18; the function does
    // not snap exact multiples of π to zero.
    const TVector Result = Call1(u"Sin", CallFunction(u"PI", {}));
    ASSERT_EQ(Result.size(), 1u);
    EXPECT_NE(Result[0], 0);
    EXPECT_LT(std::fabs(Result[0]), 1e-18L);
}

// ArcSin(2), ArcCos(2) and ArcCosh(0.5) must raise FE_INVALID and return NaN; the flags are
// cleared before each call so a flag left by an earlier call cannot satisfy the check.
TEST_F(GoniometricFunctionsTest, OutsideTheDomainIsAnInvalidOperation) {
    for (const std::u16string_view Function : {u"ArcSin", u"ArcCos", u"ArcCosh"}) {
        SCOPED_TRACE(Utf16ToUtf8(Function));
        std::feclearexcept(FE_ALL_EXCEPT);
        const TVector Result = Call1(Function, {Function == u"ArcCosh" ? 0.5L : 2.0L});
        EXPECT_NE(std::fetestexcept(FE_INVALID), 0);
        ASSERT_EQ(Result.size(), 1u);
        EXPECT_TRUE(std::isnan(Result[0]));
    }
    // Clearing again keeps FE_INVALID from being left set for later tests.
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Conversion works element by element: gfRad leaves values as they are, 400 grad is 2π, π radians
// is 0.5 cycle, and an empty vector stays empty.
TEST_F(GoniometricFunctionsTest, UnitConversionOfWholeVectors) {
    EXPECT_TRUE(Near(ToRadians({180, 90}, gfRad), {180, 90}));
    EXPECT_TRUE(Near(FromRadians({Pi}, gfRad), {Pi}));
    EXPECT_TRUE(Near(ToRadians({180, 90}, gfDeg), {Pi, Pi / 2}));
    EXPECT_TRUE(Near(FromRadians({Pi, -Pi / 2}, gfDeg), {180, -90}));
    EXPECT_TRUE(Near(ToRadians({400}, gfGrad), {2 * Pi}));
    EXPECT_TRUE(Near(FromRadians({Pi}, gfCycle), {0.5}));
    EXPECT_TRUE(Near(ToRadians({}, gfCycle), {}));
}

} // namespace
