#include "FunctionTestSupport.h"
#include "uMathFunctions.h"
#include "uNamespace.h"
#include "uUnicode.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

class MathFunctionsTest : public RegisteredFunctionsTest {
protected:
    void TearDown() override { VariableX.clear(); }
};

TEST_F(MathFunctionsTest, Results) {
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
    for (const Call& Row : Cases)
        Check(Row, Identical);
}

TEST_F(MathFunctionsTest, NonIntegerFactorialIsGamma) {
    const TVector Result = CallFunction(u"fact", std::vector<TVector>{{0.5}});
    ASSERT_EQ(Result.size(), 1u);
    EXPECT_NEAR(static_cast<double>(Result[0]), std::sqrt(std::numbers::pi) / 2, 1e-15);
}

TEST_F(MathFunctionsTest, VariableXReadsTheValueTheChartStored) {
    VariableX = {0.25};
    EXPECT_TRUE(Identical(CallFunction(u"X", {}), {0.25}));
    EXPECT_TRUE(Identical(CallFunction(u"plus", std::vector<TVector>{CallFunction(u"x", {}), {1}}),
                          {1.25}));
}

// The console program turns an invalid-operation flag into an error, so NaN must
// compare quietly.
TEST_F(MathFunctionsTest, NaNComparesWithoutInvalidOperation) {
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
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_TRUE(Identical(CallFunction(Row.Function, Row.Args), Row.Expected));
        EXPECT_FALSE(std::fetestexcept(FE_INVALID));
    }
}

struct Entry {
    std::u16string_view Name;
    std::u16string_view Group;
    int32_t ArgCount;
    std::u16string_view Text; // the description before its link
    bool Link;
};

constexpr Entry Library[] = {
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
};

std::u16string_view LinkOf(std::u16string_view Name) {
    const TFunction* Function = FindFunction(Name, -1);
    if (Function == nullptr)
        return {};
    const std::u16string_view Description = Function->Description;
    const std::size_t Blank = Description.rfind(u' ');
    return Blank == std::u16string_view::npos ? Description : Description.substr(Blank + 1);
}

TEST_F(MathFunctionsTest, EntriesCarryTheirGroupCountAndDescription) {
    for (const Entry& Row : Library) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Name));
        const TFunction* Function = FindFunction(Row.Name, -1);
        ASSERT_NE(Function, nullptr);
        EXPECT_EQ(Function->Name, Row.Name);
        EXPECT_EQ(Function->Group, Row.Group);
        EXPECT_EQ(Function->ArgCount, Row.ArgCount);
        if (!Row.Link) {
            EXPECT_EQ(Function->Description, Row.Text);
            continue;
        }
        const std::u16string_view Link = LinkOf(Row.Name);
        EXPECT_TRUE(Link.starts_with(u"https://")) << Utf16ToUtf8(Function->Description);
        const std::u16string Expected =
            Row.Text.empty() ? std::u16string(Link)
                             : std::u16string(Row.Text) + u" " + std::u16string(Link);
        EXPECT_EQ(Utf16ToUtf8(Function->Description), Utf16ToUtf8(Expected));
    }
}

TEST_F(MathFunctionsTest, OnlyTheComparisonsShareLinks) {
    EXPECT_EQ(LinkOf(u"Equal"), LinkOf(u"IfElse"));
    for (const std::u16string_view Name : {u"Less", u"GreaterOrEqual", u"LessOrEqual"})
        EXPECT_EQ(LinkOf(Name), LinkOf(u"Greater")) << Utf16ToUtf8(Name);
    std::set<std::u16string_view> Links;
    for (const Entry& Row : Library)
        if (Row.Link)
            Links.insert(LinkOf(Row.Name));
    // 32 links, of which Equal and three of the inequalities repeat another.
    EXPECT_EQ(Links.size(), 28u);
}

TEST_F(MathFunctionsTest, ListingInSlotOrder) {
    const std::vector<std::string> Expected = {
        "C",      "E",           "x",     "sqr",    "inc",  "inv",   "plus",  "power",
        "ln",     "LessOrEqual", "abs",   "sqrt",   "log",  "minus", "round", "GreaterOrEqual",
        "mod",    "mul",         "neg",   "trunc",  "frac", "not",   "dec",   "div",
        "ceil",   "exp",         "Equal", "IfElse", "Less", "gamma", "floor", "fact",
        "Greater"};
    std::set<std::u16string_view> Names;
    for (const Entry& Row : Library)
        Names.insert(Row.Name);
    std::vector<std::string> Listed;
    for (const uint32_t Index : FunctionTable().GetUsedKeyIndexes()) {
        const auto* Function =
            static_cast<const TFunction*>(FunctionTable().Get(static_cast<int32_t>(Index)));
        ASSERT_NE(Function, nullptr);
        if (Names.contains(Function->Name))
            Listed.push_back(Utf16ToUtf8(Function->Name));
    }
    EXPECT_EQ(Listed, Expected);
}

} // namespace
