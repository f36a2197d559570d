// SPDX-License-Identifier: GPL-3.0-or-later
// TDParser: the lexer over a text of UTF-16 units, one token per ReadInput, and the
// expression grammar that builds a tree from those tokens. Bad input never
// raises: every problem becomes a message with its position and reading goes on.
#pragma once

#include "uCharTable.h"
#include "uDefinitions.h"
#include "uOutputFormat.h"
#include "uParserMsg.h"
#include "uParserText.h"
#include "uTree.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum TInput {
    itUnknown,
    itEmpty,
    itEOI,
    itReturn,
    itSpaceTab,
    itDollar,
    itPercent,
    itIdent,
    itInteger,
    itReal,
    itChar,
    itString,
    itPlus,
    itMinus,
    itMul,
    itDiv,
    itPower,
    itPower2,
    itLeftParenthesis,
    itRightParenthesis,
    itLeftSquareBracket,
    itRightSquareBracket,
    itLeftCurlyBracket,
    itRightCurlyBracket,
    itLess,
    itGreater,
    itEqual,
    itComma,
    itSemicolon,
    itPeriod,
    itColon,
    itExclamation,
    itQuote,
    itNotSign,
    itAssign
};

// The name the expectation messages use for a token kind ("end of input", "Integer", "+").
std::u16string_view InputName(TInput Input);

enum TCommentMark { maNone, maString, maLocal, maGlobalP, maGlobalA };

enum TInputFormat { ifIO, ifDisplay };

// The registry entry of a function name that takes ArgCount arguments, or none; the
// grammar treats the names found as functions. ArgCount -1 asks for any entry of the name.
using TFindFunction = const TFunction* (*)(std::u16string_view Name, int32_t ArgCount);

// The codes of the message table that the lexer, the grammar and the readers issue.
enum TMessageCode : int {
    mcText = 0,
    mcRange = 11,
    mcParameterCount = 14,
    mcNumberRange = 15,
    mcUnterminatedString = 16,
    mcIllegalCharacter = 17,
    mcExpressionExpected = 19,
    mcStringExpected = 20,
    mcCommaOrSemicolon = 21,
    mcExpected = 23,
    mcUndeclared = 26,
    mcSemicolon = 28,
    mcColon = 31,
    mcPeriod = 40,
    mcCommentNotClosed = 41,
    mcPastEnd = 42,
    mcUnusedChars = 43,
    mcTooManyErrors = 49
};

// The message table of the lexer and the grammar; MessageTemplate(Code) for codes 0 to 50.
std::u16string_view MessageTemplate(int Code);

// Nesting deeper than this (brackets, "¬", argument lists) stops the grammar.
inline constexpr int32_t MaxNestingDepth = 100000;
// "Expression nested more than 100000 levels deep": what callers report when it did.
std::u16string NestingTooDeepText();

class TDParser {
public:
    // The text is not copied: it must stay alive and unchanged while the lexer exists.
    explicit TDParser(TParserText Text);
    // Appends the end messages 42, 43 and 41 where they apply.
    ~TDParser();
    TDParser(const TDParser&) = delete;
    TDParser& operator=(const TDParser&) = delete;

    TInputFormat InputFormat = ifIO;
    TParserMessages* Messages = nullptr;
    TCharTable CharTable = StdCharTable;
    bool EnableMarks = false;
    bool EnableString = false;
    bool EnableReturn = false;
    bool FloatNumber = true;
    // Below 2 blanks are skipped; from 2 on a run of blanks is one itSpaceTab token.
    int32_t EnableSpace = 0;
    std::u16string StringSep = u"'";
    std::u16string LineMark = u"//";
    std::u16string GlobalMarkS0 = u"{";
    std::u16string GlobalMarkF0 = u"}";
    std::u16string GlobalMarkS1 = u"(*";
    std::u16string GlobalMarkF1 = u"*)";
    int32_t MaxIdentSize = 2147483647;
    std::u16string DecimalSep;
    std::u16string ThousandSep;
    // Whether the numbers in messages group their digits, and the regional settings they
    // are written with.
    bool GroupDigits = true;
    const TRegionalSettings* Regional = &PlainRegional();
    TFindFunction FindFunction = nullptr;
    // The user's stored definitions, looked up after the text's own and before the built-in
    // functions; none when absent.
    const TDefinitions* StoredDefinitions = nullptr;
    // The value of a value's definition, computed where it is defined: its element, or
    // none. May throw as evaluation does. Without it, values are empty.
    std::function<std::optional<long double>(const TExpression&)> EvaluateValue;

    // The current token.
    TInput InputType = itUnknown;
    std::u16string Id;
    long double InReal = 0;
    int32_t InInteger = 0;
    // For a number of decimal digits only: InReal as the integer it is. The tree takes it
    // from here: reading back the bits of InReal just after the FPU stored them would wait.
    std::optional<uint64_t> InWhole;

