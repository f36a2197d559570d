// SPDX-License-Identifier: GPL-3.0-or-later
// The typed readers of TDParser that do not evaluate: expected tokens, durations and raw
// text. The readers of values that evaluate what they read are the engine's.
#include "uDParser.h"
#include "uFile.h"
#include "uOutputFormat.h"
#include "uUnicode.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// ReadMs keeps this many values; from the last one back they weigh seconds,
// minutes, hours and days.
constexpr std::size_t MaxDurationParts = 32;
// Millisecond weights, applied from the last kept part backwards: parts {2, 5} give 5*1000 +
// 2*60000 = 125000. Parts earlier than the fourth from the end are kept but get no weight.
constexpr std::array<long double, 4> DurationWeights = {1000, 60000, 3600000, 86400000};

// A lexer's text is read whole into memory; larger files are not texts to parse.
constexpr int64_t MaxFileTextBytes = int64_t{1} << 30;
// FileText reads in chunks of this size, so each BlockRead count fits in a uint32_t.
constexpr std::size_t FileChunk = std::size_t{1} << 20;

std::u16string UnsignedText(uint32_t Value) {
    return IntegerToText(Value, ofIO);
}

// A file without a mark is read as UTF-8 when it is valid UTF-8, else as ANSI.
std::u16string DecodeFileText(const std::string& Bytes, TFileCharset Charset) {
    // Two bytes make one unit, low byte first. The division rounds down, so an odd last byte is
    // dropped.
    if (Charset == fcUTF16LE) {
        std::u16string Text(Bytes.size() / 2, u'\0');
        for (std::size_t I = 0; I < Text.size(); ++I) {
            Text[I] = static_cast<char16_t>(static_cast<uint8_t>(Bytes[2 * I]) |
                                            static_cast<uint8_t>(Bytes[2 * I + 1]) << 8);
        }
        return Text;
    }
    std::u16string Text = Utf8ToUtf16(Bytes);
    // Without a mark, text is taken as UTF-8 when decoding and re-encoding gives the same bytes
    // back. Any other unmarked text is decoded as ANSI.
    if (Charset == fcUTF8 || Utf16ToUtf8(Text) == Bytes) {
        return Text;
    }
    return AnsiToUtf16(Bytes);
}

// The whole text of a file; empty when it cannot be read (TFile has reported why).
std::u16string FileText(std::u16string_view FileName) {
    TFile File;
    if (!File.Open(FileName, fmReadOnly, SequentialScan)) {
        return {};
    }
    // A negative size, or one over 1 GiB, gives empty text, just as a failed open does.
    if (File.FileSize() < 0 || File.FileSize() > MaxFileTextBytes) {
        return {};
    }
    std::string Bytes(static_cast<std::size_t>(File.FileSize()), '\0');
    for (std::size_t Done = 0; Done < Bytes.size();) {
        // The last chunk may be shorter. A failed read of any chunk throws away what was already
        // read and gives empty text.
        const auto Count = static_cast<uint32_t>(std::min(Bytes.size() - Done, FileChunk));
        if (!File.BlockRead(Bytes.data() + Done, Count)) {
            return {};
        }
        Done += Count;
    }
    // The charset is taken before Close.
    const TFileCharset Charset = File.Charset();
    File.Close();
    return DecodeFileText(Bytes, Charset);
}

} // namespace

std::unique_ptr<TDParser> TDParser::CreateFromFile(const std::string& FileName) {
    // The parser starts over an empty view and is then pointed at its own FOwnText, so the text
    // lives as long as the parser. An unreadable file gives a parser over empty text.
    auto Parser = std::make_unique<TDParser>(std::u16string_view());
    Parser->FOwnText = FileText(Utf8ToUtf16(FileName));
    Parser->FText = TParserText(Parser->FOwnText);
    return Parser;
}

bool TDParser::Compare(std::u16string_view S) {
    if (!StartsWithAt(S)) {
        return false;
    }
    // StartsWithAt rejects an empty S, so size() - 1 cannot wrap. The index is left on the last
    // unit of S, not past it.
    FBufferIndex += S.size() - 1;
    return true;
}

