// SPDX-License-Identifier: GPL-3.0-or-later
#include "uNamespace.h"
#include "uUnicode.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

const TFunction& EntryAt(uint32_t Slot) {
    // Casts the slot's stored value to TFunction. Slot must be one reported as used.
    return *static_cast<const TFunction*>(FunctionTable().Get(static_cast<int32_t>(Slot)));
}

std::vector<std::string> ListedNames() {
    std::vector<std::string> Names;
    // Names come in the order GetUsedKeyIndexes gives, which the first test shows to be ascending
    // slot order.
    for (const uint32_t Slot : FunctionTable().GetUsedKeyIndexes())
        Names.push_back(Utf16ToUtf8(EntryAt(Slot).Name));
    return Names;
}

class FunctionListTest : public ::testing::Test {
protected:
    // Registration runs once for the whole suite, and every test reads the same table.
    static void SetUpTestSuite() { RegisterFunctions(); }
};

TEST_F(FunctionListTest, AscendingSlotOrder) {
    // This order follows the slots, not registration or the alphabet. Changing the hash, the
    // capacity or any name changes it.
    const std::vector<std::string> Expected = {"C",
                                               "E",
                                               "x",
                                               "shl",
                                               "shr",
                                               "Sin",
                                               "ArcElo",
                                               "sqr",
                                               "Sum",
                                               "EloPerfo",
                                               "Tan",
                                               "inc",
                                               "ArcSinh",
                                               "inv",
                                               "EloC",
                                               "ArcCosh",
                                               "plus",
                                               "dx",
                                               "ex",
                                               "power",
                                               "ln",
                                               "or",
                                               "PI",
                                               "ArcTanh",
                                               "LessOrEqual",
                                               "abs",
                                               "sqrt",
                                               "ArcSin",
                                               "true",
                                               "and",
                                               "Gravity",
                                               "Avg",
                                               "log",
                                               "AvgG",
                                               "AvgH",
                                               "minus",
                                               "Max",
                                               "round",
                                               "GreaterOrEqual",
                                               "Min",
                                               "mod",
                                               "mul",
                                               "xor",
                                               "Cos",
                                               "neg",
                                               "trunc",
                                               "frac",
                                               "Sinh",
                                               "nor",
                                               "not",
                                               "xnor",
                                               "Cosh",
                                               "dec",
                                               "div",
                                               "Random",
                                               "Count",
                                               "false",
                                               "ceil",
                                               "VarianceCoef",
                                               "Elo",
                                               "Tanh",
                                               "Skew",
                                               "exp",
                                               "Equal",
                                               "IfElse",
                                               "Less",
                                               "ArcCos",
                                               "gamma",
                                               "floor",
                                               "fact",
                                               "EloDif",
                                               "Greater",
                                               "Variance0"};
    // Guards the length of the literal itself before it is compared.
    ASSERT_EQ(Expected.size(), 73u);
    EXPECT_EQ(ListedNames(), Expected);
    // Count must agree with the number of listed slots.
    EXPECT_EQ(FunctionTable().Count(), 73);
}

TEST_F(FunctionListTest, EveryNameHasItsOwnSlot) {
    std::set<uint32_t> Slots;
    for (const uint32_t Slot : FunctionTable().GetUsedKeyIndexes()) {
        const TFunction& Entry = EntryAt(Slot);
        SCOPED_TRACE(Utf16ToUtf8(Entry.Name));
        // Each entry sits in its home slot, hash modulo capacity. So no entry was moved by a
        // collision, and the 73 slots are all different.
        EXPECT_EQ(FunctionNameHash(Entry.Name) % FunctionTableCapacity, Slot);
        Slots.insert(Slot);
    }
    EXPECT_EQ(Slots.size(), 73u);
}

struct Entry {
    // Name is the lookup key; Group and ArgCount must match the registered function exactly.
    std::u16string_view Name;
    std::u16string_view Group;
    int32_t ArgCount;
    std::u16string_view Text; // the description before its link
    // False for entries whose description is Text alone: x, VarianceCoef and EloC.
    bool Linked;
};

