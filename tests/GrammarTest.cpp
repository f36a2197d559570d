// SPDX-License-Identifier: GPL-3.0-or-later
// The grammar's trees and messages, with a small fixed set of function names.
#include "uDParser.h"
#include "uUnicode.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Names as the registry would answer: -1 for any number of arguments. The grammar
// only hands the entries on, so they stand for the registry's without being any.
struct TTestEntry {
    std::u16string_view Name;
    int32_t Count;
};
// The order matters: KeepsTheEntryOfEachCall picks entries by index, [0] max, [3] pi and [4] plus.
// Names are lower case because TestFunctions lower-cases only the name being looked up.
constexpr TTestEntry TestEntries[] = {
    {u"max", -1}, {u"sin", 1}, {u"mod", 2}, {u"pi", 0}, {u"plus", 2}};

// An entry's address, cast to a TFunction pointer, gives each test entry a distinct pointer that
// the tests can compare.
const TFunction* Entry(const TTestEntry& E) {
    return reinterpret_cast<const TFunction*>(&E);
}

// Matching ignores case, since "MOD" finds mod. A count of -1 on either side accepts any count;
// otherwise the counts must be equal, so ("sin", 2) finds nothing. The first match in table order
// is returned.
const TFunction* TestFunctions(std::u16string_view Name, int32_t ArgCount) {
    for (const TTestEntry& E : TestEntries) {
        bool Same = Name.size() == E.Name.size();
        for (std::size_t I = 0; Same && I < Name.size(); ++I)
            Same = std::tolower(Name[I]) == E.Name[I];
        if (Same && (ArgCount == -1 || E.Count == -1 || E.Count == ArgCount))
            return Entry(E);
    }
    return nullptr;
}

// "Plus(1,Mul(2,3))", with "_" for an absent operand; the roots left over, if any,
// side by side.
std::string TreeText(const TExpression& Tree) {
    // Nodes come in postfix order: each operand pushes its text, and each call pops its ArgCount
    // arguments and pushes one combined string.
    std::vector<std::string> Pending;
    // Read advances Offset past the node it returns, so the loop ends at End().
    for (std::size_t Offset = 0; Offset < Tree.End();) {
        const TNode Node = Tree.Read(Offset);
        switch (Node.Kind()) {
        case TNodeKind::Number: {
            // std::to_string prints six decimals, so trailing zeros are trimmed and then a bare
            // dot: 0.500000 gives "0.5" and 255.000000 gives "255".
            std::string Text = std::to_string(static_cast<double>(Node.Number()));
            Text.erase(Text.find_last_not_of('0') + 1);
            if (Text.back() == '.')
                Text.pop_back();
            Pending.push_back(Text);
            break;
        }
        case TNodeKind::Absent:
            Pending.push_back("_");
            break;
        case TNodeKind::Call: {
            // The callee's stored name is printed as written, so "7 MOD 3" shows MOD.
            std::string Text(Tree.Callee(Node).Name.View());
            // The call's arguments are the last ArgCount strings on the stack, in source order.
            const auto First = Pending.end() - Node.ArgCount();
            for (auto Argument = First; Argument != Pending.end(); ++Argument)
                Text += (Argument == First ? "(" : ",") + *Argument;
            Pending.erase(First, Pending.end());
            // A call without arguments prints "()", as in "max()" and "pi()".
            Pending.push_back(Text + (Node.ArgCount() == 0 ? "()" : ")"));
            break;
        }
        }
    }
    std::string Text;
    for (const std::string& Root : Pending)
        Text += (Text.empty() ? "" : " ") + Root;
    // An empty tree prints "_", the same as a lone absent operand.
    return Text.empty() ? "_" : Text;
}

// Installs the test lookup, then reads the input before reading the expression; the cases depend
// on this order.
TExpression Read(TDParser& Parser) {
    Parser.FindFunction = TestFunctions;
    Parser.ReadInput();
    return Parser.ReadExpression();
}

struct TParsed {
    std::string Tree;
    std::string Messages;
};

