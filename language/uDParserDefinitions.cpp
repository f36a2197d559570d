// SPDX-License-Identifier: GPL-3.0-or-later
// The user's definitions in the grammar: "name := expression" and "name(p; q) := expression"
// at the start of a text, and every use of such a name put in as the value or the function's
// body. A body is read again at each call, with the call's arguments for its parameters, so
// that the expression evaluated is the one the body written out would give.
#include "uDParser.h"
#include "uDParserGrammar.h"
#include "uError.h"
#include "uLargeStack.h"
#include "uOutputFormat.h"

#include <algorithm>
#include <cassert>
#include <string>

struct TDParser::TLexerState {
    TParserText Text;
    std::size_t BufferIndex;
    uint32_t LineIndex;
    std::size_t LineStart;
    TCommentMark CommentMark;
    int32_t BracketDepth;
    TInput InputType;
    std::u16string Id;
    long double InReal;
    int32_t InInteger;
    std::optional<uint64_t> InWhole;
};

namespace {

bool SameName(std::u16string_view A, std::u16string_view B) {
    return A.size() == B.size() && DefinitionKey(A) == DefinitionKey(B);
}

bool IsBlankUnit(char16_t C) {
    return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n';
}

} // namespace

TDParser::TLexerState TDParser::SaveState() const {
    return {FText,     FBufferIndex, FLineIndex, FLineStart, FCommentMark, FBracketDepth,
            InputType, Id,           InReal,     InInteger,  InWhole};
}

void TDParser::RestoreState(const TLexerState& State) {
    FText = State.Text;
    FBufferIndex = State.BufferIndex;
    FLineIndex = State.LineIndex;
    FLineStart = State.LineStart;
    FCommentMark = State.CommentMark;
    FBracketDepth = State.BracketDepth;
    InputType = State.InputType;
    Id = State.Id;
    InReal = State.InReal;
    InInteger = State.InInteger;
    InWhole = State.InWhole;
}

std::size_t TDParser::TokenStart() const {
    if (InputType == itEOI)
        return FText.size();
    return FBufferIndex - std::min(FBufferIndex, Id.size());
}

// definition-start ::= name [('(' | '[' | '{') {name | ',' | ';'} (')' | ']' | '}')] ':='
// Read ahead without a trace: the tokens are read again after.
bool TDParser::AtDefinition() {
    const TLexerState Start = SaveState();
    TParserMessages* const Kept = Messages;
    Messages = nullptr;
    ReadInput();
    bool Closed = true;
    if (IsOpening(InputType)) {
        ReadInput();
        while (InputType == itIdent || InputType == itComma || InputType == itSemicolon)
            ReadInput();
        Closed = IsClosing(InputType);
        if (Closed)
            ReadInput();
    }
    const bool Definition = Closed && InputType == itAssign;
    Messages = Kept;
    RestoreState(Start);
    return Definition;
}

// A built-in name, NIL, x or a parameter named twice is refused with message 29 at the name.
TDefinition TDParser::ReadDefinitionHead(bool& Refused) {
    TDefinition Definition;
    Definition.Name = Id;
    if (Find(Id, -1) != nullptr || IsNil(Id)) {
        Report(29, {Id});
        Refused = true;
    }
    ReadInput();
    if (IsOpening(InputType)) {
        Definition.IsFunction = true;
        ReadInput();
        for (; !IsClosing(InputType); ReadInput()) {
            if (InputType != itIdent)
                continue;
            if (std::any_of(Definition.Parameters.begin(), Definition.Parameters.end(),
                            [this](const std::u16string& Name) { return SameName(Name, Id); })) {
                Report(29, {Id});
                Refused = true;
            } else {
                Definition.Parameters.push_back(Id);
            }
        }
        ReadInput();
    }
    assert(InputType == itAssign);
    ReadInput();
    return Definition;
}

