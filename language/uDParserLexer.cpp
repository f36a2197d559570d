// SPDX-License-Identifier: GPL-3.0-or-later
// The lexer part of TDParser: tokens, numbers, comment and string state, and the
// messages with their spans. The grammar lives in uDParserGrammar.cpp.
#include "uDParser.h"
#include "uOutputFormat.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr std::array<std::u16string_view, 51> MessageTemplates = {
    u"%1",
    u"Unit '%1' successfully compiled",
    u"Program '%1' successfully compiled",
    u"%1",
    u"Insert 'Space' before '%1'",
    u"Insert 'Space' after '%1'",
    u"'Space' to 'Tab' in start of line",
    u"'Tab' to 'Space' in middle of line",
    u"Remove 'blanks' after %1",
    u"Identifier '%1' case mishmash '%2'",
    u"Empty command",
    u"%1",
    u"Variable '%1' is declared but never used in '%2'",
    u"Text after final 'END.' - ignored by compiler",
    u"Illegal number of parameters (%1)",
    u"%1",
    u"Unterminated string",
    u"Illegal character in input file: '%1'",
    u"Identifier expected but '%1' found",
    u"Expression expected but '%1' found",
    u"string constant expected but identifier '%1' found",
    u"',' or ';' expected but identifier '%1' found",
    u"',' or ':' expected but identifier '%1' found",
    u"'%1' expected but '%2' found",
    u"Internal error: %1",
    u"Ordinal variable expected but '%1' found",
    u"Undeclared identifier '%1'",
    u"Missing operator or semicolon",
    u"';' expected but '%1' found",
    u"Identifier redeclared: '%1'",
    u"Program or unit '%1' recursively uses itself",
    u"':' expected but '%1' found",
    u"Statements not allowed in interface part",
    u"'begin' expected but '%1' found",
    u"Declaration expected but '%1' found",
    u"Program identifier '%1' does not match file name",
    u"'program' expected but identifier '%1' found",
    u"Unit identifier '%1' does not match file name",
    u"'unit' expected but identifier '%1' found",
    u"'interface' expected but identifier '%1' found",
    u"'.' expected but '%1'",
    u"Unexpected end of file in comment started on line %1",
    u"Statement expected but end of file found",
    u"Line too long, unused chars",
    u"Previous declaration of '%1' was not marked width then 'overload' directive'",
    u"%1",
    u"Could not compile used unit '%1'",
    u"Could not compile program '%1'",
    u"File not found: '%1'",
    u"Compilation terminated; too many errors",
    u"Compile terminated by user",
};
static_assert(!MessageTemplates.back().empty(), "one template for every code 0 to 50");

constexpr int32_t MessageLimit = 100;

constexpr std::array<std::u16string_view, 35> InputNames = {
    u"Unknown",     u"",      u"end of input",
    u"end of line", u"space", u"$",
    u"%",           u"",      u"Integer",
    u"Real",        u"Char",  u"string",
    u"+",           u"-",     u"*",
    u"/",           u"^",     u"**",
    u"(",           u")",     u"[",
    u"]",           u"{",     u"}",
    u"<",           u">",     u"=",
    u",",           u";",     u".",
    u":",           u"!",     u"\"",
    u"\u00AC",      u":=",
};
static_assert(InputNames.size() == itAssign + 1, "one name for every token kind");

// The single-unit symbols; itUnknown marks a unit that is no symbol. "**" and ":="
// are found from "*" and ":" by looking one unit ahead.
constexpr std::array<TInput, 256> MakeSymbolKinds() {
    std::array<TInput, 256> Kinds{};
    Kinds.fill(itUnknown);
    Kinds[u'$'] = itDollar;
    Kinds[u'%'] = itPercent;
    Kinds[u'+'] = itPlus;
    Kinds[u'-'] = itMinus;
    Kinds[u'*'] = itMul;
    Kinds[u'/'] = itDiv;
    Kinds[u'^'] = itPower;
    Kinds[u'('] = itLeftParenthesis;
    Kinds[u')'] = itRightParenthesis;
    Kinds[u'['] = itLeftSquareBracket;
    Kinds[u']'] = itRightSquareBracket;
    Kinds[u'{'] = itLeftCurlyBracket;
    Kinds[u'}'] = itRightCurlyBracket;
    Kinds[u'<'] = itLess;
    Kinds[u'>'] = itGreater;
    Kinds[u'='] = itEqual;
    Kinds[u','] = itComma;
    Kinds[u';'] = itSemicolon;
    Kinds[u'.'] = itPeriod;
    Kinds[u':'] = itColon;
    Kinds[u'!'] = itExclamation;
    Kinds[u'"'] = itQuote;
    Kinds[u'\u00AC'] = itNotSign;
    return Kinds;
}
constexpr std::array<TInput, 256> SymbolKinds = MakeSymbolKinds();