// The parser lives only in the inner block, and its messages are turned into text after it is
// destroyed.
TParsed Parse(std::u16string_view Input) {
    TParserMessages Messages;
    TParsed Parsed;
    {
        TDParser Parser(Input);
        Parser.Messages = &Messages;
        Parsed.Tree = TreeText(Read(Parser));
    }
    Parsed.Messages = Utf16ToUtf8(Messages.ToString());
    return Parsed;
}

struct Case {
    std::u16string_view Input;
    std::string_view Tree;
    std::string_view Messages;
};

// Messages read "[Error] (line, start..end): text". Rows show that unary minus ranks below power
// ("-2^2"), that comparison and plus chain left to right ("1 < 2 + 3"), that "^" does not chain
// and "!" does not repeat, and that closing brackets need not match the opening kind. NIL reads as
// 0, and a two-argument name can stand between its operands ("7 mod 3") while a one-argument one
// cannot ("2 sin 3").
constexpr Case Cases[] = {
    {u"", "_", ""},
    {u"1+2*3", "Plus(1,Mul(2,3))", ""},
    {u"1-2-3", "Minus(Minus(1,2),3)", ""},
    {u"1 < 2 + 3", "Plus(Less(1,2),3)", ""},
    {u"-2^2", "Minus(_,Power(2,2))", ""},
    {u"2**3", "Power(2,3)", ""},
    {u"2*-3", "Minus(Mul(2,_),3)", "[Error] (1, 3..4): Expression expected but '-' found"},
    {u"2^-1", "Minus(Power(2,_),1)", "[Error] (1, 3..4): Expression expected but '-' found"},
    {u"2^3^2", "Power(2,3)", "[Error] (1, 4..5): Line too long, unused chars"},
    {u"3!", "fact(3)", ""},
    {u"3!!", "fact(3)", "[Error] (1, 3..4): Line too long, unused chars"},
    {u"\u00AC5", "not(5)", ""},
    {u"\u00AC\u00AC5!", "not(not(fact(5)))", ""},
    {u"1<=2", "LessOrEqual(1,2)", ""},
    {u"1>=2", "GreaterOrEqual(1,2)", ""},
    {u"1=2", "Equal(1,2)", ""},
    {u"1<>2", "Greater(Less(1,_),2)", "[Error] (1, 3..4): Expression expected but '>' found"},
    {u"(1+2]", "Plus(1,2)", ""},
    {u"{[(1)]}", "1", ""},
    {u"(1+2", "Plus(1,2)", "[Error] (1, 5..5): ')' expected but '' found"},
    {u"()", "_", "[Error] (1, 2..3): Expression expected but ')' found"},
    {u"max(1,2]", "max(1,2)", ""},
    {u"max(1 2)", "max(1,2)", ""},
    {u"max(,1)", "max(1)", ""},
    {u"max[1;2;3}", "max(1,2,3)", ""},
    {u"max", "max()", ""},
    {u"max(1", "max(1)", "[Error] (1, 6..6): '')', ',' or expression' expected but '' found"},
    {u"sin(1;2)", "sin(1,2)", "[Error] (1, 9..9): Illegal number of parameters (2)"},
    {u"sin", "sin()", "[Error] (1, 4..4): Illegal number of parameters (0)"},
    {u"pi()", "pi()", ""},
    {u"7 mod 3", "mod(7,3)", ""},
    {u"7 MOD 3", "MOD(7,3)", ""},
    {u"2 max 9 max 4", "max(max(2,9),4)", ""},
    {u"2 sin 3", "2", "[Error] (1, 3..6): Line too long, unused chars"},
    {u"foo+1", "Plus(_,1)", "[Error] (1, 1..4): Undeclared identifier 'foo'"},
    {u"NIL", "0", ""},
    {u"255+256*0.5", "Plus(255,Mul(256,0.5))", ""},
    {u"65535-65536+4294967295-4294967296", "Minus(Plus(Minus(65535,65536),4294967295),4294967296)",
     ""},
    {u"0+1+128-7.5/0.001", "Minus(Plus(Plus(0,1),128),Div(7.5,0.001))", ""},
    {u"nil+1", "Plus(0,1)", ""},
    {u"1 2", "1", "[Error] (1, 3..4): Line too long, unused chars"},
    {u"max(*)", "max(_)", "[Error] (1, 5..6): Expression expected but '*' found"},
    {u"abcdefghijklmnopqrstuvwxyz", "_",
     "[Error] (1, 1..27): Undeclared identifier 'abcdefghijklmnopqrstuvwxyz'"},
};

