// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation driver: message list and statistics per run, caught errors,
// regional separators, and inputs at the limits of length and nesting.
#include "TextForms.h"
#include "TreeSupport.h"
#include "uCalc.h"
#include "uDParser.h"
#include "uDriver.h"
#include "uFloatPolicy.h"
#include "uNamespace.h"
#include "uOutputFormat.h"
#include "uTree.h"
#include "uUnicode.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class Driver : public testing::Test {
protected:
    void SetUp() override { RegisterFunctions(); }

    // Keeps the calculation and its value, and gives its error.
    std::optional<std::string> Run(TParserText Text, TSeparators Separators = {}) {
        Settings.Separators = std::move(Separators);
        Last = Calculate(Text, Settings);
        Result = Last.Value;
        return Last.Error;
    }

    TCalculationSettings Settings;
    TCalculation Last;
    TVector Result;
};

TEST_F(Driver, StartsEachRunAfresh) {
    EXPECT_FALSE(Run(u"(1+2"));
    EXPECT_EQ(Result, TVector{3});
    EXPECT_EQ(Last.Messages.Count(), 1);
    EXPECT_EQ(Last.Figures.MaxBracketDepth, 1);

    EXPECT_FALSE(Run(u"4"));
    EXPECT_EQ(Result, TVector{4});
    EXPECT_EQ(Last.Messages.Count(), 0);
    EXPECT_EQ(Last.Figures.MaxBracketDepth, 0);
    EXPECT_EQ(Last.Figures.NodeCount, 1);
    EXPECT_EQ(Last.Figures.TreeDepth, 1);
    EXPECT_GT(Last.Figures.ElapsedTicks, 0);
}

// A text of bytes is the text of the same units: the same value, the same messages at
// the same columns, the same statistics.
TEST_F(Driver, ReadsBytesAsTheUnitsTheyStandFor) {
    const std::u16string Deep =
        std::u16string(100'000, u'(') + u"2" + std::u16string(100'000, u')');
    const std::u16string Texts[] = {
        u"1+2*3", u"sin(1)*sqrt(2)+max(1;2;3)", u"(1+", u"2\u00AC1", u"1 \u00FF 2", u"1e5000",
        Deep};
    for (const std::u16string& Text : Texts) {
        SCOPED_TRACE(Utf16ToUtf8(Text.substr(0, 30)));
        std::string Bytes;
        const std::vector<TParserText> Forms = TextForms(Text, Bytes);
        ASSERT_EQ(Forms.size(), 2u);
        std::string Seen[2];
        for (std::size_t I = 0; I < 2; ++I) {
            const std::optional<std::string> Error = Run(Forms[I]);
            Seen[I] = Error.value_or("") + " = " + Utf16ToUtf8(VectorToText(Result, {})) + " " +
                      Utf16ToUtf8(Last.Messages.ToString()) + " " +
                      std::to_string(Last.Figures.NodeCount) + " " +
                      std::to_string(Last.Figures.TreeDepth) + " " +
                      std::to_string(Last.Figures.MaxBracketDepth);
        }
        EXPECT_EQ(Seen[1], Seen[0]);
    }
}

TEST_F(Driver, CatchesEvaluationErrorsAndLeavesNoPartialValue) {
    EXPECT_EQ(Run(u"1+ln(0)"), "Floating point division by zero");
    EXPECT_TRUE(Result.empty());
    // Only a run that ended without an error has a time.
    EXPECT_EQ(Last.Figures.ElapsedTicks, 0);
    EXPECT_EQ(Last.Figures.NodeCount, 5);

    Settings.FloatPolicy = TFloatPolicy::Mask;
    EXPECT_FALSE(Run(u"1+ln(0)"));
    EXPECT_EQ(Result, TVector{-std::numeric_limits<long double>::infinity()});
}

// The angle unit and the float policy are the calculation's own: each run follows its
// settings, and the calculation keeps them for evaluating its expression again.
TEST_F(Driver, FollowsItsAngleUnitAndFloatPolicy) {
    const TOutput Console{otNumber, 10, diSD, nlEnglish, 0, ofIO};
    const struct {
        TGoniometricFormat Unit;
        TFloatPolicy Policy;
        std::u16string_view Input;
        std::u16string_view Expected;
        std::optional<std::string> Error;
    } Cases[] = {
        {gfDeg, TFloatPolicy::Raise, u"sin(90)+ArcCos(0)", u"91", {}},
        {gfRad, TFloatPolicy::Raise, u"sin(90)+ArcCos(0)", u"2.464792966842651367", {}},
        {gfGrad, TFloatPolicy::Mask, u"cos(200)+sqrt(0-1)", u"NAN", {}},
        {gfCycle, TFloatPolicy::Raise, u"cos(0.5)+sqrt(0-1)", u"",
         "Invalid floating point operation"},
    };
    for (const auto& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        Settings.AngleUnit = Row.Unit;
        Settings.FloatPolicy = Row.Policy;
        EXPECT_EQ(Run(Row.Input), Row.Error);
        EXPECT_EQ(VectorToText(Result, Console), Row.Expected);
        EXPECT_EQ(Last.Context.AngleUnit, Row.Unit);
        EXPECT_EQ(Last.Context.FloatPolicy, Row.Policy);
    }
}

TEST_F(Driver, ReadsNumbersWithRegionalSeparatorsOnRequest) {
    TRegionalSettings Czech;
    Czech.DecimalSeparator = u",";
    Czech.ThousandSeparator = u"\u00A0";
    Run(u"1 000,5", SeparatorsOf(Czech));
    EXPECT_EQ(Result, TVector{1000.5L});
    Run(u"1,5");
    EXPECT_EQ(Result, TVector{15});
}

// The numbers in messages are written with the settings of the run, not of an earlier one.
TEST_F(Driver, WritesCharacterCodesInMessagesWithTheGivenSettings) {
    const TRegionalSettings Spaced{.ThousandSeparator = u" ", .FirstGroupSize = 3};
    const struct {
        const TRegionalSettings* Regional;
        bool GroupDigits;
        std::u16string_view Code;
    } Cases[] = {
        {&Spaced, true, u"($2 0AC)"},
        {&Spaced, false, u"($20AC)"},
        {&PlainRegional(), true, u"($20AC)"},
    };
    for (const auto& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Code));
        Settings.Regional = Row.Regional;
        Settings.GroupDigits = Row.GroupDigits;
        Run(u"\u20AC");
        ASSERT_EQ(Last.Messages.Count(), 1);
        EXPECT_EQ(Last.Messages.Messages()[0].Text,
                  std::u16string(u"Illegal character in input file: '\u20AC' ") +
                      std::u16string(Row.Code));
    }
}