constexpr long double MaxExponent = 4932;
// A mantissa times its power of ten must stay below this in magnitude.
constexpr long double ValueLimit = 1.1e4932L;
// Fraction digits beyond this divisor add less than the smallest normal value;
// they are skipped so that a long fraction cannot overflow the divisor.
constexpr long double MaxDivisor = LDBL_MAX / 36;

// Half away from zero, clamped to the int32 range; NaN gives 0.
int32_t NearestInt32(long double X) {
    if (std::isnan(X)) {
        return 0;
    }
    if (X >= 2147483647.0L) {
        return INT32_MAX;
    }
    if (X <= -2147483648.0L) {
        return INT32_MIN;
    }
    const auto Truncated = static_cast<int32_t>(X);
    const long double Fraction = X - Truncated;
    if (Fraction >= 0.5L) {
        return Truncated + 1;
    }
    if (Fraction <= -0.5L) {
        return Truncated - 1;
    }
    return Truncated;
}

uint32_t ClampColumn(int64_t Column) {
    return static_cast<uint32_t>(std::clamp<int64_t>(Column, 0, UINT32_MAX));
}

bool IsDigitUnit(char16_t C) {
    return C >= u'0' && C <= u'9';
}

bool IsOneUnit(const std::u16string& Text, char16_t C) {
    return Text.size() == 1 && Text[0] == C;
}

} // namespace

std::u16string_view MessageTemplate(int Code) {
    if (Code < 0 || Code >= static_cast<int>(MessageTemplates.size())) {
        return {};
    }
    return MessageTemplates[Code];
}

std::u16string_view InputName(TInput Input) {
    const auto Index = static_cast<std::size_t>(Input);
    return Index < InputNames.size() ? InputNames[Index] : std::u16string_view{};
}

TDParser::TDParser(TParserText Text) : FText(Text) {}

TDParser::~TDParser() {
    // A reading given up on an error ends where it was.
    if (FAbandoned) {
        return;
    }
    if (FBufferIndex > FText.size()) {
        AddMes(mcPastEnd);
    }
    if (InputType != itEOI || FBufferIndex < FText.size()) {
        AddMes(mcUnusedChars);
    }
    // A line comment may end with the text; only strings and block comments stay open.
    if (FCommentMark == maString || FCommentMark == maGlobalP || FCommentMark == maGlobalA) {
        AddMes(mcCommentNotClosed, {IntegerToText(int64_t{FMarkLine} + 1, ofIO)});
    }
}

void TDParser::ReadInput() {
    Id.clear();
    // Zeroed as bytes (0.0): a store through the FPU costs several cycles, and most
    // tokens are not numbers.
    std::memset(&InReal, 0, sizeof InReal);
    InInteger = 0;
    InWhole.reset();
    InputType = itEmpty;
    while (FBufferIndex < FText.size() && !ReadStep()) {
    }
    if (InputType == itString && Id.size() == 1) {
        InputType = itChar;
    } else if (InputType == itEmpty) {
        InputType = itEOI;
    }
}

inline bool TDParser::ReadStep() {
    const char16_t C = FText[FBufferIndex];
    const TCharType Kind = CharType(C, CharTable);
    if (FCommentMark == maNone && Kind == ctBlank) {
        ++FBufferIndex;
        while (FBufferIndex < FText.size() && CharType(FText[FBufferIndex], CharTable) == ctBlank) {
            ++FBufferIndex;
        }
        if (EnableSpace < 2) {
            return false;
        }
        InputType = itSpaceTab;
        Id.assign(1, C);
        return true;
    }
    if (Kind == ctReturn) {
        return ReadLineBreak(C);
    }
    if (FCommentMark == maString) {
        return ReadStringUnit(C);
    }
    if ((EnableString || EnableMarks || FCommentMark != maNone) && ReadMark()) {
        return false;
    }
    if (FCommentMark != maNone) {
        ++FBufferIndex;
        return false;
    }
    switch (Kind) {
    case ctNumber:
    case ctNumberPrefix:
        if (!ReadPlainDecimal())
            ReadNumber();
        return true;
    case ctLetter:
    case ctLastLetter:
        ReadIdent();
        return true;
    default:
        return ReadSymbol();
    }
}

