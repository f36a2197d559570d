// SPDX-License-Identifier: GPL-3.0-or-later
// Evaluation of trees built by the grammar, under both floating-point policies.
#include "TreeSupport.h"
#include "uDParser.h"
#include "uError.h"
#include "uEvaluate.h"
#include "uFloatPolicy.h"
#include "uMathFunctions.h"
#include "uNamespace.h"
#include "uUnicode.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

class Evaluate : public testing::Test {
protected:
    void SetUp() override { RegisterFunctions(); }

    // Depth is the depth the evaluation reached.
    TVector Run(std::u16string_view Input, const TVector& X = {}) {
        return EvaluateTree(ReadTree(Input), Context, Depth, X);
    }

    TEvaluationContext Context;
    int32_t Depth = 0;
};

struct Case {
    std::u16string_view Input;
    TVector Expected;
};

TEST_F(Evaluate, GivesTheValueOfEachTree) {
    const Case Cases[] = {
        {u"", {}},
        {u"1+2*3", {7}},
        {u"-(5)", {-5}},
        {u"foo+1", {1}},
        {u"sin(1;2)", {}},
        {u"IfElse(1;2;3)", {2}},
        {u"IfElse(0;1;2)", {2}},
        {u"-2^2", {-4}},
        {u"2*-3", {-3}},
        {u"2^-1", {0}},
        {u"7 mod 3", {1}},
        {u"x+1", {1}},
        {u"x", {}},
        {u"5!", {120}},
        {u"8-6/3*2+1", {5}},
        {u"1/0", {std::numeric_limits<long double>::infinity()}},
        {u"1-2/0", {-std::numeric_limits<long double>::infinity()}},
        {u"0/0", {0}},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        EXPECT_EQ(Run(Row.Input), Row.Expected);
    }
}

// Numbers beyond a byte and calls of many arguments take the longer forms of a node.
TEST_F(Evaluate, KeepsLargeNumbersAndCallsWhole) {
    EXPECT_EQ(Run(u"255+256+0.5-70000"), TVector{-69488.5L});
    // Either side of the whole numbers of 32 bits.
    EXPECT_EQ(Run(u"4294967295-4294967296*2+65536"), TVector{-4294901761.0L});
    std::u16string Many = u"max(";
    for (int I = 0; I < 300; ++I)
        Many += u"1;";
    EXPECT_EQ(Run(Many + u"300.5)"), TVector{300.5L});
    // Past the 64 spellings of "arcsin", every call gets a callee of its own: their
    // numbers outgrow a byte.
    std::u16string Spelled = u"0";
    for (int I = 0; I < 64; ++I) {
        std::u16string Name = u"arcsin";
        for (int Letter = 0; Letter < 6; ++Letter)
            if (I & (1 << Letter))
                Name[Letter] = static_cast<char16_t>(Name[Letter] - u'a' + u'A');
        Spelled += u"+" + Name + u"(0)";
    }
    for (int I = 0; I < 300; ++I)
        Spelled += u"+sqrt(4)";
    EXPECT_EQ(Run(Spelled), TVector{600});
}

TEST_F(Evaluate, MeasuresTheDepthOfTheTree) {
    Run(u"1+2*3");
    EXPECT_EQ(Depth, 3);
    Run(u"5");
    EXPECT_EQ(Depth, 1);
    Run(u"");
    EXPECT_EQ(Depth, 0);
}

TEST_F(Evaluate, RaisesFloatErrorsOnlyUnderTheRaisingPolicy) {
    struct PolicyCase {
        std::u16string_view Input;
        std::string_view Message;
        long double Masked;
    };
    const long double Infinity = std::numeric_limits<long double>::infinity();
    const PolicyCase Cases[] = {
        {u"ln(0)", "Floating point division by zero", -Infinity},
        {u"sqrt(0-1)", "Invalid floating point operation", std::nanl("")},
        {u"exp(100000)", "Floating point overflow", Infinity},
        {u"trunc(1e30)", "Invalid floating point operation",
         static_cast<long double>(std::numeric_limits<int64_t>::min())},
    };
    for (const PolicyCase& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        Context.FloatPolicy = TFloatPolicy::Raise;
        try {
            Run(Row.Input);
            ADD_FAILURE() << "no error";
        } catch (const EError& Error) {
            EXPECT_EQ(Error.what(), Row.Message);
        }

        Context.FloatPolicy = TFloatPolicy::Mask;
        TVector Value = Run(Row.Input);
        ASSERT_EQ(Value.size(), 1u);
        if (std::isnan(Row.Masked))
            EXPECT_TRUE(std::isnan(Value[0]));
        else
            EXPECT_EQ(Value[0], Row.Masked);
    }
}