// Group, argument count and description text of every entry, in registration order.
const Entry Entries[] = {
    {u"x", u"Variable", 0, u"Variable X.", false},
    {u"IfElse", u"Conditional Tests", 3, u"", true},
    {u"Equal", u"Arithmetic", 2, u"", true},
    {u"Greater", u"Arithmetic", 2, u"", true},
    {u"Less", u"Arithmetic", 2, u"", true},
    {u"GreaterOrEqual", u"Arithmetic", 2, u"", true},
    {u"LessOrEqual", u"Arithmetic", 2, u"", true},
    {u"E", u"Arithmetic", 0, u"", true},
    {u"C", u"Physics", 0, u"", true},
    {u"neg", u"Arithmetic", 1, u"", true},
    {u"inv", u"Arithmetic", 1, u"", true},
    {u"plus", u"Arithmetic", 2, u"", true},
    {u"minus", u"Arithmetic", 2, u"", true},
    {u"mul", u"Arithmetic", 2, u"", true},
    {u"div", u"Arithmetic", 2, u"(Dividend;Divisor)", true},
    {u"mod", u"Arithmetic", 2, u"(Dividend;Divisor)", true},
    {u"power", u"Arithmetic", 2, u"(Base;Exponent)", true},
    {u"log", u"Arithmetic", 2, u"(Base;Exponent)", true},
    {u"ln", u"Arithmetic", 1, u"", true},
    {u"sqr", u"Arithmetic", 1, u"", true},
    {u"sqrt", u"Arithmetic", 1, u"", true},
    {u"trunc", u"Arithmetic", 1, u"", true},
    {u"floor", u"Arithmetic", 1, u"", true},
    {u"round", u"Arithmetic", 1, u"", true},
    {u"ceil", u"Arithmetic", 1, u"", true},
    {u"frac", u"Arithmetic", 1, u"", true},
    {u"abs", u"Arithmetic", 1, u"", true},
    {u"not", u"Arithmetic", 1, u"", true},
    {u"inc", u"Arithmetic", 1, u"", true},
    {u"dec", u"Arithmetic", 1, u"", true},
    {u"exp", u"Arithmetic", 1, u"", true},
    {u"fact", u"Arithmetic", 1, u"", true},
    {u"gamma", u"Arithmetic", 1, u"", true},
    {u"false", u"Logic", 0, u"", true},
    {u"true", u"Logic", 0, u"", true},
    {u"shl", u"Logic", -1, u"", true},
    {u"shr", u"Logic", -1, u"", true},
    {u"and", u"Logic", -1, u"", true},
    {u"or", u"Logic", -1, u"", true},
    {u"nor", u"Logic", -1, u"", true},
    {u"xor", u"Logic", -1, u"", true},
    {u"xnor", u"Logic", -1, u"", true},
    {u"PI", u"Goniometric", 0, u"", true},
    {u"Sin", u"Goniometric", 1, u"", true},
    {u"Cos", u"Goniometric", 1, u"", true},
    {u"Tan", u"Goniometric", 1, u"", true},
    {u"ArcSin", u"Goniometric", 1, u"", true},
    {u"ArcCos", u"Goniometric", 1, u"", true},
    {u"Sinh", u"Goniometric", 1, u"", true},
    {u"Cosh", u"Goniometric", 1, u"", true},
    {u"Tanh", u"Goniometric", 1, u"", true},
    {u"ArcSinh", u"Goniometric", 1, u"", true},
    {u"ArcCosh", u"Goniometric", 1, u"", true},
    {u"ArcTanh", u"Goniometric", 1, u"", true},
    {u"Avg", u"Statistics", -1, u"", true},
    {u"AvgG", u"Statistics", -1, u"", true},
    {u"AvgH", u"Statistics", -1, u"", true},
    {u"Count", u"Statistics", -1, u"", true},
    {u"Min", u"Statistics", -1, u"", true},
    {u"Max", u"Statistics", -1, u"", true},
    {u"Skew", u"Statistics", -1, u"", true},
    {u"Sum", u"Statistics", -1, u"", true},
    {u"dx", u"Statistics", -1, u"", true},
    {u"Variance0", u"Statistics", -1, u"", true},
    {u"ex", u"Statistics", -1, u"", true},
    {u"VarianceCoef", u"Statistics", -1, u"", false},
    {u"Random", u"Statistics", -1, u"", true},
    {u"Gravity", u"Physics", -1, u"", true},
    {u"Elo", u"Chess", -1, u"Probably Elo difference for result <0..1>.", true},
    {u"ArcElo", u"Chess", -1, u"Probably result <0..1> for Elo difference.", true},
    {u"EloC", u"Chess", -1,
     u"([Coef.]; Your elo; 1st opponent elo; 1st opponent result; 2nd opponent elo; 2nd opponent "
     u"result...)",
     false},
    {u"EloDif", u"Chess", -1,
     u"Return elo difference (Coef.; Your elo; 1st opponent elo; 1st opponent result; 2nd "
     u"opponent elo; 2nd opponent result...)",
     true},
    {u"EloPerfo", u"Chess", -1,
     u"Return Elo performance (Your elo; 1st opponent elo; 1st opponent result; 2nd opponent "
     u"elo; 2nd opponent result...)",
     true},
};