    std::size_t BufferIndex() const { return FBufferIndex; }
    std::size_t BufferSize() const { return FText.size(); }
    uint32_t LineIndex() const { return FLineIndex; }
    bool Terminated() const { return FTerminated; }
    // Set when the grammar met nesting deeper than MaxNestingDepth and gave up.
    bool TooDeep() const { return FTooDeep; }
    // The deepest the brackets read so far were nested: 2 after "((1))".
    int32_t MaxBracketDepth() const { return FMaxBracketDepth; }

    void ReadInput();
    // Records message Code at the current token, "%1" and "%2" replaced by Params.
    void AddMes(int Code, std::initializer_list<std::u16string_view> Params = {});

    // The expression from the current token on, nested as deep as allowed: a text that
    // may nest deeper than an ordinary stack holds is read on a helper thread with a
    // stack large enough, while this one waits.
    // The text may begin with definitions ("r := 3; area(w;h) := w*h;"): the expression is
    // then the one after them, every name of a definition put in as its value or its
    // function's body, or the last value's own when none follows.
    TExpression ReadExpression();
    // The definitions the text made, in the order written; a refused one is not among them.
    // Taken once the text is read: the reading no longer needs them.
    std::vector<TDefinition> TakeDefinitions();
    // Reads one definition of a stored text from the current token on, with no messages:
    // none when the text is not exactly one definition of a name that is not built in.
    std::optional<TDefinition> ReadStoredDefinition();

    // Typed readers that do not evaluate (uDParserReaders.cpp); the readers of values
    // that evaluate what they read are the engine's TValueReader.

    // A lexer over the file's whole text, which it keeps; over an empty text when
    // the file cannot be read.
    static std::unique_ptr<TDParser> CreateFromFile(const std::string& FileName);
    // True when the text at the read position begins with S; the read position then
    // rests on the last unit of the match.
    bool Compare(std::u16string_view S);

    // [[[days:]hours:]minutes:]seconds in milliseconds, bounds compared unsigned.
    uint32_t ReadMs(uint32_t MinVal, uint32_t DefVal, uint32_t MaxVal);
    // "Value V out of range Min..Max" at the current token.
    void ReportRange(std::u16string_view Value, std::u16string_view MinVal,
                     std::u16string_view MaxVal);

    std::u16string NextToken();
    std::size_t SourcePos() const { return FBufferIndex; }
    bool TokenSymbolIs(std::u16string_view) const { return false; }
    // Consumes the current token when it is of one of the Accepted kinds; otherwise records
    // message Code with the token found ("';' expected but ')' found"), for mcExpected also
    // with the name of the first accepted kind, and leaves the token where it is.
    bool ReadExpected(std::initializer_list<TInput> Accepted, int Code = mcExpected);
    int32_t GetInt();
    int32_t GetIntE();
    std::u16string GetStr();
    void NextLine();

    // The raw readers move over the text without reading a token.
    void ReadToNewLine();
    void SkipLine();
    void SkipBlanks();
    void Skip(std::size_t CharCount);
    void ReadToChar(char16_t C);
    void ReadToString(std::u16string_view S);
    // A plain decimal integer straight from the text, clamped, without messages.
    int32_t ReadSGFast(int32_t MinVal, int32_t DefVal, int32_t MaxVal);
    // Every unit but blanks, line breaks and digits becomes a letter, for this lexer only.
    void LetterCharTable();

private:
    TParserText FText;
    std::size_t FBufferIndex = 0;
    uint32_t FLineIndex = 0;
    std::size_t FLineStart = 0;
    uint32_t FMarkLine = 0;
    TCommentMark FCommentMark = maNone;
    int32_t FBracketDepth = 0;
    int32_t FMaxBracketDepth = 0;
    int32_t FNesting = 0;
    bool FTerminated = false;
    bool FTooDeep = false;
    // The text of a lexer made by CreateFromFile.
    std::u16string FOwnText;
    TExpression FExpression;
    // The operators' registry entries, found on first use, and their callees in
    // FExpression, none yet when UINT32_MAX.
    const TFunction* FOperators[12] = {};
    bool FOperatorsFound = false;
    uint32_t FOperatorCallees[12];
    // The names found last, so that a text that calls the same few functions again and
    // again looks each up once.
    struct TFound {
        std::u16string Name;
        int32_t ArgCount = INT32_MIN;
        const TFunction* Function = nullptr;
    };
    std::array<TFound, 4> FFound;
    std::size_t FFoundNext = 0;