void TDParser::ReportRange(std::u16string_view Value, std::u16string_view MinVal,
                           std::u16string_view MaxVal) {
    std::u16string Text = u"Value ";
    Text += Value;
    Text += u" out of range ";
    Text += MinVal;
    Text += u"..";
    Text += MaxVal;
    AddMes(mcRange, {Text});
}

// A DefVal is part of the common reader signature; a text without numbers gives 0.
uint32_t TDParser::ReadMs(uint32_t MinVal, uint32_t, uint32_t MaxVal) {
    // ReadDigits already folds colons, so "1:30" arrives as a single token of 90 and gives 90000.
    ReadInput();
    std::array<long double, MaxDurationParts> Parts{};
    std::size_t Count = 0;
    while (InputType != itEOI) {
        // A token that is not a number ends the read with a message, and the parts read so far
        // still count.
        if (InputType != itInteger) {
            AddMes(mcExpressionExpected, {Id});
            break;
        }
        // After 32 values, further ones are read but dropped, so the weights fall on the last kept
        // parts.
        if (Count < Parts.size()) {
            Parts[Count++] = InReal;
        }
        ReadInput();
        if (InputType != itColon) {
            break;
        }
        // InputType is itColon here, so this always accepts it and reads the next token, which the
        // loop then checks.
        ReadExpected({itColon}, mcColon);
    }
    long double Sum = 0;
    for (std::size_t I = 0; I < std::min(Count, DurationWeights.size()); ++I) {
        Sum += Parts[Count - 1 - I] * DurationWeights[I];
    }
    // A negative sum turns into a large unsigned value and so meets the upper bound.
    const auto Result = static_cast<uint32_t>(RoundToInt32(Sum));
    // The range message comes first. A value below MinVal gives MinVal, and any other out-of-range
    // value gives MaxVal.
    if (Result < MinVal || Result > MaxVal) {
        ReportRange(UnsignedText(Result), UnsignedText(MinVal), UnsignedText(MaxVal));
        return Result < MinVal ? MinVal : MaxVal;
    }
    return Result;
}

std::u16string TDParser::NextToken() {
    ReadInput();
    return Id;
}

bool TDParser::ReadExpected(std::initializer_list<TInput> Accepted, int Code) {
    // Only a match reads on. On a mismatch the current token stays. mcExpected names the first
    // accepted kind and the token found; other codes get only the found text.
    if (std::find(Accepted.begin(), Accepted.end(), InputType) != Accepted.end()) {
        ReadInput();
        return true;
    }
    if (Code == mcExpected) {
        AddMes(Code, {InputName(*Accepted.begin()), Id});
    } else {
        AddMes(Code, {Id});
    }
    return false;
}

int32_t TDParser::GetInt() {
    int32_t Result = 0;
    // A wrong token gives 0 with a message and is still consumed by the ReadInput below.
    if (InputType == itInteger) {
        Result = InInteger;
    } else {
        AddMes(mcExpected, {InputName(itInteger), Id});
    }
    ReadInput();
    return Result;
}

int32_t TDParser::GetIntE() {
    // ReadInput turns itEmpty into itEOI, so itEmpty here means the token did not come from
    // ReadInput. It counts as 0 with no message.
    if (InputType == itEmpty) {
        ReadInput();
        return 0;
    }
    return GetInt();
}

std::u16string TDParser::GetStr() {
    std::u16string Result = Id;
    ReadInput();
    return Result;
}

void TDParser::NextLine() {
    if (InputType != itReturn) {
        AddMes(mcExpected, {InputName(itReturn), Id});
    }
    ReadInput();
}

void TDParser::PassLineBreak() {
    const char16_t C = At(FBufferIndex);
    // "\r\n" is one break, and a single "\r" or "\n" is also one.
    if (FBufferIndex >= FText.size() || (C != u'\r' && C != u'\n')) {
        return;
    }
    FBufferIndex += C == u'\r' && At(FBufferIndex + 1) == u'\n' ? 2 : 1;
    ++FLineIndex;
    FLineStart = FBufferIndex;
}

