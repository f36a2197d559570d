// The expression grammar: recursive descent over the lexer's tokens. Every
// operator shares one precedence level with its siblings and chains are read in
// loops, so only nesting (groups, "¬", argument lists) recurses.
#include "uDParser.h"
#include "uLargeStack.h"
#include "uOutputFormat.h"

#include <algorithm>
#include <string>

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
constexpr TFunctionName PlusName{"Plus"}, MinusName{"Minus"}, EqualName{"Equal"}, LessName{"Less"},
    LessOrEqualName{"LessOrEqual"}, GreaterName{"Greater"}, GreaterOrEqualName{"GreaterOrEqual"},
    MulName{"Mul"}, DivName{"Div"}, PowerName{"Power"}, FactName{"fact"}, NotName{"not"};

// A text this short cannot nest deeply enough to exhaust an ordinary thread's stack.
constexpr std::size_t OrdinaryStackTextLength = 2048;
constexpr std::size_t ParserStackSize = std::size_t{1} << 30;

} // namespace

bool TDParser::FunctionKnown(std::u16string_view Name, int32_t ArgCount) const {
    return FunctionExists != nullptr && FunctionExists(Name, ArgCount);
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
        FBufferIndex = FBufferSize;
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

PNode TDParser::ReadExpression() {
    if (FBufferSize <= OrdinaryStackTextLength)
        return NodeE(nullptr);
    PNode Root = nullptr;
    RunWithLargeStack(ParserStackSize, [&] { Root = NodeE(nullptr); });
    return Root;
}

// expression ::= [expression] ('+' | '-' | '<' ['='] | '>' ['='] | '=') term | term
PNode TDParser::NodeE(PNode Left) {
    for (;;) {
        const TFunctionName* Name;
        switch (InputType) {
        case itPlus:
            ReadInput();
            Name = &PlusName;
            break;
        case itMinus:
            ReadInput();
            Name = &MinusName;
            break;
        case itEqual:
            ReadInput();
            Name = &EqualName;
            break;
        case itLess:
        case itGreater: {
            bool Less = InputType == itLess;
            ReadInput();
            bool OrEqual = InputType == itEqual;
            if (OrEqual)
                ReadInput();
            Name = Less ? (OrEqual ? &LessOrEqualName : &LessName)
                        : (OrEqual ? &GreaterOrEqualName : &GreaterName);
            break;
        }
        default:
            // An operand right after a complete operand ends the expression.
            if (Left == nullptr && StartsOperand(InputType)) {
                Left = NodeTerm();
                continue;
            }
            return Left;
        }
        PNode Node = NewNode(*Name, 2);
        Node->Args()[0] = Left;
        Node->Args()[1] = NodeTerm();
        Left = Node;
    }
}

// term ::= power {('*' | '/' | two-argument-function) power}
PNode TDParser::NodeTerm() {
    PNode Left = NodePower();
    for (;;) {
        PNode Node;
        if (InputType == itMul)
            Node = NewNode(MulName, 2);
        else if (InputType == itDiv)
            Node = NewNode(DivName, 2);
        else if (InputType == itIdent && FunctionKnown(Id, 2))
            Node = NewNode(Id, 2); // "7 mod 3"
        else
            return Left;
        Node->Args()[0] = Left;
        ReadInput();
        Node->Args()[1] = NodePower();
        Left = Node;
    }
}

// power ::= factor [('^' | '**') factor]; "2^3^2" stops after the first power.
PNode TDParser::NodePower() {
    PNode Left = NodeFactor();
    if (InputType != itPower && InputType != itPower2)
        return Left;
    PNode Node = NewNode(PowerName, 2);
    Node->Args()[0] = Left;
    ReadInput();
    Node->Args()[1] = NodeFactor();
    return Node;
}

// factor ::= (call | 'NIL' | number | group | '¬' factor) ['!']
PNode TDParser::NodeFactor() {
    PNode Operand = nullptr;
    switch (InputType) {
    case itIdent:
        if (FunctionKnown(Id, -1)) {
            Operand = NodeCall();
        } else if (IsNil(Id)) {
            Operand = NewNumberNode(0);
            ReadInput();
        } else {
            Report(mcUndeclared, {Id});
            ReadInput();
        }
        break;
    case itInteger:
        Operand = NewNumberNode(InReal);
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
PNode TDParser::NodeFactorial(PNode Operand) {
    if (InputType != itExclamation)
        return Operand;
    PNode Node = NewNode(FactName, 1);
    Node->Args()[0] = Operand;
    ReadInput();
    return Node;
}

// group ::= ('(' | '[' | '{') expression (')' | ']' | '}'); any closing bracket closes any group.
PNode TDParser::NodeGroup() {
    if (!EnterNesting())
        return nullptr;
    MaxBracketDepth = std::max(MaxBracketDepth, ++FBracketDepth);
    ReadInput();
    PNode Operand = NodeE(nullptr);
    if (Operand == nullptr)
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
PNode TDParser::NodeNot() {
    if (!EnterNesting())
        return nullptr;
    PNode Node = NewNode(NotName, 1);
    ReadInput();
    Node->Args()[0] = NodeFactor();
    LeaveNesting();
    return Node;
}

// call ::= name [('(' | '[' | '{') {expression | ',' | ';'} (')' | ']' | '}')]
PNode TDParser::NodeCall() {
    std::u16string Name = Id;
    PNode Node = NewNode(Name, 0);
    ReadInput();
    if (IsOpening(InputType)) {
        if (!EnterNesting())
            return Node;
        MaxBracketDepth = std::max(MaxBracketDepth, ++FBracketDepth);
        ReadInput();
        bool Closed = false;
        while (!Closed) {
            if (InputType == itEmpty || InputType == itComma || InputType == itSemicolon) {
                ReadInput(); // "max(,1)" has one argument
            } else if (InputType == itEOI) {
                Report(mcExpected, {u"')', ',' or expression", Id});
                --FBracketDepth;
                LeaveNesting();
                return Node;
            } else if (IsClosing(InputType)) {
                ReadInput();
                Closed = true;
            } else {
                Node = AddArgSlot(Node);
                PNode Argument = NodeE(nullptr);
                Node->Args()[Node->ArgCount - 1] = Argument;
                if (Argument == nullptr) {
                    Report(mcExpressionExpected, {Id});
                    ReadInput();
                }
            }
        }
        --FBracketDepth;
        LeaveNesting();
    }
    if (!FunctionKnown(Name, Node->ArgCount))
        Report(mcParameterCount, {IntegerToText(Node->ArgCount, ofIO)});
    return Node;
}
