// SPDX-License-Identifier: GPL-3.0-or-later
#include "uFile.h"

#include <array>
#include <cassert>
#include <iconv.h>

namespace {

// Pairs a charset with the bytes that mark it at the start of a file; UTF-32 and GB18030 marks
// hold zero bytes, so their lengths are given explicitly.
struct TMark {
    TFileCharset Charset;
    std::string_view Bytes;
};

// In enumeration order.
constexpr std::array<TMark, 15> Marks = {{
    {fcUTF8, "\xEF\xBB\xBF"},
    {fcUTF16BE, "\xFE\xFF"},
    {fcUTF16LE, "\xFF\xFE"},
    {fcUTF32BE, std::string_view("\x00\x00\xFE\xFF", 4)},
    {fcUTF32LE, std::string_view("\xFF\xFE\x00\x00", 4)},
    {fcUTF7a, "\x2B\x2F\x76\x38"},
    {fcUTF7b, "\x2B\x2F\x76\x39"},
    {fcUTF7c, "\x2B\x2F\x76\x2B"},
    {fcUTF7d, "\x2B\x2F\x76\x2F"},
    {fcUTF1, "\xF7\x64\x4C"},
    {fcUTFEBCDIC, "\xDD\x73\x66\x73"},
    {fcSCSU, "\x0E\xFE\xFF"},
    {fcBOCU1, "\xFB\xEE\x28"},
    {fcBOCU1b, "\xFB\xEE\x28\xFF"},
    {fcGB18030, "\x84\x31\x95\x33"},
}};

// The characters of the bytes 0x80..0xFF, asked of iconv once. Bytes that Windows-1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their value, as Windows reads them.
using TUpperHalf = std::array<char16_t, 128>;

TUpperHalf LoadUpperHalf() {
    TUpperHalf Table{};
    for (std::size_t I = 0; I < Table.size(); ++I)
        Table[I] = static_cast<char16_t>(0x80 + I);
    iconv_t Converter = iconv_open("UTF-16LE", "WINDOWS-1252");
    if (Converter == reinterpret_cast<iconv_t>(-1))
        return Table;
    for (std::size_t I = 0; I < Table.size(); ++I) {
        char In = static_cast<char>(0x80 + I);
        unsigned char Out[4] = {};
        char* InPtr = &In;
        char* OutPtr = reinterpret_cast<char*>(Out);
        std::size_t InLeft = 1;
        std::size_t OutLeft = sizeof(Out);
        // Resets the converter's state before each byte, so that a failed conversion of one byte
        // cannot affect the next.
        iconv(Converter, nullptr, nullptr, nullptr, nullptr);
        // Only a result of exactly one UTF-16 code unit is taken: 2 of the 4 output bytes used,
        // assembled little-endian with Out[0] as the low byte.
        if (iconv(Converter, &InPtr, &InLeft, &OutPtr, &OutLeft) != static_cast<std::size_t>(-1) &&
            OutLeft == 2)
            Table[I] = static_cast<char16_t>(Out[0] | (Out[1] << 8));
    }
    iconv_close(Converter);
    return Table;
}

// Built on the first conversion and shared by all later ones; initialization of a function-local
// static runs once, even across threads.
const TUpperHalf& UpperHalf() {
    static const TUpperHalf Table = LoadUpperHalf();
    return Table;
}

} // namespace

std::string_view ByteOrderMark(TFileCharset Charset) {
    for (const TMark& Mark : Marks)
        if (Mark.Charset == Charset)
            return Mark.Bytes;
    // Every charset except fcAnsi has an entry in Marks, so reaching this point with any other
    // charset trips the assertion in debug builds.
    assert(Charset == fcAnsi);
    return {};
}

TFileCharset DetectCharset(std::string_view Start, TFileCharset Default, int32_t& MarkLength) {
    TFileCharset Found = Default;
    MarkLength = 0;
    for (const TMark& Mark : Marks) {
        // Strictly longer wins, so list order does not matter: for FF FE 00 00, fcUTF16LE matches
        // first with length 2, then fcUTF32LE replaces it with length 4; FB EE 28 FF likewise
        // gives fcBOCU1b over fcBOCU1.
        if (Start.starts_with(Mark.Bytes) && static_cast<int32_t>(Mark.Bytes.size()) > MarkLength) {
            MarkLength = static_cast<int32_t>(Mark.Bytes.size());
            Found = Mark.Charset;
        }
    }
    return Found;
}

bool IsTextCharset(TFileCharset Charset) {
    return Charset == fcAnsi || Charset == fcUTF8 || Charset == fcUTF16LE;
}

// One byte gives one code unit, so the result has the same length as Text; bytes below 0x80 pass
// through unchanged.
std::u16string AnsiToUtf16(std::string_view Text) {
    const TUpperHalf& Upper = UpperHalf();
    std::u16string Result(Text.size(), u'\0');
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const auto Byte = static_cast<unsigned char>(Text[I]);
        Result[I] = Byte < 0x80 ? Byte : Upper[Byte - 0x80];
    }
    return Result;
}

// The reverse lookup scans the 128 table entries for each non-ASCII code unit; a byte left
// undefined in Windows-1252 kept its value in the table, so U+0081 goes back to 0x81.
std::string Utf16ToAnsi(std::u16string_view Text) {
    const TUpperHalf& Upper = UpperHalf();
    std::string Result;
    Result.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char16_t C = Text[I];
        if (C < 0x80) {
            Result += static_cast<char>(C);
            continue;
        }
        char Byte = '?';
        for (std::size_t K = 0; K < Upper.size(); ++K) {
            if (Upper[K] == C) {
                Byte = static_cast<char>(0x80 + K);
                break;
            }
        }
        // A surrogate pair is one character and one "?".
        if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
            Text[I + 1] <= 0xDFFF)
            ++I;
        Result += Byte;
    }
    return Result;
}
