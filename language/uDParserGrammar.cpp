// SPDX-License-Identifier: GPL-3.0-or-later
// The expression grammar: recursive descent over the lexer's tokens. Every
// operator shares one precedence level with its siblings and chains are read in
// loops, so only nesting (groups, "¬", argument lists) recurses.
#include "uDParser.h"
#include "uLargeStack.h"
#include "uOutputFormat.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

bool IsClosing(TInput Input) {
    return Input == itRightParenthesis || Input == itRightSquareBracket ||
           Input == itRightCurlyBracket;
}

bool IsOpening(TInput Input) {
    return Input == itLeftParenthesis || Input == itLeftSquareBracket ||
           Input == itLeftCurlyBracket;
}

bool StartsOperand(TInput Input) {
    return Input == itIdent || Input == itInteger || IsOpening(Input) || Input == itNotSign;
}

bool IsNil(std::u16string_view Name) {
    return Name.size() == 3 && (Name[0] == u'N' || Name[0] == u'n') &&
           (Name[1] == u'I' || Name[1] == u'i') && (Name[2] == u'L' || Name[2] == u'l');
}

// The operators' function names, ready to store in a node.
enum TOperator {
    opPlus,
    opMinus,
    opEqual,
    opLess,
    opLessOrEqual,
    opGreater,
    opGreaterOrEqual,
    opMul,
    opDiv,
    opPower,
    opFact,
    opNot,
    OperatorCount
};
constexpr TFunctionName OperatorNames[OperatorCount] = {
    {"Plus"},           {"Minus"}, {"Equal"}, {"Less"},  {"LessOrEqual"}, {"Greater"},
    {"GreaterOrEqual"}, {"Mul"},   {"Div"},   {"Power"}, {"fact"},        {"not"}};

constexpr uint32_t OperatorArgCount(int Operator) {
    return Operator == opFact || Operator == opNot ? 1 : 2;
}

// A text that opens at most this many levels at once is read on the calling thread:
// its nesting needs well under a megabyte of stack.
constexpr int32_t OrdinaryStackNesting = 1000;
constexpr std::size_t ParserStackSize = std::size_t{1} << 30;

// How many levels the text opens in all, which bounds how many it opens at once: a count
// with no branch per unit, so that the text of a long chain passes quickly.
template <typename TUnits>
std::size_t Openings(TUnits Text) {
    return static_cast<std::size_t>(std::count_if(Text.begin(), Text.end(), [](char16_t C) {
        return (C == u'(') | (C == u'[') | (C == u'{') | (C == u'\u00AC');
    }));
}

// The most levels the text may open at once: brackets open at one time plus every
// "¬". Brackets in strings and comments count too, which only errs on the safe side.
template <typename TUnits>
int32_t NestingBound(TUnits Text) {
    int32_t Open = 0;
    int32_t Deepest = 0;
    int32_t Negations = 0;
    // Without a branch per unit: brackets of calls alternate too often to be predicted.
    for (const char16_t C : Text) {
        Open += (C == u'(') | (C == u'[') | (C == u'{');
        Open -= ((C == u')') | (C == u']') | (C == u'}')) & (Open > 0);
        Deepest = std::max(Deepest, Open);
        Negations += C == u'\u00AC';
    }
    return Deepest + Negations;
}

} // namespace

const TFunction* TDParser::Find(std::u16string_view Name, int32_t ArgCount) {
    if (FindFunction == nullptr)
        return nullptr;
    for (const TFound& Found : FFound)
        if (Found.ArgCount == ArgCount && Found.Name == Name)
            return Found.Function;
    TFound& Found = FFound[FFoundNext++ % FFound.size()];
    Found.Name.assign(Name);
    Found.ArgCount = ArgCount;
    Found.Function = FindFunction(Name, ArgCount);
    return Found.Function;
}

