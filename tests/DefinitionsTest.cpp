// SPDX-License-Identifier: GPL-3.0-or-later
// The user's definitions through the driver: what a text with definitions computes and
// reports, the stored definitions it looks names up in, and the limits of expansion.
#include "uCalc.h"
#include "uDriver.h"
#include "uEvaluate.h"
#include "uFloatPolicy.h"
#include "uNamespace.h"
#include "uStoredDefinitions.h"
#include "uUnicode.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const TOutput Console{otNumber, 10, diSD, nlEnglish, 0, ofIO};

class Definitions : public testing::Test {
protected:
    void SetUp() override { RegisterFunctions(); }

    // The result line and the message lines, as the console program writes them.
    std::string Run(std::u16string_view Text,
                    const std::shared_ptr<const TDefinitions>& Stored = nullptr) {
        Last = Calculate(Text, {.Definitions = Stored});
        std::string Out = Utf16ToUtf8(VectorToText(Last.Value, Console));
        for (const TParserMessage& Message : Last.Messages.Messages())
            Out += "\n" + Utf16ToUtf8(MessageToText(Message));
        return Out;
    }

    TCalculation Last;
};

struct TCase {
    std::u16string_view Text;
    std::string_view Out;
};

TEST_F(Definitions, ReadTextsOfDefinitionsAndAnExpression) {
    const TCase Cases[] = {
        {u"r := 3\nh := 10\nr*r*h", "90"},
        {u"r := 3\r\n\r\nr", "3"},
        {u"a := 2; b := a*3; a := 10; b", "6"},
        // A function sees the definitions visible where it is called.
        {u"f() := a; a := 1; g() := f()*10; a := 2; g()", "20"},
        {u"f(a) := a*b; b := 2; f(3) + f(4)", "14"},
        {u"sq(x) := x*x; cube(x) := sq(x)*x; cube(3)", "27"},
        {u"f(a) := g(a)+1; g(b) := b*10; f(2)", "21"},
        {u"area(w;h) := w*h; area(1+1; 2+1) area 2", "12"},
        {u"f(a;b) := a-b; 7 F 2 - 1", "4"},
        {u"z := 2; z(3)", "\n[Error] (1, 13..13): Illegal number of parameters (1)"},
        // Messages of a body come once, at their places in it, however often it is called.
        {u"f() := q; f()+f()", "\n[Error] (1, 8..9): Undeclared identifier 'q'"},
        {u"f() := 1+; f()*f()", "1\n[Error] (1, 10..11): Expression expected but ';' found"},
        // A definition ends where its expression ends; a ";" outside brackets stays an error.
        {u"1+2; 3", "3\n[Error] (1, 4..5): Line too long, unused chars"},
        {u"r := 2 r", "2"},
        {u"f := 2; 1 + f := 3", "3\n[Error] (1, 15..17): Line too long, unused chars"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Case.Text));
        EXPECT_EQ(Run(Case.Text), Case.Out);
        EXPECT_FALSE(Last.Error);
    }
}

// A value is computed once: both of its uses see the same draw.
TEST_F(Definitions, ComputeAValueOnce) {
    for (int I = 0; I < 20; ++I)
        EXPECT_EQ(Run(u"r := Random; r - r"), "0");
    EXPECT_EQ(Run(u"r := 1/3; r*3 = 1"), "1");
}

TEST_F(Definitions, HandBackWhatTheTextDefined) {
    Run(u"r := 2*3; area(w;h) := w*h  ;  pi := 4; r := r+1");
    ASSERT_EQ(Last.Definitions.size(), 3U);
    EXPECT_EQ(Last.Definitions[0].Text, u"r := 2*3");
    EXPECT_EQ(Last.Definitions[0].Value, 6.0L);
    EXPECT_EQ(Last.Definitions[1].Text, u"area(w;h) := w*h");
    EXPECT_TRUE(Last.Definitions[1].IsFunction);
    EXPECT_EQ(Last.Definitions[2].Text, u"r := r+1");
    EXPECT_EQ(Last.Definitions[2].Value, 7.0L);
    EXPECT_EQ(Utf16ToUtf8(VectorToText(Last.Value, Console)), "7");
}