void TDParser::ReadToNewLine() {
    SkipLine();
    ReadInput();
}

void TDParser::SkipLine() {
    // No token is read after the skip. InputType is set to itReturn, so the break passed stands as
    // the current token.
    while (FBufferIndex < FText.size() && FText[FBufferIndex] != u'\r' &&
           FText[FBufferIndex] != u'\n') {
        ++FBufferIndex;
    }
    PassLineBreak();
    InputType = itReturn;
    Id.clear();
}

void TDParser::SkipBlanks() {
    while (FBufferIndex < FText.size()) {
        const char16_t C = FText[FBufferIndex];
        // Uses a fixed set of units (NUL included) rather than CharTable, and passes line breaks
        // without counting lines or moving FLineStart.
        if (C != 0 && C != u'\t' && C != u'\n' && C != u'\v' && C != u'\r' && C != u' ') {
            return;
        }
        ++FBufferIndex;
    }
}

void TDParser::Skip(std::size_t CharCount) {
    // Clamped so the index never passes the end, even when it already stands past it.
    FBufferIndex += std::min(CharCount, FText.size() - std::min(FBufferIndex, FText.size()));
}

void TDParser::ReadToChar(char16_t C) {
    Id.clear();
    while (FBufferIndex < FText.size()) {
        const char16_t Unit = FText[FBufferIndex];
        // When C itself is a break, one line is counted. On "\r\n" with C == '\r', the '\n' is
        // left for the next read.
        if (Unit == C) {
            ++FBufferIndex;
            if (C == u'\r' || C == u'\n') {
                ++FLineIndex;
                FLineStart = FBufferIndex;
            }
            return;
        }
        if (Unit == u'\r' || Unit == u'\n') {
            // Any other break is copied into Id as it stands, with "\r\n" as one break and one
            // line counted.
            const std::size_t Start = FBufferIndex;
            PassLineBreak();
            FText.Append(Id, Start, FBufferIndex - Start);
        } else {
            Id.push_back(Unit);
            ++FBufferIndex;
        }
    }
}

void TDParser::ReadToString(std::u16string_view S) {
    const std::size_t From = std::min(FBufferIndex, FText.size());
    // An empty S finds nothing, so the rest of the text goes into Id and the read ends at the end
    // of the text.
    const std::size_t Found = S.empty() ? std::u16string_view::npos : FText.Find(S, From);
    Id.clear();
    if (Found == std::u16string_view::npos) {
        FText.Append(Id, From, FText.size() - From);
        FBufferIndex = FText.size();
        return;
    }
    FText.Append(Id, From, Found - From);
    FBufferIndex = Found + S.size();
}

// A DefVal is part of the common reader signature; a text without digits gives 0.
int32_t TDParser::ReadSGFast(int32_t MinVal, int32_t, int32_t MaxVal) {
    const int64_t Value =
        FText.Visit(0, [this](auto Text) { return ReadPlainInteger(Text, FBufferIndex); });
    // The upper bound never drops below MinVal, which keeps the clamp's precondition. With min 5
    // and max 3, every value gives 5.
    return static_cast<int32_t>(std::clamp<int64_t>(Value, MinVal, std::max(MinVal, MaxVal)));
}

void TDParser::LetterCharTable() {
    // Tab and space become blanks, CR and LF become breaks, and digits become numbers. Every other
    // unit, punctuation included, becomes a letter, so ReadIdent reads it into identifiers.
    CharTable.fill(ctLetter);
    CharTable[u'\t'] = ctBlank;
    CharTable[u' '] = ctBlank;
    CharTable[u'\n'] = ctReturn;
    CharTable[u'\r'] = ctReturn;
    for (char16_t C = u'0'; C <= u'9'; ++C) {
        CharTable[C] = ctNumber;
    }
}