// Later operations would raise other flags, or none; the first error is the one reported.
TEST_F(Evaluate, StopsAtTheFirstError) {
    struct ErrorCase {
        std::u16string_view Input;
        std::string_view Message;
        int32_t Depth;
    };
    const ErrorCase Cases[] = {
        {u"IfElse(ln(0); 1; 2)", "Floating point division by zero", 3},
        {u"ln(0) + sqrt(0-1)", "Floating point division by zero", 3},
        {u"exp(100000) - exp(100000)", "Floating point overflow", 3},
        {u"1 + (2 + (3 + sqrt(0-1) / 0))", "Invalid floating point operation", 7},
    };
    for (const ErrorCase& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        try {
            Run(Row.Input);
            ADD_FAILURE() << "no error";
        } catch (const EError& Error) {
            EXPECT_EQ(Error.what(), Row.Message);
        }
        EXPECT_EQ(Depth, Row.Depth);
    }
}

TEST_F(Evaluate, HandlesChainsAndNestingOfAnyDepth) {
    constexpr int Terms = 1'000'000;
    std::u16string Sum = u"1";
    for (int I = 1; I < Terms; ++I)
        Sum += u"+1";
    EXPECT_EQ(Run(Sum), TVector{Terms});
    EXPECT_EQ(Depth, Terms);

    // A right-leaning tree: every level keeps a value waiting.
    std::u16string Negations(2000, u'\u00AC');
    EXPECT_EQ(Run(Negations + u"5"), TVector{5});
}

// An expression is a value: reading another meanwhile leaves it as it was, and each
// evaluation reads the x of its moment, as the chart's drawing does.
TEST_F(Evaluate, KeepsEachExpressionApart) {
    const TExpression Line = ReadTree(u"2*x+1");
    const TExpression Max = ReadTree(u"max(1;x)");
    for (const long double X : {0.0L, 3.0L, -2.5L}) {
        SCOPED_TRACE(static_cast<double>(X));
        EXPECT_EQ(EvaluateTree(Line, Context, {X}), TVector{2 * X + 1});
        EXPECT_EQ(EvaluateTree(Max, Context, {X}), TVector{std::max(1.0L, X)});
    }
    // Without an x handed in, x is empty.
    EXPECT_EQ(EvaluateTree(Line, Context), VectorAdd(VectorMul({2}, {}), {1}));
}

// The bytes that make up each element: sign, exponent and significand, so that -0 and 0
// differ, and a NaN equals its copy.
std::string Bits(const TVector& Value) {
    std::string Bytes;
    for (const long double& Element : Value)
        Bytes.append(reinterpret_cast<const char*>(&Element), 10);
    return Bytes;
}

// The chart evaluates one prepared tree again and again, each time with one element for x:
// that gives what the tree evaluated the general way gives, and what the tree with x's number
// written in its place gives, bit for bit, however the operators meet numbers, x and the
// values of functions. Trees that are not read into steps (an argument left out, more nodes
// than are worth it) give the same through the general way.
TEST_F(Evaluate, PreparedGivesForXWhatItsNumberGives) {
    std::u16string Long = u"x";
    for (int Term = 0; Term < 300; ++Term)
        Long += u"+sin(x)/3";
    const std::u16string_view Expressions[] = {
        u"sin(x/20)*50+sqrt(abs(x))*3-x^2/1000+cos(x/7)*ln(abs(x)+1)-max(x;1;2)/3+"
        u"min(x;5)*2.5+exp(x/1000)-tan(x/100)+x*x*x/1e6",
        u"x/0-0/x+x*0",
        u"0-x*1+(2+x)",
        u"1-(2-(3-x))/(x+1)",
        u"x-x*x+x/x+1^x",
        u"IfElse(x;x+1;2)*x",
        u"-x+max(;x)",
        Long,
    };
    const struct {
        long double X;
        std::u16string_view Text;
    } Numbers[] = {{0, u"0"}, {2.5L, u"2.5"}, {-3, u"(0-3)"}, {1e6L, u"1000000"}};
    for (const std::u16string_view Expression : Expressions) {
        for (const TGoniometricFormat Unit : {gfRad, gfDeg}) {
            Context.AngleUnit = Unit;
            const TExpression Tree = ReadTree(Expression);
            const TPreparedExpression Prepared(Tree, Context);
            for (const auto& Number : Numbers) {
                // Each x that is no letter of a name.
                std::u16string Written;
                for (std::size_t I = 0; I < Expression.size(); ++I) {
                    const auto Letter = [&](std::size_t At) {
                        return At < Expression.size() && std::isalpha(Expression[At]);
                    };
                    if (Expression[I] == u'x' && !(I > 0 && Letter(I - 1)) && !Letter(I + 1))
                        Written += Number.Text;
                    else
                        Written += Expression[I];
                }
                SCOPED_TRACE(Utf16ToUtf8(Written.substr(0, 80)));
                const std::string Expected = Bits(Run(Written));
                int32_t TreeDepth = 0;
                EXPECT_EQ(Bits(EvaluateTree(Tree, Context, TreeDepth, {Number.X})), Expected);
                for (int Time = 0; Time < 2; ++Time) {
                    EXPECT_EQ(Bits(Prepared.Evaluate(Number.X, Depth)), Expected);
                    EXPECT_EQ(Depth, TreeDepth);
                }
            }
        }
    }
}