// The operators' entries are found once per lexer, on the first operator, and their
// callees once per expression.
void TDParser::AddOperator(int Operator) {
    static_assert(std::size(decltype(FOperators){}) == OperatorCount);
    if (!FOperatorsFound) {
        for (int I = 0; I < OperatorCount; ++I) {
            const std::string_view Name = OperatorNames[I].View();
            const std::u16string Wide(Name.begin(), Name.end());
            FOperators[I] = Find(Wide, static_cast<int32_t>(OperatorArgCount(I)));
        }
        FOperatorsFound = true;
    }
    uint32_t& Callee = FOperatorCallees[Operator];
    if (Callee == UINT32_MAX)
        Callee = FExpression.CalleeIndex(OperatorNames[Operator], FOperators[Operator]);
    FExpression.AddCall(Callee, OperatorArgCount(Operator));
}

void TDParser::Report(int Code, std::initializer_list<std::u16string_view> Params) {
    if (!FTooDeep)
        AddMes(Code, Params);
}

// Too deep a nesting ends the reading: the rest of the text is skipped, so every
// open level returns at once, and the caller reports one error for the whole text.
bool TDParser::EnterNesting() {
    if (FNesting >= MaxNestingDepth) {
        FTooDeep = true;
        FBufferIndex = FText.size();
        InputType = itEOI;
        Id.clear();
        return false;
    }
    ++FNesting;
    return true;
}

std::u16string NestingTooDeepText() {
    return u"Expression nested more than " + IntegerToText(MaxNestingDepth, ofIO) + u" levels deep";
}

TExpression TDParser::ReadExpression() {
    FExpression = {};
    std::fill(std::begin(FOperatorCallees), std::end(FOperatorCallees), UINT32_MAX);
    const std::size_t Start = std::min(FBufferIndex, FText.size());
    // A text rarely makes more than 3 bytes of nodes per unit; more comes on demand,
    // and memory reserved but never written costs nothing.
    FExpression.Reserve(3 * (FText.size() - Start) + 16);
    const bool Shallow = FText.Visit(Start, [](auto Rest) {
        return Openings(Rest) <= OrdinaryStackNesting || NestingBound(Rest) <= OrdinaryStackNesting;
    });
    if (Shallow)
        NodeE(false);
    else
        RunWithLargeStack(ParserStackSize, [this] { NodeE(false); });
    return std::move(FExpression);
}

// expression ::= [expression] ('+' | '-' | '<' ['='] | '>' ['='] | '=') term | term
bool TDParser::NodeE(bool Left) {
    for (;;) {
        int Operator;
        switch (InputType) {
        case itPlus:
            ReadInput();
            Operator = opPlus;
            break;
        case itMinus:
            ReadInput();
            Operator = opMinus;
            break;
        case itEqual:
            ReadInput();
            Operator = opEqual;
            break;
        case itLess:
        case itGreater: {
            bool Less = InputType == itLess;
            ReadInput();
            bool OrEqual = InputType == itEqual;
            if (OrEqual)
                ReadInput();
            Operator = Less ? (OrEqual ? opLessOrEqual : opLess)
                            : (OrEqual ? opGreaterOrEqual : opGreater);
            break;
        }
        default:
            // An operand right after a complete operand ends the expression.
            if (!Left && StartsOperand(InputType)) {
                Left = NodeTerm();
                continue;
            }
            return Left;
        }
        Present(Left);
        Present(NodeTerm());
        AddOperator(Operator);
        Left = true;
    }
}

// term ::= power {('*' | '/' | two-argument-function) power}
bool TDParser::NodeTerm() {
    bool Left = NodePower();
    for (;;) {
        int Operator = OperatorCount;
        const TFunction* Function = nullptr;
        TFunctionName Name;
        if (InputType == itMul) {
            Operator = opMul;
        } else if (InputType == itDiv) {
            Operator = opDiv;
        } else if (InputType == itIdent && (Function = Find(Id, 2)) != nullptr) {
            Name.Assign(Id); // "7 mod 3"
        } else {
            return Left;
        }
        ReadInput();
        Present(Left);
        Present(NodePower());
        if (Function != nullptr)
            FExpression.AddCall(Name, Function, 2);
        else
            AddOperator(Operator);
        Left = true;
    }
}