bool TDParser::ReadLineBreak(char16_t C) {
    // The unterminated string is delivered as it stands; the break is read next time,
    // so that its line is counted and, when asked for, returned as a token.
    if (FCommentMark == maString) {
        AddMes(mcUnterminatedString);
        FCommentMark = maNone;
        return true;
    }
    if (FCommentMark == maLocal) {
        FCommentMark = maNone;
    }
    FBufferIndex += C == u'\r' && At(FBufferIndex + 1) == u'\n' ? 2 : 1;
    ++FLineIndex;
    FLineStart = FBufferIndex;
    if (!EnableReturn) {
        return false;
    }
    InputType = itReturn;
    return true;
}

// 'it''s' reads as it's: a doubled delimiter stands for one.
bool TDParser::ReadStringUnit(char16_t C) {
    if (!StartsWithAt(StringSep)) {
        Id.push_back(C);
        ++FBufferIndex;
        return false;
    }
    FBufferIndex += StringSep.size();
    if (StartsWithAt(StringSep)) {
        Id += StringSep;
        FBufferIndex += StringSep.size();
        return false;
    }
    FCommentMark = maNone;
    return true;
}

bool TDParser::ReadMark() {
    const auto Take = [this](const std::u16string& Mark, TCommentMark From, TCommentMark To) {
        FBufferIndex += Mark.size();
        if (FCommentMark == From) {
            FCommentMark = To;
            FMarkLine = FLineIndex;
        }
    };
    if (EnableString && StartsWithAt(StringSep)) {
        if (FCommentMark == maNone) {
            InputType = itString;
            // An illegal character skipped before the string is no part of it.
            Id.clear();
        }
        Take(StringSep, maNone, maString);
    } else if (EnableMarks && StartsWithAt(GlobalMarkS0)) {
        Take(GlobalMarkS0, maNone, maGlobalP);
    } else if (EnableMarks && StartsWithAt(GlobalMarkS1)) {
        Take(GlobalMarkS1, maNone, maGlobalA);
    } else if (FCommentMark == maGlobalP && StartsWithAt(GlobalMarkF0)) {
        Take(GlobalMarkF0, maGlobalP, maNone);
    } else if (FCommentMark == maGlobalA && StartsWithAt(GlobalMarkF1)) {
        Take(GlobalMarkF1, maGlobalA, maNone);
    } else if (EnableMarks && StartsWithAt(LineMark)) {
        Take(LineMark, maNone, maLocal);
    } else {
        return false;
    }
    return true;
}

// An empty mark never matches, and a mark never reaches past the text.
bool TDParser::StartsWithAt(std::u16string_view Mark) const {
    return !Mark.empty() && FText.HasAt(FBufferIndex, Mark);
}

// number ::= ['#' | '$' | '0o' | '0x' | '0'] digits ['E' digits]
void TDParser::ReadNumber() {
    const std::size_t Start = FBufferIndex;
    InputType = itInteger;
    int Base = 10;
    bool Signed = true;
    const char16_t First = FText[FBufferIndex];
    if (First == u'#') {
        Base = 2;
        ++FBufferIndex;
    } else if (First == u'$') {
        Base = 16;
        ++FBufferIndex;
    } else if (First == u'0') {
        const char16_t Next = At(FBufferIndex + 1);
        if (Next == u'o' || Next == u'O') {
            Base = 8;
            FBufferIndex += 2;
        } else if (Next == u'x' || Next == u'X') {
            Base = 16;
            FBufferIndex += 2;
        } else {
            // A bare leading zero is a digit, not a prefix: "0-2^2" stays 0 - 2^2.
            Signed = false;
            ++FBufferIndex;
        }
    }
    long double Mantissa = ReadDigits(Base, Signed);
    // A class table that makes some other unit a number start still moves the read on.
    if (FBufferIndex == Start) {
        ++FBufferIndex;
    }
    const char16_t E = At(FBufferIndex);
    if (E == u'E' || E == u'e') {
        ++FBufferIndex;
        long double Exponent = ReadDigits(10, true);
        if (std::fabs(Exponent) > MaxExponent) {
            Exponent = std::copysign(MaxExponent, Exponent);
            AddMes(mcNumberRange, {u"Exponent out of range."});
        }
        const long double Factor = std::pow(10.0L, Exponent);
        // The division form for large mantissas keeps the test itself from overflowing.
        const long double Magnitude = std::fabs(Mantissa);
        if (Mantissa != 0 && Factor > 1 &&
            !(Magnitude > 1 ? Factor < ValueLimit / Magnitude : Magnitude * Factor < ValueLimit)) {
            AddMes(mcNumberRange, {u"Value out of range."});
        } else {
            Mantissa *= Factor;
        }
    }
    InReal = Mantissa;
    InInteger = NearestInt32(Mantissa);
    SetId(Start);
}

