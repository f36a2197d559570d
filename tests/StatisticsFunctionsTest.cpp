// SPDX-License-Identifier: GPL-3.0-or-later
#include "FunctionTestSupport.h"
#include "uNamespace.h"

#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string_view>
#include <vector>

namespace {

class StatisticsFunctionsTest : public RegisteredFunctionsTest {
protected:
    // Compares results through Near, so values within its tolerance pass.
    static void Check(const Call& Row) { RegisteredFunctionsTest::Check(Row, Near); }

    // Draws of Random with the given arguments.
    static std::vector<long double> Draws(const std::vector<TVector>& Args, int Count) {
        std::vector<long double> Values;
        for (int I = 0; I < Count; ++I) {
            // Each call is a separate draw. A result that is not one element is reported, and is
            // still reduced to a number by VectorToNum.
            const TVector Result = CallFunction(u"Random", Args);
            EXPECT_EQ(Result.size(), 1u) << Describe(u"Random", Args);
            Values.push_back(VectorToNum(Result));
        }
        return Values;
    }
};

TEST_F(StatisticsFunctionsTest, CountSumAndMeans) {
    // Sum adds element by element and keeps the tail of the longer vector: {1, 2} plus {10} is
    // {11, 2}. AvgG of 2 and 8 is the root of 16, which is 4, and a negative value gives NaN. AvgH
    // of 1, 2 and 4 is 3 / (1 + 0.5 + 0.25) = 12/7, and any 0 makes it 0. With no arguments, only
    // Count gives a value.
    const Call Cases[] = {
        {u"Count", {}, {0}},
        {u"Count", {{7}, {8}, {9}}, {3}},
        // Arguments are counted, not elements.
        {u"Count", {{1, 2}, {}}, {2}},
        {u"Sum", {}, {}},
        {u"Sum", {{5}}, {5}},
        {u"Sum", {{1}, {2}, {3}}, {6}},
        {u"Sum", {{0}, {0}}, {0}},
        {u"Sum", {{1, 2}, {10}}, {11, 2}},
        {u"Avg", {}, {}},
        {u"Avg", {{7}}, {7}},
        {u"Avg", {{1}, {2}, {3}, {4}}, {2.5}},
        {u"Avg", {{-1}, {1}}, {0}},
        {u"AvgG", {}, {}},
        {u"AvgG", {{5}}, {5}},
        {u"AvgG", {{2}, {8}}, {4}},
        {u"AvgG", {{0}, {5}}, {0}},
        {u"AvgG", {{-2}, {8}}, {NaN}},
        {u"AvgH", {}, {}},
        {u"AvgH", {{4}}, {4}},
        {u"AvgH", {{1}, {2}, {4}}, {12.0L / 7}},
        {u"AvgH", {{0}, {5}}, {0}},
        {u"AvgH", {{0}}, {0}},
    };
    for (const Call& Row : Cases)
        Check(Row);
}

// The chosen argument is returned whole; on equal sums, or a NaN, the earlier one stays.
TEST_F(StatisticsFunctionsTest, MinAndMax) {
    // Vectors are ranked by the sum of their elements. {2} and {1, 1} both sum to 2, so Max keeps
    // the first, while {1, 5} sums to 6 and wins over {1}. The empty vector sums to 0, so Min
    // picks -1.
    const Call Cases[] = {
        {u"Min", {}, {}},
        {u"Max", {}, {}},
        {u"Min", {{4}}, {4}},
        {u"Min", {{3}, {1}, {2}}, {1}},
        {u"Max", {{3}, {1}, {2}}, {3}},
        {u"Max", {{2}, {1, 1}}, {2}},
        {u"Min", {{1, 1}, {2}}, {1, 1}},
        {u"Max", {{1}, {1, 5}}, {1, 5}},
        {u"Min", {{}, {-1}}, {-1}},
        {u"Min", {{NaN}, {1}}, {NaN}},
        {u"Max", {{1}, {NaN}}, {1}},
        {u"Max", {{-Inf}, {0}}, {0}},
    };
    for (const Call& Row : Cases)
        Check(Row);
}

TEST_F(StatisticsFunctionsTest, Deviations) {
    // For 1, 2, 3, 4 the mean is 2.5 and the squared deviations sum to 5. Variance0 is 5 / 4 =
    // 1.25, ex is its root, and dx is the mean absolute deviation, (1.5 + 0.5 + 0.5 + 1.5) / 4 =
    // 1. One value gives the empty vector, and a zero mean gives an infinite coefficient unless
    // the deviation is also 0.
    const Call Cases[] = {
        {u"dx", {}, {}},
        {u"dx", {{5}}, {}},
        {u"dx", {{1}, {2}, {3}, {4}}, {1}},
        {u"dx", {{0}, {0}}, {0}},
        {u"Variance0", {}, {}},
        {u"Variance0", {{5}}, {}},
        {u"Variance0", {{1}, {2}, {3}, {4}}, {1.25}},
        {u"Variance0", {{0}, {0}}, {0}},
        {u"ex", {}, {}},
        {u"ex", {{5}}, {}},
        {u"ex", {{1}, {2}, {3}, {4}}, {std::sqrt(1.25L)}},
        {u"ex", {{-3}, {3}}, {3}},
        {u"VarianceCoef", {}, {}},
        {u"VarianceCoef", {{5}}, {}},
        // The standard deviation over the mean, not the root of variance over mean.
        {u"VarianceCoef", {{1}, {2}, {3}, {4}}, {std::sqrt(1.25L) / 2.5L}},
        {u"VarianceCoef", {{2}, {4}}, {1.0L / 3}},
        {u"VarianceCoef", {{-1}, {1}}, {Inf}},
        {u"VarianceCoef", {{0}, {0}}, {0}},
    };
    for (const Call& Row : Cases)
        Check(Row);
}

// The population skewness: mean of cubed deviations over the cubed standard deviation.
TEST_F(StatisticsFunctionsTest, Skew) {
    // For 1, 1, 4 the mean is 2 and the deviations -1, -1, 2 cube to a mean of 2. The variance is
    // 2, so the skew is 2 / 2^1.5, the root of 0.5. Mirroring the values flips the sign.
    const Call Cases[] = {
        {u"Skew", {}, {}},
        {u"Skew", {{1}, {2}, {3}}, {0}},
        {u"Skew", {{1}, {1}, {4}}, {std::sqrt(0.5L)}},
        {u"Skew", {{1}, {4}, {4}}, {-std::sqrt(0.5L)}},
        {u"Skew", {{1}, {2}, {3}, {10}}, {45 / std::pow(12.5L, 1.5L)}},
        // One value, or no deviation: 0 / 0, which the zero-divisor rule makes 0.
        {u"Skew", {{5}}, {0}},
        {u"Skew", {{-5}}, {0}},
        {u"Skew", {{0}}, {0}},
        {u"Skew", {{2}, {2}}, {0}},
    };
    for (const Call& Row : Cases)
        Check(Row);
}

TEST_F(StatisticsFunctionsTest, ComparisonsWithNaNRaiseNoInvalidOperation) {
    const std::vector<TVector> Cases[] = {{{NaN}, {1}}, {{1}, {NaN}}, {{NaN}, {NaN}}};
    for (const std::u16string_view Function : {u"Min", u"Max"})
        for (const std::vector<TVector>& Args : Cases) {
            SCOPED_TRACE(Describe(Function, Args));
            std::feclearexcept(FE_ALL_EXCEPT);
            CallFunction(Function, Args);
            // Only FE_INVALID is tested; any other flag the calls raise is ignored.
            EXPECT_EQ(std::fetestexcept(FE_INVALID), 0);
        }
}

TEST_F(StatisticsFunctionsTest, RandomFractionWithoutArguments) {
    for (const long double Value : Draws({}, 200)) {
        EXPECT_GE(Value, 0);
        EXPECT_LT(Value, 1);
        // Each draw must be a whole multiple of 1/2147483647. This is checked by scaling back and
        // measuring the distance to the nearest integer.
        const long double Steps = Value * 2147483647;
        EXPECT_LT(std::fabs(Steps - std::round(Steps)), 1e-6L) << Value;
    }
}

TEST_F(StatisticsFunctionsTest, RandomIntegerBelowTheRange) {
    std::set<long double> Seen;
    for (const long double Value : Draws({{6}}, 300))
        Seen.insert(Value);
    // 300 draws over six values must hit each of them at least once.
    EXPECT_EQ(Seen, (std::set<long double>{0, 1, 2, 3, 4, 5}));

    // Limit is the bound the draws must stay below: 3 for a range of 2.5 and 1 for 0.4. Only the
    // first element of the first argument counts.
    const struct {
        std::vector<TVector> Args;
        long double Limit;
    } Ranges[] = {
        {{{1}}, 1},
        {{{2.5}}, 3},
        {{{0.4}}, 1},
        // Further arguments are ignored.
        {{{2}, {1000}}, 2},
        {{{3, 1000}}, 3},
    };
    for (const auto& Row : Ranges) {
        SCOPED_TRACE(Describe(u"Random", Row.Args));
        for (const long double Value : Draws(Row.Args, 50)) {
            EXPECT_GE(Value, 0);
            EXPECT_LT(Value, Row.Limit);
            EXPECT_EQ(Value, std::trunc(Value));
        }
    }
}

// A range beyond 32 bits is drawn over whole, not cut to its low 32 bits.
TEST_F(StatisticsFunctionsTest, RandomOverWideRanges) {
    const long double Range = 1099511627776.0L; // 2^40
    bool Beyond32Bits = false;
    // With a range of 2^40, one draw stays below 2^32 with a chance of 2^-8. All 40 staying below
    // it has a chance of 2^-320.
    for (const long double Value : Draws({{Range}}, 40)) {
        EXPECT_GE(Value, 0);
        EXPECT_LT(Value, Range);
        EXPECT_EQ(Value, std::trunc(Value));
        Beyond32Bits = Beyond32Bits || Value >= 4294967296.0L;
    }
    EXPECT_TRUE(Beyond32Bits);

    // With the largest 64-bit value as the range, no draw may come out negative.
    for (const long double Value : Draws({{9223372036854775807.0L}}, 20))
        EXPECT_GE(Value, 0);
}

TEST_F(StatisticsFunctionsTest, RandomWithoutAUsableRangeGivesZero) {
    const std::vector<TVector> Cases[] = {{{0}},   {{}},    {{-5}},    {{-Inf}},
                                          {{Inf}}, {{NaN}}, {{1e30L}}, {{-1e30L}}};
    for (const std::vector<TVector>& Args : Cases) {
        SCOPED_TRACE(Describe(u"Random", Args));
        EXPECT_TRUE(Near(CallFunction(u"Random", Args), {0}));
    }
    // Clears any flags these inputs raised, so later tests start with none set.
    std::feclearexcept(FE_ALL_EXCEPT);
}

} // namespace
