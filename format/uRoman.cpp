// SPDX-License-Identifier: GPL-3.0-or-later
// The whole part of a value in Roman numerals. Only the last four decimal digits are written:
// A stands for 5000 and B for 10000, and nothing stands for more.

#include "uCalc.h"

#include <array>
#include <string>
#include <string_view>

namespace {

// One, Five and Ten of each decimal position, units first.
constexpr std::array<std::array<char16_t, 3>, 4> RomanLetters = {{
    {u'I', u'V', u'X'},
    {u'X', u'L', u'C'},
    {u'C', u'D', u'M'},
    {u'M', u'A', u'B'},
}};

// Each digit as indexes into its position's letters: 4 is One Five, 9 One Ten.
constexpr std::array<std::u16string_view, 10> RomanPatterns = {u"",  u"0",  u"00",  u"000",  u"01",
                                                               u"1", u"10", u"100", u"1000", u"02"};

void AppendRomanDigit(std::u16string& Text, int Digit, int Position) {
    for (char16_t Letter : RomanPatterns[Digit]) {
        Text.push_back(RomanLetters[Position][Letter - u'0']);
    }
}

} // namespace

std::u16string RomanDigit(int Digit, int Position) {
    std::u16string Text;
    if (Digit >= 0 && Digit <= 9 && Position >= 0 && Position <= 3) {
        AppendRomanDigit(Text, Digit, Position);
    }
    return Text;
}

std::u16string ValueToRoman(long double X) {
    const int64_t N = TruncToInt64(X);
    // The sign is dropped; -2^63 keeps its last digits like every other value.
    const uint64_t Magnitude = N < 0 ? 0 - static_cast<uint64_t>(N) : static_cast<uint64_t>(N);
    std::u16string Text;
    Text.reserve(16);
    uint64_t Scale = 1000;
    for (int Position = 3; Position >= 0; --Position) {
        AppendRomanDigit(Text, static_cast<int>(Magnitude / Scale % 10), Position);
        Scale /= 10;
    }
    return Text;
}