// The units after a run of decimal digits that may make more of the number: digits,
// fraction and time marks, percent, exponent, and the "0x" and "0o" prefixes.
constexpr std::array<bool, 128> MakeNumberContinuations() {
    std::array<bool, 128> Continues{};
    for (char16_t C = u'0'; C <= u'9'; ++C)
        Continues[C] = true;
    for (char16_t C : std::u16string_view(u".:%EexXoO"))
        Continues[C] = true;
    return Continues;
}
constexpr std::array<bool, 128> NumberContinuations = MakeNumberContinuations();

// "42": up to 18 decimal digits that nothing continues (no prefix, separator, colon,
// percent or exponent), the common case, read without the general digit machinery.
// The value is exact either way, so both paths give the same number.
inline bool TDParser::ReadPlainDecimal() {
    constexpr std::size_t MaxDigits = 18;
    const std::size_t Start = FBufferIndex;
    const std::size_t Limit = std::min(FText.size(), Start + MaxDigits);
    std::size_t End = Start;
    uint64_t Value = 0;
    while (End < Limit && IsDigitUnit(FText[End]))
        Value = Value * 10 + static_cast<uint64_t>(FText[End++] - u'0');
    const char16_t Next = At(End);
    const auto IsSeparator = [Next](const std::u16string& Separator) {
        return !Separator.empty() && (Separator[0] == Next || IsDigitUnit(Separator[0]));
    };
    if (End == Start || (Next < NumberContinuations.size() && NumberContinuations[Next]) ||
        IsSeparator(DecimalSep) || IsSeparator(ThousandSep) ||
        (Next == u' ' && IsOneUnit(ThousandSep, u'\u00A0')))
        return false;
    FBufferIndex = End;
    InputType = itInteger;
    InReal = static_cast<long double>(Value);
    InWhole = Value;
    InInteger = static_cast<int32_t>(std::min<uint64_t>(Value, INT32_MAX));
    SetId(Start);
    return true;
}

// digits ::= ['+' | '-'] (when Signed) {digit | separator | ':'} ['%']
// "1:30" is 90: a colon multiplies what came before by 60.
long double TDParser::ReadDigits(int Base, bool Signed) {
    bool Negative = false;
    const char16_t Sign = At(FBufferIndex);
    if (Signed && (Sign == u'+' || Sign == u'-')) {
        Negative = Sign == u'-';
        ++FBufferIndex;
    }
    const bool HasDecimalSep = DecimalSep.size() == 1;
    const char16_t Decimal = HasDecimalSep ? DecimalSep[0] : u'\0';
    const bool HasThousandSep = ThousandSep.size() == 1;
    const char16_t Thousand = HasThousandSep ? ThousandSep[0] : u'\0';
    const bool PointIsDecimal = FloatNumber && !IsOneUnit(ThousandSep, u'.');
    const bool SpaceIsThousand = IsOneUnit(ThousandSep, u'\u00A0');

    long double Completed = 0;
    long double Group = 0;
    long double Divisor = 1;
    bool InFraction = false;
    // Digits are not checked against the base: "#12" is 4.
    const auto AddDigit = [&](int Digit) {
        if (!InFraction) {
            Group = Group * Base + Digit;
        } else if (Divisor < MaxDivisor) {
            Divisor *= Base;
            Group += Digit / Divisor;
        }
        ++FBufferIndex;
    };
    while (FBufferIndex < FText.size()) {
        const char16_t C = FText[FBufferIndex];
        // The common case first; a separator that is itself a digit goes the long way.
        if (C >= u'0' && C <= u'9' && C != Decimal && C != Thousand) {
            AddDigit(C - u'0');
            continue;
        }
        if (!InFraction && HasDecimalSep && C == Decimal) {
            InFraction = true;
            ++FBufferIndex;
            continue;
        }
        if (C == u'.' && PointIsDecimal) {
            InFraction = true;
            ++FBufferIndex;
            continue;
        }
        if ((HasThousandSep && C == Thousand) || (SpaceIsThousand && C == u' ')) {
            // "1, 000": a separator followed by a blank ends the number.
            if (At(FBufferIndex + 1) == u' ') {
                break;
            }
            ++FBufferIndex;
            continue;
        }
        if (C >= u'0' && C <= u'9') {
            AddDigit(C - u'0');
        } else if (C == u':') {
            Completed = (Completed + Group) * 60;
            Group = 0;
            ++FBufferIndex;
        } else if (Base == 16 && C >= u'A' && C <= u'F') {
            AddDigit(C - u'A' + 10);
        } else if (Base == 16 && C >= u'a' && C <= u'f') {
            AddDigit(C - u'a' + 10);
        } else {
            break;
        }
    }
    Completed += Group;
    if (At(FBufferIndex) == u'%') {
        ++FBufferIndex;
        Completed /= 100;
    }
    return Negative ? -Completed : Completed;
}