TExpression& TDParser::ReadApart(bool& Operand) {
    std::swap(FExpression, FApart);
    FExpression.Clear();
    uint32_t OuterCallees[std::size(decltype(FOperatorCallees){})];
    std::copy(std::begin(FOperatorCallees), std::end(FOperatorCallees), OuterCallees);
    std::fill(std::begin(FOperatorCallees), std::end(FOperatorCallees), UINT32_MAX);
    Operand = NodeE(false);
    std::swap(FExpression, FApart);
    std::copy(std::begin(OuterCallees), std::end(OuterCallees), FOperatorCallees);
    return FApart;
}

std::vector<TDefinition> TDParser::TakeDefinitions() {
    std::vector<TDefinition> Made;
    Made.reserve(FMade.size());
    for (TDefinition* Definition : FMade)
        Made.push_back(std::move(*Definition));
    FMade.clear();
    return Made;
}

// A function's body is only checked here; a value's is computed, seeing what is defined
// before it.
void TDParser::ReadBody(TDefinition& Definition, bool Check) {
    Definition.BodyStart = TokenStart();
    Definition.BodyLine = FLineIndex;
    Definition.BodyLineStart = FLineStart;
    bool Operand = false;
    if (Check) {
        FFrames.push_back({&Definition, nullptr});
        FChecked = &Definition;
        ReadApart(Operand);
        FChecked = nullptr;
        FFrames.pop_back();
    } else {
        const TExpression& Value = ReadApart(Operand);
        // "r := 3": a number is its own value.
        if (Operand && Value.NodeTotal() == 1 && Value.Root().Kind() == TNodeKind::Number)
            Definition.Value = Value.Root().Number();
        else if (Operand && EvaluateValue)
            Definition.Value = EvaluateValue(Value);
    }
    if (!Operand)
        Report(mcExpressionExpected, {Id});
    Definition.BodyEnd = std::max(TokenStart(), Definition.BodyStart);
    // Only a function's body is read again, at its calls.
    if (Definition.IsFunction)
        Definition.BodyNesting = FText.Visit(Definition.BodyStart, [&](auto Rest) {
            return NestingBound(Rest.substr(0, Definition.BodyEnd - Definition.BodyStart));
        });
}

// definition ::= definition-start expression [';']
const TDefinition* TDParser::ReadDefinition() {
    const std::size_t Start = TokenStart();
    bool Refused = false;
    TDefinition Definition = ReadDefinitionHead(Refused);
    ReadBody(Definition, Definition.IsFunction);
    std::size_t End = Definition.BodyEnd;
    while (End > Start && IsBlankUnit(FText[End - 1]))
        --End;
    FText.Append(Definition.Text, Start, End - Start);
    if (InputType == itSemicolon)
        ReadInput();
    if (Refused)
        return nullptr;
    TDefinition& Made = FTextDefinitions.Set(std::move(Definition));
    FMade.push_back(&Made);
    return &Made;
}

std::optional<TDefinition> TDParser::ReadStoredDefinition() {
    TParserMessages Found;
    Messages = &Found;
    FWholeText = FText;
    std::optional<TDefinition> Definition;
    if (InputType == itIdent && AtDefinition()) {
        bool Refused = false;
        Definition = ReadDefinitionHead(Refused);
        Definition->Stored = true;
        // A value is kept as the number it was when stored: its body is only checked.
        ReadBody(*Definition, true);
        if (!Definition->IsFunction)
            Definition->Uses.clear();
        if (InputType == itSemicolon)
            ReadInput();
        if (Refused || Found.Count() > 0 || InputType != itEOI || Definition->UsesItself)
            Definition.reset();
        else
            FText.Append(Definition->Text, 0, FText.size());
    }
    // The end messages, when the lexer goes, have nowhere to go.
    Messages = nullptr;
    return Definition;
}