// The chart evaluates the calculated expression again for every x: a function of the text
// gives there what its body written out gives.
TEST_F(Definitions, GiveTheChartTheBodyWrittenOut) {
    const TCalculation Defined = Calculate(u"sq(x) := x*x; f(a;b) := sq(a)+b; f(x; 2*x) - sq(3)");
    const TCalculation Written = Calculate(u"x*x + 2*x - 3*3");
    ASSERT_FALSE(Defined.Error);
    EXPECT_EQ(Defined.Expression.NodeTotal(), Written.Expression.NodeTotal());
    const TPreparedExpression A(Defined.Expression, Defined.Context),
        B(Written.Expression, Written.Context);
    for (const long double X : {-2.5L, 0.0L, 1.0L, 7.25L})
        EXPECT_EQ(A.Evaluate(X), B.Evaluate(X));
}

TEST_F(Definitions, StopExpandingBeyondTenMillionNodes) {
    std::u16string Text = u"f0() := 1;";
    for (int I = 1; I <= 30; ++I)
        Text += u"f" + Utf8ToUtf16(std::to_string(I)) + u"() := f" +
                Utf8ToUtf16(std::to_string(I - 1)) + u"()+f" + Utf8ToUtf16(std::to_string(I - 1)) +
                u"();";
    EXPECT_EQ(Run(Text + u"f20()"), "1048576");
    Run(Text + u"f30()");
    EXPECT_EQ(Last.Error, "Expression expands to more than 10,000,000 nodes");
    EXPECT_TRUE(Last.Value.empty());
    EXPECT_EQ(Last.Messages.Count(), 0);
    // A value's definition expands too.
    Run(Text + u"v := f30(); 1");
    EXPECT_EQ(Last.Error, "Expression expands to more than 10,000,000 nodes");
}

TEST_F(Definitions, KeepLongNamesWhole) {
    const std::u16string Long(63, u'n');
    const std::u16string Longer = Long + u"m";
    EXPECT_EQ(Run(Long + u" := 2; " + Longer + u"(a) := a*10; " + Longer + u"(" + Long + u")"),
              "20");
}

std::shared_ptr<const TDefinitions> Stored(const std::vector<TStoredDefinition>& Entries) {
    return LoadDefinitions(Entries);
}

TEST_F(Definitions, LookUpStoredDefinitionsAfterTheText) {
    const auto Store = Stored({{u"r", u"r := 1+2", u"3"},
                               {u"k", u"k := 10", u"10"},
                               {u"scale", u"scale(a) := a*k", u""},
                               {u"twice", u"twice(a) := scale(a)*2", u""}});
    const TCase Cases[] = {
        {u"r*2", "6"},
        {u"twice(1)", "20"},
        // The text's names shadow stored ones, but a stored function sees only stored ones.
        {u"k := 100; twice(1) + k", "120"},
        {u"scale := 5; scale", "5"},
        {u"R + SCALE(1)", "13"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Case.Text));
        EXPECT_EQ(Run(Case.Text, Store), Case.Out);
    }
    EXPECT_EQ(Run(u"1+2*3", Store), "7");
}

