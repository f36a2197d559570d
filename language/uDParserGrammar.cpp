// SPDX-License-Identifier: GPL-3.0-or-later
// The expression grammar: recursive descent over the lexer's tokens. Every
// operator shares one precedence level with its siblings and chains are read in
// loops, so only nesting (groups, "¬", argument lists) recurses.
#include "uDParserGrammar.h"

#include "uDParser.h"
#include "uLargeStack.h"
#include "uOutputFormat.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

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
    if (!FTooDeep && !FQuiet)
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
    FWholeText = FText;
    FHasAssign = FText.Find(u":=", Start) != std::u16string_view::npos;
    // A text rarely makes more than 3 bytes of nodes per unit; more comes on demand,
    // and memory reserved but never written costs nothing.
    FExpression.Reserve(3 * (FText.size() - Start) + 16);
    const bool Shallow = FText.Visit(Start, [](auto Rest) {
        return Openings(Rest) <= OrdinaryStackNesting || NestingBound(Rest) <= OrdinaryStackNesting;
    });
    try {
        if (Shallow) {
            ReadText();
        } else {
            FOnLargeStack = true;
            RunWithLargeStack(ParserStackSize, [this] { ReadText(); });
            FOnLargeStack = false;
        }
    } catch (...) {
        FAbandoned = true;
        throw;
    }
    return std::move(FExpression);
}

// text ::= {definition [';']} [expression]
void TDParser::ReadText() {
    const TDefinition* Last = nullptr;
    while (FHasAssign && InputType == itIdent && AtDefinition())
        Last = ReadDefinition();
    // "r := 3" shows 3.
    if (!NodeE(false) && Last != nullptr && !Last->IsFunction && Last->Value)
        FExpression.AddNumber(*Last->Value);
}

// argument ::= expression
void TDParser::NodeArgument() {
    if (NodeE(false))
        return;
    FExpression.AddAbsent();
    Report(mcExpressionExpected, {Id});
    ReadInput();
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
    const std::size_t Start = FExpression.End();
    bool Left = NodePower();
    for (;;) {
        int Operator = OperatorCount;
        const TFunction* Function = nullptr;
        TFunctionName Name;
        if (InputType == itMul) {
            Operator = opMul;
        } else if (InputType == itDiv) {
            Operator = opDiv;
        } else if (InputType == itIdent && UserNames() && NodeInfixDefinition(Start, Left)) {
            Left = true; // "3 area 4"
            continue;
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
        if (UserNames() && NodeUserName()) {
            Operand = true;
        } else if (Find(Id, -1) != nullptr) {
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
                NodeArgument();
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