const TDefinition* TDParser::FindDefinition(std::u16string_view Name) const {
    // A stored function sees only stored definitions.
    const bool StoredOnly = !FFrames.empty() && FFrames.back().Function->Stored;
    if (!StoredOnly)
        if (const TDefinition* Definition = FTextDefinitions.Find(Name); Definition != nullptr)
            return Definition;
    return StoredDefinitions != nullptr ? StoredDefinitions->Find(Name) : nullptr;
}

int TDParser::ParameterIndex(std::u16string_view Name) const {
    if (FFrames.empty())
        return -1;
    const std::vector<std::u16string>& Parameters = FFrames.back().Function->Parameters;
    for (std::size_t I = 0; I < Parameters.size(); ++I)
        if (SameName(Parameters[I], Name))
            return static_cast<int>(I);
    return -1;
}

bool TDParser::NodeInfixDefinition(std::size_t Start, bool Left) {
    if (ParameterIndex(Id) >= 0)
        return false;
    const TDefinition* Definition = FindDefinition(Id);
    if (Definition == nullptr || !Definition->IsFunction || Definition->Parameters.size() != 2)
        return false;
    NoteUse(Definition);
    ReadInput();
    Present(Left);
    const std::size_t Right = FExpression.End();
    Present(NodePower());
    PutDefinition(*Definition, {Start, Right}, false);
    return true;
}

// In a function's body being checked: the names it uses, and whether it uses itself.
void TDParser::NoteUse(const TDefinition* Definition) {
    if (FChecked == nullptr)
        return;
    FChecked->Uses.push_back(Id);
    if (!FChecked->IsFunction || FChecked->UsesItself)
        return;
    // Stored definitions are checked for cycles all at once, when they are loaded.
    const bool Itself =
        SameName(Id, FChecked->Name) ||
        (Definition != nullptr && !FChecked->Stored &&
         DefinitionReaches(*Definition, FChecked->Name,
                           [this](std::u16string_view Name) { return FindDefinition(Name); }));
    if (Itself) {
        FChecked->UsesItself = true;
        Report(mcText, {u"Definition of '" + FChecked->Name + u"' uses itself"});
    }
}

std::vector<std::size_t> TDParser::ReadArguments(bool& Ended) {
    std::vector<std::size_t> Starts;
    if (!EnterNesting()) {
        Ended = true;
        return Starts;
    }
    FMaxBracketDepth = std::max(FMaxBracketDepth, ++FBracketDepth);
    ReadInput();
    for (;;) {
        if (InputType == itEmpty || InputType == itComma || InputType == itSemicolon) {
            ReadInput();
        } else if (InputType == itEOI) {
            Report(mcExpected, {u"')', ',' or expression", Id});
            Ended = true;
            break;
        } else if (IsClosing(InputType)) {
            ReadInput();
            break;
        } else {
            Starts.push_back(FExpression.End());
            NodeArgument();
        }
    }
    --FBracketDepth;
    LeaveNesting();
    return Starts;
}

bool TDParser::NodeUserName() {
    if (const int Index = ParameterIndex(Id); Index >= 0) {
        const std::vector<TExpression::TSubtree>* Arguments = FFrames.back().Arguments;
        if (Arguments != nullptr) {
            FExpanded += (*Arguments)[static_cast<std::size_t>(Index)].Nodes;
            if (FExpanded > MaxExpansionNodes)
                throw EError(ExpansionTooLargeText());
            FExpression.Paste((*Arguments)[static_cast<std::size_t>(Index)]);
        } else {
            FExpression.AddAbsent();
        }
        ReadInput();
        return true;
    }
    const TDefinition* Definition = FindDefinition(Id);
    // In a body being checked, a name neither built in nor defined yet may be defined before
    // a call: its arguments are read, and the name looked up when the body is called.
    if (Definition == nullptr && (FChecked == nullptr || Find(Id, -1) != nullptr || IsNil(Id)))
        return false;
    if (FChecked != nullptr)
        NoteUse(Definition);
    ReadInput();
    // A value's name, the commonest use, is its number.
    if (Definition != nullptr && !Definition->IsFunction && FChecked == nullptr &&
        !IsOpening(InputType)) {
        if (Definition->Value)
            FExpression.AddNumber(*Definition->Value);
        else
            FExpression.AddAbsent();
        return true;
    }
    std::vector<std::size_t> Starts;
    bool Ended = false;
    if (IsOpening(InputType))
        Starts = ReadArguments(Ended);
    if (Definition != nullptr) {
        PutDefinition(*Definition, Starts, !Ended);
    } else {
        FExpression.Cut(Starts);
        FExpression.AddAbsent();
    }
    return true;
}

