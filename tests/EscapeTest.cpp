// SPDX-License-Identifier: GPL-3.0-or-later
#include "uEscape.h"
#include "uUnicode.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

struct EscapeCase {
    std::u16string_view Input;
    bool KeepNonAscii;
    std::u16string_view Expected;
};

const EscapeCase EscapeCases[] = {
    {u"plain text 1+2", false, u"plain text 1+2"},
    {u"\a\b\t\n\v\f\r\x1B", false, u"\\a\\b\\t\\n\\v\\f\\r\\e"},
    {u"a\\b", false, u"a\\\\b"},
    {u"\\", true, u"\\\\"},
    {u"\x01", false, u"\\001"},
    {u"\x00"sv, false, u"\\000"},
    {u"\x1F\x7F", false, u"\\037\x7F"},
    {u"\u00E9", false, u"\\351"},
    {u"\u00C8", false, u"\\310"},
    {u"\u010D", false, u"\\u010D"},
    {u"\uFFFF", false, u"\\uFFFF"},
    {u"line\r\nnext", true, u"line\\r\\nnext"},
    {u"\u010Desk\u00E1 \u00E9", true, u"\u010Desk\u00E1 \u00E9"},
    {u"\x01\u0080", true, u"\\001\u0080"},
    {u"", false, u""},
};

// Each row is checked on its own, with its input traced as UTF-8 in case of failure.
TEST(EscapeTest, WritesEachCodeInItsEscape) {
    for (const EscapeCase& Row : EscapeCases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        EXPECT_EQ(Escape(Row.Input, Row.KeepNonAscii), Row.Expected);
    }
}

struct UnescapeCase {
    std::u16string_view Input;
    std::u16string_view Expected;
};

// An unknown escape gives its letter, a lone trailing backslash is dropped, and x or u with no
// digit gives code 0.
const UnescapeCase UnescapeCases[] = {
    {u"\\x41", u"A"},
    {u"\\101", u"A"},
    {u"\\q", u"q"},
    {u"end\\", u"end"},
    {u"\\", u""},
    {u"\\\\", u"\\"},
    {u"\\\"\\'\\?", u"\"'?"},
    {u"\\a\\b\\f\\n\\r\\t\\v", u"\a\b\f\n\r\t\v"},
    {u"\\e\\E", u"\x1B\x1B"},
    // Octal: at most three digits, modulo 256; an 8 ends the number.
    {u"\\1010", u"A0"},
    {u"\\777", u"\u00FF"},
    {u"\\08", u"\0"
              u"8"sv},
    // Hexadecimal: at most two digits after x, four after u, either case.
    {u"\\x4a\\x4A", u"JJ"},
    {u"\\x414", u"A4"},
    {u"\\xg", u"\x00g"sv},
    {u"\\x", u"\x00"sv},
    {u"\\u010d\\U010D", u"\u010D\u010D"},
    {u"\\u010D5", u"\u010D"
                  u"5"},
    {u"\\u1", u"\x01"},
    {u"\\uz", u"\x00z"sv},
    {u"\u010D\\t\u00E9", u"\u010D\t\u00E9"},
};

TEST(EscapeTest, ReadsEveryEscape) {
    for (const UnescapeCase& Row : UnescapeCases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        EXPECT_EQ(Unescape(Row.Input), Row.Expected);
    }
}

// All 65536 code units, lone surrogates and NUL included, must survive the round trip under both
// settings. The escaped text must also hold no raw CR, LF or tab, so it fits on one line.
TEST(EscapeTest, UnescapeRestoresEveryCodeUnit) {
    std::u16string All;
    for (unsigned Code = 0; Code <= 0xFFFF; ++Code) {
        All += static_cast<char16_t>(Code);
    }
    for (const bool KeepNonAscii : {false, true}) {
        SCOPED_TRACE(KeepNonAscii);
        const std::u16string Escaped = Escape(All, KeepNonAscii);
        EXPECT_EQ(Escaped.find_first_of(u"\r\n\t"), std::u16string::npos);
        EXPECT_EQ(Unescape(Escaped), All);
    }
}

// The fixed seed makes the garbage the same on every run.
TEST(EscapeTest, GarbageNeverFails) {
    std::mt19937 Random(20100517);
    std::uniform_int_distribution<unsigned> Code(0, 0xFFFF);
    // Kind is 0 one time in four, giving an arbitrary code unit; otherwise an escape-making
    // character is picked.
    std::uniform_int_distribution<int> Kind(0, 3);
    const std::u16string_view Escapable = u"\\xuU01789aAfFgG";
    std::uniform_int_distribution<size_t> Pick(0, Escapable.size() - 1);
    std::u16string Garbage;
    for (int Index = 0; Index < 100000; ++Index) {
        // Backslashes and digits dominate, so that escapes of every kind are cut short.
        Garbage +=
            Kind(Random) == 0 ? static_cast<char16_t>(Code(Random)) : Escapable[Pick(Random)];
    }
    // The tails leave a backslash, an x escape or a u escape cut off at the very end of the text.
    for (const std::u16string& Text :
         {Garbage, Garbage + u"\\", Garbage + u"\\x", Garbage + u"\\u0"}) {
        const std::u16string Read = Unescape(Text);
        // An escape never yields more units than it spans, so the read text is never longer.
        EXPECT_LE(Read.size(), Text.size());
        EXPECT_EQ(Unescape(Escape(Text, false)), Text);
        EXPECT_EQ(Unescape(Escape(Text, true)), Text);
    }
}

} // namespace
