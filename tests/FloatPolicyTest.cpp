// SPDX-License-Identifier: GPL-3.0-or-later
#include "uError.h"
#include "uEvaluationContext.h"
#include "uFloatPolicy.h"
#include "uVector.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

constexpr long double Inf = std::numeric_limits<long double>::infinity();
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

// Only these three flags count as errors. Underflow and inexact are left out.
constexpr int CheckedFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

using TUnary = TVector (*)(const TVector&);

// Every test starts and ends with clear flags.
class FloatPolicyTest : public ::testing::Test {
protected:
    // The flags are sticky, so each test starts and ends with them cleared, so no result leaks
    // between tests.
    void SetUp() override { ClearFloatFlags(); }
    void TearDown() override { ClearFloatFlags(); }

    // The message CheckFloatFlags throws under Policy, or "" when it throws nothing.
    static std::string CheckMessage(TFloatPolicy Policy = TFloatPolicy::Raise) {
        // Only EError is caught, and its what() text is returned.
        try {
            CheckFloatFlags(Policy);
        } catch (const EError& Error) {
            return Error.what();
        }
        return "";
    }
};

TEST_F(FloatPolicyTest, RaiseIsTheDefault) {
    EXPECT_EQ(TEvaluationContext{}.FloatPolicy, TFloatPolicy::Raise);
}

struct PolicyCase {
    // Operation runs on a one-element vector holding X. Message is what Raise throws afterwards,
    // and Masked is the value the element takes.
    const char* Name;
    TUnary Operation;
    long double X;
    std::string_view Message;
    long double Masked;
};

// Out-of-range integer conversions give the int64 ends as long double: -0x1p63L is INT64_MIN and
// 0x1p63L - 1 is INT64_MAX. 2^63 - 0.5 is exact in long double, and rounding it reaches 2^63, past
// INT64_MAX.
const PolicyCase PolicyCases[] = {
    {"sqrt -1", VectorSqrt, -1, "Invalid floating point operation", NaN},
    {"ln 0", VectorLn, 0, "Floating point division by zero", -Inf},
    {"exp 100000", VectorExp, 100000, "Floating point overflow", Inf},
    {"trunc 1e30", VectorTrunc, 1e30L, "Invalid floating point operation", -0x1p63L},
    {"round Inf", VectorRound, Inf, "Invalid floating point operation", -0x1p63L},
    {"round 2^63 - 0.5", VectorRound, 0x1p63L - 0.5L, "Invalid floating point operation", -0x1p63L},
    {"not NaN", VectorNot, NaN, "Invalid floating point operation", 0x1p63L - 1},
    {"frac Inf", VectorFrac, Inf, "Invalid floating point operation", NaN},
    {"gamma 0", VectorGamma, 0, "Floating point division by zero", Inf},
    {"gamma -3", VectorGamma, -3, "Floating point division by zero", Inf},
    {"gamma 200", VectorGamma, 200, "Floating point overflow", Inf},
    {"fact 171.5", VectorFact, 171.5L, "Floating point overflow", Inf},
};

TEST_F(FloatPolicyTest, RaiseThrowsTheFlagsMessage) {
    for (const PolicyCase& Row : PolicyCases) {
        SCOPED_TRACE(Row.Name);
        ClearFloatFlags();
        Row.Operation({Row.X});
        EXPECT_EQ(CheckMessage(), Row.Message);
        // A throwing check clears the flags, so a second check right after it finds nothing.
        EXPECT_EQ(std::fetestexcept(CheckedFlags), 0) << "the flags are cleared";
        EXPECT_EQ(CheckMessage(), "");
    }
}

TEST_F(FloatPolicyTest, MaskLetsTheValuesThrough) {
    for (const PolicyCase& Row : PolicyCases) {
        SCOPED_TRACE(Row.Name);
        ClearFloatFlags();
        const long double Result = Row.Operation({Row.X})[0];
        // NaN never equals itself, so it is checked with isnan.
        if (std::isnan(Row.Masked))
            EXPECT_TRUE(std::isnan(Result));
        else
            EXPECT_EQ(Result, Row.Masked);
        // Mask throws nothing and leaves the flags set.
        EXPECT_EQ(CheckMessage(TFloatPolicy::Mask), "");
        EXPECT_NE(std::fetestexcept(CheckedFlags), 0) << "the flags stay set";
    }
}