TEST(Grammar, BuildsTreesAndReportsProblems) {
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        TParsed Parsed = Parse(Row.Input);
        EXPECT_EQ(Parsed.Tree, Row.Tree);
        EXPECT_EQ(Parsed.Messages, Row.Messages);
    }
}

// A TFunctionName keeps only the first 15 characters: "GreaterOrEqualAndMore" becomes
// "GreaterOrEqualA".
TEST(Grammar, CutsLongFunctionNamesToFifteenCharacters) {
    TFunctionName Name;
    Name.Assign(u"GreaterOrEqualAndMore");
    EXPECT_EQ(Name.View(), "GreaterOrEqualA");
}

// Each call keeps the entry found when it was made; a count the name does not take finds none.
TEST(Grammar, KeepsTheEntryOfEachCall) {
    // Calls are met in postfix order: max, sin, the first plus, pi, the second plus. sin with two
    // arguments keeps a null entry because the lookup finds none for that count.
    TDParser Parser(u"max(1;2)+sin(1;2)+pi");
    const TExpression Tree = Read(Parser);
    std::vector<const TFunction*> Callees;
    for (std::size_t Offset = 0; Offset < Tree.End();)
        if (const TNode Node = Tree.Read(Offset); Node.Kind() == TNodeKind::Call)
            Callees.push_back(Tree.Callee(Node).Function);
    const TFunction* const Plus = Entry(TestEntries[4]);
    const std::vector<const TFunction*> Expected = {Entry(TestEntries[0]), nullptr, Plus,
                                                    Entry(TestEntries[3]), Plus};
    EXPECT_EQ(Callees, Expected);
}

struct StatisticsCase {
    std::u16string_view Input;
    int32_t NodeCount;
    int32_t MaxBracketDepth;
};

TEST(Grammar, CountsNodesAndBracketDepth) {
    // MaxBracketDepth counts a call's own bracket: "max(1;2)" reaches 1 and "max((1))+(2)" reaches
    // 2.
    constexpr StatisticsCase Rows[] = {
        {u"max(1;2)", 5, 1}, {u"((1))", 1, 2}, {u"1+2*3", 5, 0}, {u"max((1))+(2)", 5, 2}};
    for (const StatisticsCase& Row : Rows) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        TDParser Parser(Row.Input);
        const TExpression Tree = Read(Parser);
        EXPECT_EQ(Tree.NodeCount(), Row.NodeCount);
        EXPECT_EQ(Parser.MaxBracketDepth(), Row.MaxBracketDepth);
    }
    // A default-constructed expression holds no nodes.
    EXPECT_EQ(TExpression().NodeCount(), 0);
}

TEST(Grammar, ReadsLongChainsWithoutRecursion) {
    // A million left-nested "+1" terms give 1,000,000 numbers plus 999,999 Plus calls (2·Terms − 1
    // nodes) and a depth of Terms. Reading that far must not overflow the stack, and itEOI shows
    // the whole input was read.
    constexpr int Terms = 1'000'000;
    std::u16string Text = u"1";
    for (int I = 1; I < Terms; ++I)
        Text += u"+1";
    TDParser Parser(Text);
    const TExpression Tree = Read(Parser);
    EXPECT_EQ(Tree.NodeCount(), 2 * Terms - 1);
    EXPECT_EQ(Tree.Depth(), Terms);
    EXPECT_EQ(Parser.InputType, itEOI);
}

} // namespace