TEST_F(Definitions, SkipBadStoredEntries) {
    std::vector<std::size_t> Skipped;
    const auto Store =
        LoadDefinitions({{u"pi", u"pi := 3", u"3"},
                         {u"g", u"g() := h()+1", u""},
                         {u"h", u"h() := g()", u""},
                         {u"a", u"b := 2", u"2"},
                         {u"c", u"c := 2", u"two"},
                         {u"d", u"d(p;p) := p", u""},
                         {u"e", u"e := 2; 5", u"2"},
                         {u"f", u"f() := 1+", u""},
                         {u"1x", u"1x := 1", u"1"},
                         {u"big", u"big := " + std::u16string(MaxStoredTextLength, u'1'), u"1"},
                         {u"v", u"v := 1/3", StoredValueText(1.0L / 3)},
                         {u"n", u"n := Sum()", u""}},
                        [&](std::size_t Index, std::u16string_view) { Skipped.push_back(Index); });
    // One function of each cycle goes, once all are read.
    EXPECT_EQ(Skipped, (std::vector<std::size_t>{0, 3, 4, 5, 6, 7, 8, 9, 1}));
    EXPECT_EQ(Run(u"h() + v*3 + pi*0", Store), "1");
    EXPECT_EQ(Run(u"g", Store), "\n[Error] (1, 1..2): Undeclared identifier 'g'");
    EXPECT_EQ(Run(u"n", Store), "");
}

// A long chain of stored functions nests the reading deeper than the text shows.
TEST_F(Definitions, ExpandLongChainsOfStoredFunctions) {
    std::vector<TStoredDefinition> Entries{{u"c0", u"c0(a) := a+1", u""}};
    for (int I = 1; I < 5000; ++I) {
        const std::u16string Name = u"c" + Utf8ToUtf16(std::to_string(I));
        Entries.push_back(
            {Name, Name + u"(a) := c" + Utf8ToUtf16(std::to_string(I - 1)) + u"(a)", u""});
    }
    EXPECT_EQ(Run(u"c4999(1)", Stored(Entries)), "2");
}

TEST(StoredValues, GiveTheSameExtendedValueBack) {
    for (const long double Value :
         {1.0L / 3, -0.1L, 1e4932L, 5e-4950L, 0.0L, std::numeric_limits<long double>::infinity()}) {
        const auto Read = ReadStoredValue(StoredValueText(Value));
        ASSERT_TRUE(Read && *Read);
        EXPECT_EQ(**Read, Value);
    }
    EXPECT_EQ(StoredValueText(std::nullopt), u"");
    EXPECT_EQ(ReadStoredValue(u""),
              std::optional<std::optional<long double>>(std::optional<long double>()));
    EXPECT_FALSE(ReadStoredValue(u"1,5"));
    EXPECT_FALSE(ReadStoredValue(u"12abc"));
}

// Names set, replaced and removed in any order stay found, whatever their letter case, and
// removed ones do not, also where many share the table.
TEST(DefinitionTable, FindsWhatIsSetAndNotWhatIsRemoved) {
    for (const int Count : {3, 40, 700}) {
        TDefinitions Table;
        const auto Name = [](int I) { return u"n" + Utf8ToUtf16(std::to_string(I)); };
        const auto Made = [](std::u16string Name, std::u16string Text) {
            TDefinition Definition;
            Definition.Name = std::move(Name);
            Definition.Text = std::move(Text);
            return Definition;
        };
        for (int I = 0; I < Count; ++I)
            Table.Set(Made(Name(I), u"first"));
        for (int I = 0; I < Count; I += 3)
            Table.Set(Made(u"N" + Utf8ToUtf16(std::to_string(I)), u"again"));
        for (int I = 1; I < Count; I += 2)
            Table.Remove(u"N" + Utf8ToUtf16(std::to_string(I)));
        for (int I = 0; I < Count; ++I) {
            const TDefinition* Found = Table.Find(Name(I));
            if (I % 2 == 1) {
                EXPECT_EQ(Found, nullptr) << Count << " " << I;
            } else {
                ASSERT_NE(Found, nullptr) << Count << " " << I;
                EXPECT_EQ(Found->Text, I % 3 == 0 ? u"again" : u"first");
            }
        }
        EXPECT_EQ(Table.InOrder().size(), static_cast<std::size_t>((Count + 1) / 2));
        EXPECT_EQ(Table.Find(u"m0"), nullptr);
    }
}

} // namespace