    char16_t At(std::size_t Index) const { return Index < FText.size() ? FText[Index] : u'\0'; }
    bool StartsWithAt(std::u16string_view Mark) const;
    // Id := the text from Start to the read position.
    void SetId(std::size_t Start) {
        Id.clear();
        // Most tokens are one unit long: pushed, it spares the general copy.
        if (FBufferIndex - Start == 1)
            Id.push_back(FText[Start]);
        else
            FText.Append(Id, Start, FBufferIndex - Start);
    }
    // These return true when the read ends with the token they took.
    bool ReadStep();
    bool ReadLineBreak(char16_t C);
    bool ReadStringUnit(char16_t C);
    // True when a string or comment mark was consumed.
    bool ReadMark();
    void ReadNumber();
    bool ReadPlainDecimal();
    long double ReadDigits(int Base, bool Signed);
    void ReadIdent();
    bool ReadSymbol();

    // The grammar's routines add the nodes they read to FExpression; each returns
    // whether it added an operand.
    bool NodeE(bool Left);
    // argument ::= expression; one that cannot be read is reported, skipped and left absent.
    void NodeArgument();
    bool NodeTerm();
    bool NodePower();
    bool NodeFactor();
    bool NodeFactorial(bool Operand);
    bool NodeGroup();
    bool NodeNot();
    bool NodeCall();
    // Nothing is put in: a fresh expression takes the nodes, and is handed back.
    TExpression& ReadApart(bool& Operand);
    // The user's definitions (uDParserDefinitions.cpp).
    struct TLexerState;
    TLexerState SaveState() const;
    void RestoreState(const TLexerState& State);
    void ReadText();
    bool AtDefinition();
    const TDefinition* ReadDefinition();
    // Whether the text, a body being read or any stored definition may name a user's
    // definition: an ordinary text looks up no name of its own.
    bool UserNames() const {
        return !FFrames.empty() || !FTextDefinitions.Empty() ||
               (StoredDefinitions != nullptr && !StoredDefinitions->Empty());
    }
    // "3 area 4": when Id names the user's function of two parameters, reads it and the right
    // operand and puts the body in for the left operand from Start on and the right one; false
    // otherwise. Kept out of the term rule, which every chain of operators runs through.
    bool NodeInfixDefinition(std::size_t Start, bool Left);
    TDefinition ReadDefinitionHead(bool& Refused);
    // Check: the body is only checked, not computed.
    void ReadBody(TDefinition& Definition, bool Check);
    // The index of the current token's first unit.
    std::size_t TokenStart() const;
    // The text's or the stored definition visible for Name, none when it has none.
    const TDefinition* FindDefinition(std::u16string_view Name) const;
    // The parameter of the function being read that Name names, or -1.
    int ParameterIndex(std::u16string_view Name) const;
    // An identifier that names a parameter or a user's definition: read as an operand, and
    // true. The operand is not handed back through a reference, which would keep the factor
    // rule's own in memory.
    bool NodeUserName();
    void NoteUse(const TDefinition* Definition);
    // The arguments of a call from the current token on: the offset where each starts.
    std::vector<std::size_t> ReadArguments(bool& Ended);
    void PutDefinition(const TDefinition& Definition, const std::vector<std::size_t>& Starts,
                       bool CountChecked);
    void Expand(const TDefinition& Function, const std::vector<TExpression::TSubtree>& Arguments);
    void ExpandBody(const TDefinition& Function,
                    const std::vector<TExpression::TSubtree>& Arguments);
    // A definition being read, or a function's body being put in for a call.
    struct TFrame {
        const TDefinition* Function;
        // None while the definition is read: its body is only checked then.
        const std::vector<TExpression::TSubtree>* Arguments;
    };
    std::vector<TFrame> FFrames;
    // The text's definitions: all that were made, and those visible by name.
    TDefinitions FTextDefinitions;
    std::vector<TDefinition*> FMade;
    // The expression of a value's definition or of a body being checked, its room kept for
    // the next.
    TExpression FApart;
    TParserText FWholeText;
    bool FHasAssign = false;
    // Reading a definition's body to check it: nothing is put in, unknown names may be defined
    // before a call. The definition being read, with the names its body uses.
    TDefinition* FChecked = nullptr;
    bool FQuiet = false;
    bool FOnLargeStack = false;
    bool FAbandoned = false;
    std::size_t FExpanded = 0;

    // Adds an absent operand in place of one that was not read.
    void Present(bool Operand) {
        if (!Operand)
            FExpression.AddAbsent();
    }
    void AddOperator(int Operator);
    bool EnterNesting();
    void LeaveNesting() { --FNesting; }
    const TFunction* Find(std::u16string_view Name, int32_t ArgCount);
    // AddMes, silent once the grammar has given up on too deep a nesting.
    void Report(int Code, std::initializer_list<std::u16string_view> Params = {});

    // Moves past the line break at the read position, if any, and counts it.
    void PassLineBreak();
};