TEST_F(FloatPolicyTest, InvalidComesBeforeDivisionAndOverflow) {
    // With several flags set, one message is chosen: division by zero before overflow, and invalid
    // before both. One check clears every flag, so the last call is empty.
    std::feraiseexcept(FE_OVERFLOW | FE_DIVBYZERO);
    EXPECT_EQ(CheckMessage(), "Floating point division by zero");
    std::feraiseexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
    EXPECT_EQ(CheckMessage(), "Invalid floating point operation");
    EXPECT_EQ(CheckMessage(), "");
}

TEST_F(FloatPolicyTest, UnderflowAndInexactAreNoErrors) {
    // exp(-100000) underflows and 1/3 is inexact, and neither counts as an error.
    VectorExp({-100000});
    VectorDiv({1}, {3});
    EXPECT_EQ(CheckMessage(), "");
}

// Division by a zero divisor, the factorial limit and a negative power whose
// positive power overflows are decided by the operations, not by the flags.
TEST_F(FloatPolicyTest, ExplicitChecksRaiseNothing) {
    // These results come from the operations' own checks, so no flag is raised. A zero divisor
    // gives an infinity signed like the dividend: 3/0 is Inf and -3 mod 0 is -Inf.
    EXPECT_EQ(VectorDiv({3}, {0})[0], Inf);
    EXPECT_EQ(VectorMod({-3}, {0})[0], -Inf);
    EXPECT_EQ(VectorInv({})[0], Inf);
    EXPECT_EQ(VectorFact({1755})[0], Inf);
    EXPECT_EQ(VectorFact({-3})[0], 1);
    EXPECT_EQ(VectorPower({10}, {-5000})[0], 0);
    // 1e3000L is in range for long double, so raising it to 1 leaves it unchanged.
    EXPECT_EQ(VectorPower({1e3000L}, {1})[0], 1e3000L);
    EXPECT_EQ(VectorFloor({1e30L})[0], 1e30L);
    EXPECT_EQ(CheckMessage(), "");
}

TEST_F(FloatPolicyTest, PowerFailuresFollowThePolicy) {
    // 0 to the -1 divides by zero, -2 to the 0.5 is invalid, and 10 to the 5000 overflows. Each
    // check clears the flags before the next case.
    VectorPower({0}, {-1});
    EXPECT_EQ(CheckMessage(), "Floating point division by zero");
    VectorPower({-2}, {0.5});
    EXPECT_EQ(CheckMessage(), "Invalid floating point operation");
    VectorPower({10}, {5000});
    EXPECT_EQ(CheckMessage(), "Floating point overflow");
}

TEST_F(FloatPolicyTest, TruncToInt64Checked) {
    struct Case {
        const char* Name;
        long double X;
        int64_t Expected;
        bool Invalid;
    };
    // Values in range are cut toward zero: 2.9 gives 2 and -2.9 gives -2. Anything past either
    // end, and Inf, -Inf or NaN, gives INT64_MIN with FE_INVALID set. At 2^63 the spacing of long
    // double is 1, so -2^63 - 1 is a distinct value.
    const Case Cases[] = {
        {"2.9", 2.9L, 2, false},
        {"-2.9", -2.9L, -2, false},
        {"2^63 - 1", 0x1p63L - 1, INT64_MAX, false},
        {"-2^63", -0x1p63L, INT64_MIN, false},
        {"2^63", 0x1p63L, INT64_MIN, true},
        {"-2^63 - 1", -0x1p63L - 1, INT64_MIN, true},
        {"Inf", Inf, INT64_MIN, true},
        {"-Inf", -Inf, INT64_MIN, true},
        {"NaN", NaN, INT64_MIN, true},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Row.Name);
        ClearFloatFlags();
        EXPECT_EQ(TruncToInt64Checked(Row.X), Row.Expected);
        EXPECT_EQ(std::fetestexcept(FE_INVALID) != 0, Row.Invalid);
    }
}

} // namespace