// An identifier longer than MaxIdentSize is split into several tokens.
void TDParser::ReadIdent() {
    const std::size_t Start = FBufferIndex;
    const auto Limit = static_cast<std::size_t>(std::max(MaxIdentSize, 1));
    while (FBufferIndex < FText.size() && FBufferIndex - Start < Limit) {
        const TCharType Kind = CharType(FText[FBufferIndex], CharTable);
        if (Kind != ctLetter && Kind != ctLastLetter && Kind != ctNumber) {
            break;
        }
        ++FBufferIndex;
        if (Kind == ctLastLetter) {
            break;
        }
    }
    InputType = itIdent;
    SetId(Start);
}

// False for an illegal character: it is reported and skipped, and the read goes on.
inline bool TDParser::ReadSymbol() {
    const std::size_t Start = FBufferIndex;
    const char16_t C = FText[FBufferIndex++];
    TInput Kind = C < SymbolKinds.size() ? SymbolKinds[C] : itUnknown;
    if (Kind == itMul && At(FBufferIndex) == u'*') {
        Kind = itPower2;
        ++FBufferIndex;
    } else if (Kind == itColon && At(FBufferIndex) == u'=') {
        Kind = itAssign;
        ++FBufferIndex;
    }
    SetId(Start);
    if (Kind == itUnknown) {
        AddMes(mcIllegalCharacter, {Id});
        return false;
    }
    InputType = Kind;
    return true;
}

void TDParser::AddMes(int Code, std::initializer_list<std::u16string_view> Params) {
    if (Messages == nullptr || FQuiet) {
        return;
    }
    // One pass: a parameter that itself holds "%2" is not replaced again.
    const std::u16string_view Template = MessageTemplate(Code);
    std::u16string Text;
    Text.reserve(Template.size());
    for (std::size_t I = 0; I < Template.size(); ++I) {
        if (Template[I] == u'%' && I + 1 < Template.size()) {
            const std::size_t Param = Template[I + 1] == u'1' ? 0 : Template[I + 1] == u'2' ? 1 : 2;
            if (Param < std::min<std::size_t>(Params.size(), 2)) {
                Text += Params.begin()[Param];
                ++I;
                continue;
            }
        }
        Text.push_back(Template[I]);
    }
    if (Code == mcIllegalCharacter && Params.size() > 0 && !Params.begin()[0].empty()) {
        Text += u" ($";
        Text += IntegerToText(Params.begin()[0][0], 0, ofDisplay,
                              {.Base = 16, .ThousandSeparator = GroupDigits, .Regional = Regional});
        Text += u")";
    }
    const int64_t Column = static_cast<int64_t>(FBufferIndex) - static_cast<int64_t>(FLineStart);
    const int64_t First = Column - static_cast<int64_t>(Id.size());
    // A function's body is read again at every call: what only a call can tell (a name not
    // defined there, a count of arguments) is given once; the rest was given at its definition.
    if (!FFrames.empty() && FFrames.back().Arguments != nullptr &&
        ((Code != mcUndeclared && Code != mcParameterCount) ||
         std::any_of(Messages->Messages().begin(), Messages->Messages().end(),
                     [&](const TParserMessage& Message) {
                         return Message.Line == FLineIndex && Message.X0 == ClampColumn(First) &&
                                Message.X1 == ClampColumn(Column) && Message.Text == Text;
                     }))) {
        return;
    }
    Messages->Add(0, FLineIndex, ClampColumn(First), ClampColumn(Column), std::move(Text), mlError);
    if (!FTerminated && Messages->Count() >= MessageLimit) {
        FTerminated = true;
        Messages->Add(0, FLineIndex, ClampColumn(First), ClampColumn(Column),
                      std::u16string(MessageTemplate(mcTooManyErrors)), mlFatalError);
    }
}