// What follows the text and one blank: the link. Nothing when the text is not there.
std::u16string_view LinkOf(std::u16string_view Description, std::u16string_view Text) {
    // With no text, the whole description is the link. With Text "(Base;Exponent)", the
    // description "(Base;Exponent) L" gives "L", while "(Base;Exponent)L" gives an empty view.
    if (Text.empty())
        return Description;
    // substr(0, 1) stays in range when the description is exactly Text, and that case also yields
    // an empty view.
    if (!Description.starts_with(Text) || Description.substr(Text.size()).substr(0, 1) != u" ")
        return {};
    return Description.substr(Text.size() + 1);
}

TEST_F(FunctionListTest, EntriesAndDescriptions) {
    ASSERT_EQ(std::size(Entries), 73u);
    for (const Entry& Row : Entries) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Name));
        // Looked up by name with -1 as the second argument. The name must come back unchanged.
        const TFunction* Function = FindFunction(Row.Name, -1);
        ASSERT_NE(Function, nullptr);
        // Compared as UTF-8 so that a failure prints readable text.
        EXPECT_EQ(Utf16ToUtf8(Function->Name), Utf16ToUtf8(Row.Name));
        EXPECT_EQ(Utf16ToUtf8(Function->Group), Utf16ToUtf8(Row.Group));
        EXPECT_EQ(Function->ArgCount, Row.ArgCount);
        const std::u16string_view Description = Function->Description;
        if (!Row.Linked) {
            EXPECT_EQ(Utf16ToUtf8(Description), Utf16ToUtf8(Row.Text));
            continue;
        }
        const std::u16string_view Link = LinkOf(Description, Row.Text);
        EXPECT_TRUE(Link.starts_with(u"https://") && Link.size() > 8 &&
                    Link.find(u' ') == std::u16string_view::npos)
            << Utf16ToUtf8(Description);
    }
}

// Links are shared only by these entries; every other entry has a link of its own.
TEST_F(FunctionListTest, SharedLinks) {
    // Each link maps to the names that use it. Unlinked entries are skipped, and the null check
    // keeps a missing function from crashing this test.
    std::map<std::u16string, std::set<std::string>> NamesByLink;
    for (const Entry& Row : Entries) {
        const TFunction* Function = FindFunction(Row.Name, -1);
        if (Row.Linked && Function != nullptr)
            NamesByLink[std::u16string(LinkOf(Function->Description, Row.Text))].insert(
                Utf16ToUtf8(Row.Name));
    }
    std::set<std::set<std::string>> Shared;
    // Only links used by two or more names are kept. Sets of sets make the comparison ignore
    // order.
    for (const auto& [Link, Names] : NamesByLink)
        if (Names.size() > 1)
            Shared.insert(Names);
    const std::set<std::set<std::string>> Expected = {
        {"IfElse", "Equal"},
        {"Greater", "Less", "GreaterOrEqual", "LessOrEqual"},
        {"shl", "shr"},
        {"Elo", "ArcElo", "EloDif", "EloPerfo"},
    };
    EXPECT_EQ(Shared, Expected);
}

} // namespace
