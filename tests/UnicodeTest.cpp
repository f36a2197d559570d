// SPDX-License-Identifier: GPL-3.0-or-later
#include "uUnicode.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

struct Case {
    std::string_view Utf8;
    std::u16string_view Utf16;
};

std::string Hex(std::string_view Bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string Text;
    for (unsigned char B : Bytes) {
        Text += Digits[B >> 4];
        Text += Digits[B & 15];
        Text += ' ';
    }
    return Text;
}

// Well-formed text converts both ways without change.
constexpr Case ValidCases[] = {
    {"", u""},
    {"abc 1+2", u"abc 1+2"},
    {std::string_view("\0", 1), std::u16string_view(u"\0", 1)},
    {"\x7F", u"\x7F"},
    {"\xC2\x80", u"\u0080"},
    {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
    {"\xDF\xBF", u"\u07FF"},
    {"\xE0\xA0\x80", u"\u0800"},
    {"\xE2\x82\xAC", u"\u20AC"},
    {"\xED\x9F\xBF", u"\uD7FF"},
    {"\xEE\x80\x80", u"\uE000"},
    {"\xEF\xBF\xBD", u"\uFFFD"},
    {"\xEF\xBF\xBF", u"\uFFFF"},
    {"\xF0\x90\x80\x80", u"\U00010000"},
    {"\xF0\x9F\x98\x80", u"\U0001F600"},
    {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"x\xC2\xAC(1)\xE2\x88\x9A\xF0\x9D\x9C\x8B.", u"x\u00AC(1)\u221A\U0001D70B."},
};

TEST(UnicodeTest, ValidTextRoundTrips) {
    for (const Case& Row : ValidCases) {
        SCOPED_TRACE(Hex(Row.Utf8));
        EXPECT_EQ(Utf8ToUtf16(Row.Utf8), Row.Utf16);
        EXPECT_EQ(Utf16ToUtf8(Row.Utf16), Row.Utf8);
    }
}

// Long ASCII runs are widened a block at a time: a character outside ASCII or a broken
// byte anywhere in or after a block still converts as on its own.
TEST(UnicodeTest, CharactersAnywhereInLongAsciiRunsConvert) {
    const std::string Ascii = "The quick brown fox jumps over 13 lazy dogs";
    const std::u16string Wide(Ascii.begin(), Ascii.end());
    for (const Case& Inner : {Case{"\xC3\xA9", u"\u00E9"}, Case{"\xF0\x9F\x98\x80", u"\U0001F600"},
                              Case{"\xFF", u"\uFFFD"}})
        for (std::size_t At = 0; At <= Ascii.size(); ++At) {
            SCOPED_TRACE(At);
            const std::string Text =
                Ascii.substr(0, At) + std::string(Inner.Utf8) + Ascii.substr(At);
            EXPECT_EQ(Utf8ToUtf16(Text),
                      Wide.substr(0, At) + std::u16string(Inner.Utf16) + Wide.substr(At));
        }
}

// Each maximal subpart of an ill-formed sequence becomes one U+FFFD, and the byte that
// broke the sequence is read again.
constexpr Case InvalidCases[] = {
    // Stray continuation bytes, one replacement each.
    {"\x80", u"\uFFFD"},
    {"a\xBF\x80z", u"a\uFFFD\uFFFDz"},
    // Lead bytes that never start a sequence.
    {"\xC0\xAF", u"\uFFFD\uFFFD"},
    {"\xC1\xBF", u"\uFFFD\uFFFD"},
    {"\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"\xFE\xFF", u"\uFFFD\uFFFD"},
    // Overlong forms.
    {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
    {"\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD"},
    {"\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    // Encoded surrogates.
    {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD"},
    {"\xED\xA0\xBD\xED\xB8\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    // Above U+10FFFF.
    {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"\xF7\xBF\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    // Truncated sequences: the valid prefix is one replacement.
    {"\xC3", u"\uFFFD"},
    {"\xE2\x82", u"\uFFFD"},
    {"\xF0\x9F\x98", u"\uFFFD"},
    {"\xE2\x82z", u"\uFFFDz"},
    {"\xF0\x9F\x98\xC3\xA9", u"\uFFFD\u00E9"},
    {"\xE2\xE2\x82\xAC", u"\uFFFD\u20AC"},
    {"\xF1\x80\x80\xE1\x80\xC2", u"\uFFFD\uFFFD\uFFFD"},
    // Mixed with valid text.
    {"1\xC2+\xE2\x88\x9A(x)\xFF", u"1\uFFFD+\u221A(x)\uFFFD"},
};

TEST(UnicodeTest, InvalidUtf8BecomesReplacementCharacters) {
    for (const Case& Row : InvalidCases) {
        SCOPED_TRACE(Hex(Row.Utf8));
        EXPECT_EQ(Utf8ToUtf16(Row.Utf8), Row.Utf16);
    }
}

struct Utf16Case {
    std::u16string Utf16;
    std::string_view Utf8;
};

TEST(UnicodeTest, LoneSurrogatesBecomeReplacementCharacters) {
    constexpr char16_t High = 0xD83D, Low = 0xDE00;
    const Utf16Case Cases[] = {
        {std::u16string{High}, "\xEF\xBF\xBD"},
        {std::u16string{Low}, "\xEF\xBF\xBD"},
        {std::u16string{u'a', High, u'!'}, "a\xEF\xBF\xBD!"},
        {std::u16string{Low, High}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::u16string{High, High, Low}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {std::u16string{High, Low, Low}, "\xF0\x9F\x98\x80\xEF\xBF\xBD"},
        {std::u16string{High, Low}, "\xF0\x9F\x98\x80"},
    };
    for (const Utf16Case& Row : Cases) {
        SCOPED_TRACE(Hex(Row.Utf8));
        EXPECT_EQ(Utf16ToUtf8(Row.Utf16), Row.Utf8);
    }
}

TEST(UnicodeTest, RandomBytesDecodeToWellFormedText) {
    std::mt19937 Random(12345);
    std::string Bytes(128 * 1024, '\0');
    for (char& B : Bytes)
        B = static_cast<char>(Random());
    const std::u16string Text = Utf8ToUtf16(Bytes);
    EXPECT_LE(Text.size(), Bytes.size());
    // Whatever came in, the result re-encodes and decodes unchanged: no lone surrogates.
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(Text)), Text);
}

} // namespace