// power ::= factor [('^' | '**') factor]; "2^3^2" stops after the first power.
bool TDParser::NodePower() {
    const bool Left = NodeFactor();
    if (InputType != itPower && InputType != itPower2)
        return Left;
    ReadInput();
    Present(Left);
    Present(NodeFactor());
    AddOperator(opPower);
    return true;
}

// factor ::= (call | 'NIL' | number | group | '¬' factor) ['!']
bool TDParser::NodeFactor() {
    bool Operand = false;
    switch (InputType) {
    case itIdent:
        if (Find(Id, -1) != nullptr) {
            Operand = NodeCall();
        } else if (IsNil(Id)) {
            FExpression.AddNumber(0);
            Operand = true;
            ReadInput();
        } else {
            Report(mcUndeclared, {Id});
            ReadInput();
        }
        break;
    case itInteger:
        if (InWhole)
            FExpression.AddWhole(*InWhole);
        else
            FExpression.AddNumber(InReal);
        Operand = true;
        ReadInput();
        break;
    case itLeftParenthesis:
    case itLeftSquareBracket:
    case itLeftCurlyBracket:
        Operand = NodeGroup();
        break;
    case itNotSign:
        Operand = NodeNot();
        break;
    default:
        Report(mcExpressionExpected, {Id});
        break;
    }
    return NodeFactorial(Operand);
}

// factorial ::= operand '!'; only one "!" is taken.
bool TDParser::NodeFactorial(bool Operand) {
    if (InputType != itExclamation)
        return Operand;
    Present(Operand);
    AddOperator(opFact);
    ReadInput();
    return true;
}

// group ::= ('(' | '[' | '{') expression (')' | ']' | '}'); any closing bracket closes any group.
bool TDParser::NodeGroup() {
    if (!EnterNesting())
        return false;
    FMaxBracketDepth = std::max(FMaxBracketDepth, ++FBracketDepth);
    ReadInput();
    const bool Operand = NodeE(false);
    if (!Operand)
        Report(mcExpressionExpected, {Id});
    if (IsClosing(InputType))
        ReadInput();
    else
        Report(mcExpected, {u")", Id});
    --FBracketDepth;
    LeaveNesting();
    return Operand;
}

// not ::= '¬' factor
bool TDParser::NodeNot() {
    if (!EnterNesting())
        return false;
    ReadInput();
    Present(NodeFactor());
    LeaveNesting();
    AddOperator(opNot);
    return true;
}

// call ::= name [('(' | '[' | '{') {expression | ',' | ';'} (')' | ']' | '}')]
// The node is made once its arguments are read, so that it follows them.
bool TDParser::NodeCall() {
    TFunctionName Name;
    Name.Assign(Id);
    const std::u16string FullName = Id;
    uint32_t ArgCount = 0;
    // Each slot counts as a node of its own.
    const auto MakeCall = [&](const TFunction* Function) {
        FExpression.AddCall(Name, Function, ArgCount);
        FExpression.CountSlots(ArgCount);
        return true;
    };
    const auto Found = [&] { return Find(FullName, static_cast<int32_t>(ArgCount)); };
    ReadInput();
    if (IsOpening(InputType)) {
        if (!EnterNesting())
            return MakeCall(Found());
        FMaxBracketDepth = std::max(FMaxBracketDepth, ++FBracketDepth);
        ReadInput();
        bool Closed = false;
        while (!Closed) {
            if (InputType == itEmpty || InputType == itComma || InputType == itSemicolon) {
                ReadInput(); // "max(,1)" has one argument
            } else if (InputType == itEOI) {
                Report(mcExpected, {u"')', ',' or expression", Id});
                --FBracketDepth;
                LeaveNesting();
                return MakeCall(Found());
            } else if (IsClosing(InputType)) {
                ReadInput();
                Closed = true;
            } else {
                ++ArgCount;
                if (!NodeE(false)) {
                    FExpression.AddAbsent();
                    Report(mcExpressionExpected, {Id});
                    ReadInput();
                }
            }
        }
        --FBracketDepth;
        LeaveNesting();
    }
    const TFunction* Function = Found();
    if (Function == nullptr)
        Report(mcParameterCount, {IntegerToText(ArgCount, ofIO)});
    return MakeCall(Function);
}