// Trees prepared side by side and evaluated in turn, or differing in a number or a function
// only, each give their own value.
TEST_F(Evaluate, PreparedTreesKeepTheirOwnValues) {
    const long double X = 0.5L;
    const Case Cases[] = {
        {u"sin(x)+1", {std::sin(X) + 1}},
        {u"cos(x)+1", {std::cos(X) + 1}},
        {u"x+1", {X + 1}},
        {u"x+2", {X + 2}},
        {u"x*3", {X * 3}},
        {u"", {}},
    };
    std::vector<TExpression> Trees;
    for (const Case& Row : Cases)
        Trees.push_back(ReadTree(Row.Input));
    std::vector<TPreparedExpression> Prepared;
    for (const TExpression& Tree : Trees)
        Prepared.emplace_back(Tree, Context);
    for (int Time = 0; Time < 2; ++Time) {
        for (std::size_t I = 0; I < std::size(Cases); ++I) {
            SCOPED_TRACE(Utf16ToUtf8(Cases[I].Input));
            EXPECT_EQ(Prepared[I].Evaluate(X), Cases[I].Expected);
        }
    }
}

// A float error met with an x of one element is reported as the general way reports it: the
// first that occurs, at its depth, every time.
TEST_F(Evaluate, PreparedReportsTheFirstError) {
    const TExpression Tree = ReadTree(u"2 * (1 + ln(x)) + sqrt(x - 1)");
    const TPreparedExpression Prepared(Tree, Context);
    for (int Time = 0; Time < 2; ++Time) {
        try {
            Prepared.Evaluate(0, Depth);
            ADD_FAILURE() << "no error";
        } catch (const EError& Error) {
            EXPECT_STREQ(Error.what(), "Floating point division by zero");
        }
        EXPECT_EQ(Depth, 5);
        int32_t TreeDepth = 0;
        EXPECT_EQ(Prepared.Evaluate(4, Depth), EvaluateTree(Tree, Context, TreeDepth, {4}));
        EXPECT_EQ(Depth, TreeDepth);
    }
}

// Values of one element take the short way, others the vectors' way: an x of two elements
// met anywhere in a tree gives what the vector operations give.
TEST_F(Evaluate, GivesVectorValuesWhereXHoldsSeveralElements) {
    const TVector X = {1, 2};
    const TVector Three = {3};
    const TVector Four = {4};
    const Case Cases[] = {
        {u"x", X},
        {u"x+1", VectorAdd(X, {1})},
        {u"-x", VectorSub({}, X)},
        {u"1+2+x*3", VectorAdd(VectorAdd({1}, {2}), VectorMul(X, Three))},
        {u"max(x;4)+sin(x)", VectorAdd(Four, NumToVector(std::sin(1.0L)))},
        {u"3*x", VectorMul(Three, X)},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        EXPECT_EQ(Run(Row.Input, X), Row.Expected);
    }
}

// One tree evaluated under two contexts in turn, prepared or not: each evaluation gives
// what its own context asks for, whatever the other asked for meanwhile.
TEST_F(Evaluate, EachEvaluationReadsItsOwnContext) {
    const TExpression Tree = ReadTree(u"sin(x)+ArcSin(1)+sqrt(0-x)");
    const TEvaluationContext Degrees{.AngleUnit = gfDeg, .FloatPolicy = TFloatPolicy::Mask};
    const TEvaluationContext Radians{.AngleUnit = gfRad, .FloatPolicy = TFloatPolicy::Raise};
    const TPreparedExpression InDegrees(Tree, Degrees);
    const TPreparedExpression InRadians(Tree, Radians);
    const long double Pi = std::numbers::pi_v<long double>;
    for (int Time = 0; Time < 2; ++Time) {
        EXPECT_NEAR(static_cast<double>(EvaluateTree(Tree, Degrees, {-90})[0]),
                    static_cast<double>(-1 + 90 + std::sqrt(90.0L)), 1e-12);
        EXPECT_EQ(InRadians.Evaluate(-Pi / 2), EvaluateTree(Tree, Radians, {-Pi / 2}));
        EXPECT_EQ(InDegrees.Evaluate(-90), EvaluateTree(Tree, Degrees, {-90}));
        // Only the masking context lets the root of a negative number through.
        EXPECT_TRUE(std::isnan(InDegrees.Evaluate(90)[0]));
        EXPECT_THROW(InRadians.Evaluate(1), EError);
    }
}

} // namespace