TEST_F(Driver, EvaluatesAFlatSumOfTenMillionTerms) {
    constexpr int Terms = 10'000'000;
    std::u16string Text;
    Text.reserve(2 * Terms);
    Text += u'1';
    for (int I = 1; I < Terms; ++I)
        Text += u"+1";
    EXPECT_FALSE(Run(Text));
    EXPECT_EQ(Result, TVector{Terms});
}

// Long texts, nested deeply enough to be read on the large-stack thread or not, give
// through the driver the outcome of reading the tree and evaluating it by hand.
TEST_F(Driver, EvaluatesLongTextsAsReadingFirstWould) {
    const auto Repeat = [](std::u16string_view Part, int Count) {
        std::u16string Text;
        for (int I = 0; I < Count; ++I)
            Text += Part;
        return Text;
    };
    const TOutput Console{otNumber, 10, diSD, nlEnglish, 0, ofIO};
    const std::u16string Many = Repeat(u"1+2*3-4/5+", 5000);
    const std::u16string Texts[] = {
        Many + u"1",
        Many + u"ln(0)+" + Many + u"1",
        u"exp(100000)-exp(100000)+" + Many + u"1",
        Many + u"(1+(2+sqrt(0-1)/0))",
        u"ln(0)+" + Repeat(u"(1+", 3000) + u"1" + Repeat(u")", 3000),
        Repeat(u"max(,1;2)+", 3000) + u"sin(1;2)",
        Many + u"*+" + Many,
        u"1 " + Many,
        Repeat(u"(", 3000) + u"1" + Repeat(u")", 3000),
        Repeat(u"\u00AC", 5000) + u"5",
    };
    for (const TFloatPolicy Policy : {TFloatPolicy::Raise, TFloatPolicy::Mask}) {
        Settings.FloatPolicy = Policy;
        for (const std::u16string& Text : Texts) {
            SCOPED_TRACE(Utf16ToUtf8(Text.substr(0, 40)));
            const TOutcome Expected = EvaluateOutcome(ReadTree(Text), Settings.Evaluation());
            const std::optional<std::string> Error = Run(Text);
            EXPECT_EQ(Error.value_or(""), Expected.Error);
            // NaN, under the masking policy, equals nothing: compared as text.
            EXPECT_EQ(VectorToText(Result, Console), VectorToText(Expected.Value, Console));
            EXPECT_EQ(Last.Figures.TreeDepth, Expected.Depth);
        }
    }
}

TEST_F(Driver, EvaluatesDeepNesting) {
    constexpr int Depth = 100'000;
    std::u16string Brackets = std::u16string(Depth, u'(') + u"1" + std::u16string(Depth, u')');
    EXPECT_FALSE(Run(Brackets));
    EXPECT_EQ(Result, TVector{1});
    EXPECT_EQ(Last.Figures.MaxBracketDepth, Depth);
    EXPECT_EQ(Last.Messages.Count(), 0);

    std::u16string Calls;
    for (int I = 0; I < Depth; ++I)
        Calls += u"abs(";
    Calls += u"-2" + std::u16string(Depth, u')');
    EXPECT_FALSE(Run(Calls));
    EXPECT_EQ(Result, TVector{2});
}

TEST_F(Driver, RefusesNestingBeyondTheLimitWithOneError) {
    std::u16string Text = std::u16string(MaxNestingDepth + 1, u'[') + u"1";
    EXPECT_EQ(Run(Text),
              "Expression nested more than " + std::to_string(MaxNestingDepth) + " levels deep");
    EXPECT_TRUE(Result.empty());
    EXPECT_EQ(Last.Messages.Count(), 0);

    EXPECT_FALSE(Run(u"2"));
    EXPECT_EQ(Result, TVector{2});
}

} // namespace