// The arguments from Starts on are taken out and the value or the body put in their place;
// nothing is put in while a body is checked.
void TDParser::PutDefinition(const TDefinition& Definition, const std::vector<std::size_t>& Starts,
                             bool CountChecked) {
    const std::vector<TExpression::TSubtree> Arguments = FExpression.Cut(Starts);
    const std::size_t Wanted = Definition.IsFunction ? Definition.Parameters.size() : 0;
    if (CountChecked && FChecked == nullptr && Arguments.size() != Wanted)
        Report(mcParameterCount, {IntegerToText(static_cast<int64_t>(Arguments.size()), ofIO)});
    if (FChecked != nullptr || Arguments.size() != Wanted)
        FExpression.AddAbsent();
    else if (Definition.IsFunction)
        Expand(Definition, Arguments);
    else if (Definition.Value)
        FExpression.AddNumber(*Definition.Value);
    else
        FExpression.AddAbsent();
}

// A function that uses itself, or is called from its own body through names defined after
// it, gives nothing.
void TDParser::Expand(const TDefinition& Function,
                      const std::vector<TExpression::TSubtree>& Arguments) {
    const bool Open = std::any_of(FFrames.begin(), FFrames.end(),
                                  [&](const TFrame& Frame) { return Frame.Function == &Function; });
    if (Function.UsesItself || Open) {
        FExpression.AddAbsent();
        return;
    }
    if (++FExpanded + FExpression.NodeTotal() > MaxExpansionNodes)
        throw EError(ExpansionTooLargeText());
    // Bodies put in bodies nest the reading deeper than the text shows.
    if (!FOnLargeStack && FNesting + Function.BodyNesting + 1 > OrdinaryStackNesting) {
        FOnLargeStack = true;
        RunWithLargeStack(ParserStackSize, [&] { ExpandBody(Function, Arguments); });
        FOnLargeStack = false;
    } else {
        ExpandBody(Function, Arguments);
    }
}

// The body is read where it is written, its messages at their places in it; a stored
// body's messages were given when it was stored.
void TDParser::ExpandBody(const TDefinition& Function,
                          const std::vector<TExpression::TSubtree>& Arguments) {
    if (!EnterNesting()) {
        FExpression.AddAbsent();
        return;
    }
    const TLexerState Outer = SaveState();
    const bool OuterQuiet = FQuiet;
    if (Function.Stored) {
        FText = TParserText(Function.Text).Prefix(Function.BodyEnd);
        FLineIndex = 0;
        FLineStart = 0;
        FQuiet = true;
    } else {
        FText = FWholeText.Prefix(Function.BodyEnd);
        FLineIndex = Function.BodyLine;
        FLineStart = Function.BodyLineStart;
    }
    FBufferIndex = Function.BodyStart;
    FCommentMark = maNone;
    FFrames.push_back({&Function, &Arguments});
    ReadInput();
    Present(NodeE(false));
    FFrames.pop_back();
    FQuiet = OuterQuiet;
    RestoreState(Outer);
    LeaveNesting();
    if (FTooDeep) {
        FBufferIndex = FText.size();
        InputType = itEOI;
        Id.clear();
    }
}
