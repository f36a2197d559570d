// The expression grammar: recursive descent over the lexer's tokens. Every
// operator shares one precedence level with its siblings and chains are read in
// loops, so only nesting (groups, "¬", argument lists) recurses.
#include "uDParser.h"
#include "uLargeStack.h"
#include "uOutputFormat.h"

#include <algorithm>
#include <string>
#include <vector>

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

PNode TDParser::ReadExpression(const std::function<void()>& Alongside) {
    if (FBufferSize <= OrdinaryStackTextLength)
        return NodeE(nullptr);
    PNode Root = nullptr;
    if (!Alongside || !OpenNodeFeed()) {
        RunWithLargeStack(ParserStackSize, [&] { Root = NodeE(nullptr); });
        return Root;
    }
    // The feed closes when the reading ends, however it ends, so that the follower
    // comes to an end too; and here as well, when no thread could be started.
    struct TFeedCloser {
        ~TFeedCloser() { CloseNodeFeed(); }
    };
    const TFeedCloser Closer;
    RunWithLargeStack(
        ParserStackSize,
        [&] {
            const TFeedCloser ReadingCloser;
            Root = NodeE(nullptr);
        },
        Alongside);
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
        PNode Right = NodeTerm();
        Left = NewNode(*Name, {Left, Right});
    }
}

// term ::= power {('*' | '/' | two-argument-function) power}
PNode TDParser::NodeTerm() {
    PNode Left = NodePower();
    for (;;) {
        TFunctionName Name;
        if (InputType == itMul)
            Name = MulName;
        else if (InputType == itDiv)
            Name = DivName;
        else if (InputType == itIdent && FunctionKnown(Id, 2))
            Name.Assign(Id); // "7 mod 3"
        else
            return Left;
        ReadInput();
        PNode Right = NodePower();
        Left = NewNode(Name, {Left, Right});
    }
}

// power ::= factor [('^' | '**') factor]; "2^3^2" stops after the first power.
PNode TDParser::NodePower() {
    PNode Left = NodeFactor();
    if (InputType != itPower && InputType != itPower2)
        return Left;
    ReadInput();
    PNode Right = NodeFactor();
    return NewNode(PowerName, {Left, Right});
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
    PNode Node = NewNode(FactName, {Operand});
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
    ReadInput();
    PNode Operand = NodeFactor();
    LeaveNesting();
    return NewNode(NotName, {Operand});
}

// call ::= name [('(' | '[' | '{') {expression | ',' | ';'} (')' | ']' | '}')]
// The node is made once its arguments are read, so that it follows them in memory.
PNode TDParser::NodeCall() {
    TFunctionName Name;
    Name.Assign(Id);
    const std::u16string FullName = Id;
    std::vector<PNode> Args;
    // Each slot counts as a node of its own.
    const auto MakeCall = [&] {
        NodeCount += static_cast<int32_t>(Args.size());
        return NewNode(Name, Args);
    };
    ReadInput();
    if (IsOpening(InputType)) {
        if (!EnterNesting())
            return MakeCall();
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
                return MakeCall();
            } else if (IsClosing(InputType)) {
                ReadInput();
                Closed = true;
            } else {
                PNode Argument = NodeE(nullptr);
                Args.push_back(Argument);
                if (Argument == nullptr) {
                    Report(mcExpressionExpected, {Id});
                    ReadInput();
                }
            }
        }
        --FBracketDepth;
        LeaveNesting();
    }
    const auto ArgCount = static_cast<int32_t>(Args.size());
    if (!FunctionKnown(FullName, ArgCount))
        Report(mcParameterCount, {IntegerToText(ArgCount, ofIO)});
    return MakeCall();
}
