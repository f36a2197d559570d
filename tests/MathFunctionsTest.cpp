// SPDX-License-Identifier: GPL-3.0-or-later
#include "FunctionTestSupport.h"
#include "uMathFunctions.h"
#include "uNamespace.h"

#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

// Adds nothing to RegisteredFunctionsTest; the cases below run against the functions that fixture
// makes callable.
class MathFunctionsTest : public RegisteredFunctionsTest {};

TEST_F(MathFunctionsTest, Results) {
    // Each row gives a function name, its argument vectors and the expected result vector. Names
    // match in any case ("plus", "Plus"). An empty argument reads as zero: Minus({}, {3}) is -3,
    // and IfElse({}, 1, 2) is 2. Comparisons and IfElse look only at the first element, so
    // Greater({3, 0}, {2, 9}) is 1 because 3 > 2. Plus and Minus keep the extra elements of the
    // longer argument: {1, 2} + {10} gives {11, 2}. Div and mod by zero give ±Inf, or 0 for a zero
    // dividend.
    const Call Cases[] = {
        {u"x", {}, {}},
        {u"plus", {{}, {1}}, {1}},
        {u"IfElse", {{0}, {1}, {2}}, {2}},
        {u"IfElse", {{0.5}, {1}, {2}}, {1}},
        {u"IfElse", {{-1}, {1}, {2}}, {1}},
        {u"IfElse", {{}, {1}, {2}}, {2}},
        {u"IfElse", {{0, 1}, {1}, {2}}, {2}},
        {u"IfElse", {{1}, {}, {2}}, {}},
        {u"IfElse", {{1}, {1, 2}, {3}}, {1, 2}},
        {u"Equal", {{2}, {2}}, {1}},
        {u"Equal", {{2}, {3}}, {0}},
        {u"Equal", {{1, 5}, {1, 7}}, {1}},
        {u"Equal", {{}, {-0.0L}}, {1}},
        {u"Less", {{1}, {2}}, {1}},
        {u"Less", {{2}, {2}}, {0}},
        {u"Less", {{-Inf}, {Inf}}, {1}},
        {u"Greater", {{1}, {2}}, {0}},
        {u"Greater", {{}, {-1}}, {1}},
        {u"Greater", {{3, 0}, {2, 9}}, {1}},
        {u"GreaterOrEqual", {{2}, {2}}, {1}},
        {u"GreaterOrEqual", {{1}, {2}}, {0}},
        {u"LessOrEqual", {{2}, {2}}, {1}},
        {u"LessOrEqual", {{3}, {2}}, {0}},
        {u"E", {}, {2.7182818284590452354L}},
        {u"C", {}, {299792458}},
        {u"neg", {{0}}, {-0.0L}},
        {u"neg", {{1, -2}}, {-1, 2}},
        {u"inv", {{4}}, {0.25}},
        {u"inv", {{}}, {Inf}},
        {u"Plus", {{1, 2}, {10}}, {11, 2}},
        {u"Minus", {{}, {3}}, {-3}},
        {u"Minus", {{1}, {1, 2, 3}}, {0, -2, -3}},
        {u"Mul", {{1, 2, 3}, {2, 3}}, {5, 10, 15}},
        {u"Div", {{10, 20}, {2, 3}}, {2, 4}},
        {u"Div", {{1}, {0}}, {Inf}},
        {u"Div", {{-1}, {0}}, {-Inf}},
        {u"Div", {{0}, {0}}, {0}},
        {u"mod", {{-7}, {3}}, {2}},
        {u"mod", {{3, -3, 0}, {0}}, {Inf, -Inf, 0}},
        {u"Power", {{2}, {-2}}, {0.25}},
        {u"power", {{0}, {0}}, {1}},
        {u"ln", {{1}}, {0}},
        {u"exp", {{0}}, {1}},
        {u"sqr", {{1, 2, 3}}, {1, 4, 9}},
        {u"sqrt", {{9}}, {3}},
        {u"trunc", {{-2.7L}}, {-2}},
        {u"floor", {{-2.5}}, {-3}},
        {u"round", {{2.5}}, {3}},
        {u"round", {{-2.5}}, {-3}},
        {u"ceil", {{2.1L}}, {3}},
        {u"frac", {{-2.5}}, {-0.5}},
        {u"abs", {{-1, -2}}, {1}},
        {u"not", {{0}}, {-1}},
        {u"not", {{5}}, {-6}},
        {u"inc", {{}}, {1}},
        {u"inc", {{1, 2}}, {2, 2}},
        {u"dec", {{5}}, {4}},
        {u"dec", {{1, 2}}, {0, 2}},
        {u"fact", {{5}}, {120}},
        {u"fact", {{0}}, {1}},
        {u"gamma", {{5}}, {24}},
    };
    // Every row goes through Check with Identical as the comparison.
    for (const Call& Row : Cases)
        Check(Row, Identical);
}

TEST_F(MathFunctionsTest, NonIntegerFactorialIsGamma) {
    // fact(0.5) follows gamma(x + 1), so it equals gamma(1.5) = sqrt(pi) / 2 ≈ 0.886.
    const TVector Result = CallFunction(u"fact", std::vector<TVector>{{0.5}});
    ASSERT_EQ(Result.size(), 1u);
    // The long result is cast to double before the comparison, so the 1e-15 tolerance is measured
    // at double precision.
    EXPECT_NEAR(static_cast<double>(Result[0]), std::sqrt(std::numbers::pi) / 2, 1e-15);
}

// x has a value only in an evaluation that is handed one, as the chart's are.
TEST_F(MathFunctionsTest, VariableXIsEmptyOutsideAnEvaluationThatHandsItIn) {
    // "X" is looked up in upper case here and still resolves, because names match in any case;
    // with no evaluation under way it yields an empty vector.
    EXPECT_TRUE(CallFunction(u"X", {}).empty());
    // IsVariable tells x apart from a fixed value such as pi, which also takes no arguments.
    EXPECT_TRUE(IsVariable(FindFunction(u"x", 0)));
    EXPECT_FALSE(IsVariable(FindFunction(u"pi", 0)));
}

// The console program turns an invalid-operation flag into an error, so NaN must
// compare quietly.
TEST_F(MathFunctionsTest, NaNComparesWithoutInvalidOperation) {
    // These rows fix the answers when NaN takes part. Equal, Less and LessOrEqual give 1,
    // including Equal(NaN, NaN). Greater and GreaterOrEqual give 0, whichever side holds the NaN.
    // IfElse treats a NaN condition as false.
    const Call Cases[] = {
        {u"Equal", {{NaN}, {1}}, {1}},
        {u"Equal", {{NaN}, {NaN}}, {1}},
        {u"Less", {{1}, {NaN}}, {1}},
        {u"LessOrEqual", {{NaN}, {1}}, {1}},
        {u"Greater", {{NaN}, {1}}, {0}},
        {u"Greater", {{1}, {NaN}}, {0}},
        {u"GreaterOrEqual", {{NaN}, {NaN}}, {0}},
        {u"IfElse", {{NaN}, {1}, {2}}, {2}},
    };
    for (const Call& Row : Cases) {
        SCOPED_TRACE(Describe(Row.Function, Row.Args));
        // Flags are cleared before each call, so an FE_INVALID set by an earlier row cannot be
        // blamed on this one.
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_TRUE(Identical(CallFunction(Row.Function, Row.Args), Row.Expected));
        // FE_INVALID is raised by a signalling comparison with NaN, so this checks that each
        // function compared quietly.
        EXPECT_FALSE(std::fetestexcept(FE_INVALID));
    }
}

} // namespace
