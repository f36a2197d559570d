// SPDX-License-Identifier: GPL-3.0-or-later
#include "uCalc.h"

#include <gtest/gtest.h>
#include <limits>
#include <string_view>

namespace {

constexpr long double Infinity = std::numeric_limits<long double>::infinity();

TEST(ValueToRoman, LastFourDigitsOfTheWholePart) {
    struct Case {
        long double Value;
        std::u16string_view Expected;
    };
    // Only the last four digits of the truncated whole part are written, with the sign dropped.
    // 12345 gives 2345, MMCCCXLV, and 10000 gives 0, the empty text. Values beyond the 64-bit
    // range, and NaN, are clamped first: 9223372036854775807 ends in 5807, written A, DCCC, VII.
    const Case Cases[] = {
        {0, u""},
        {1, u"I"},
        {4, u"IV"},
        {9, u"IX"},
        {14, u"XIV"},
        {40, u"XL"},
        {90, u"XC"},
        {400, u"CD"},
        {900, u"CM"},
        {1994, u"MCMXCIV"},
        {3999, u"MMMCMXCIX"},
        {4000, u"MA"},
        {5000, u"A"},
        {8000, u"AMMM"},
        {9999, u"MBCMXCIX"},
        {10000, u""},
        {12345, u"MMCCCXLV"},
        {2.9L, u"II"},
        {-0.9L, u""},
        {-7, u"VII"},
        // Clamped to the 64-bit range: ...5807 and ...5808.
        {1e30L, u"ADCCCVII"},
        {std::numeric_limits<long double>::quiet_NaN(), u"ADCCCVII"},
        {-9223372036854775808.0L, u"ADCCCVIII"},
        {-Infinity, u"ADCCCVIII"},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(static_cast<double>(Row.Value));
        EXPECT_EQ(ValueToRoman(Row.Value), Row.Expected);
    }
}

TEST(RomanDigit, EveryDigitAndPosition) {
    // Position 0 holds the units and position 3 the thousands. A digit outside 0 to 9 or a
    // position outside 0 to 3 gives the empty text. Among the thousands, A stands for 5000 and B
    // for 10000, so 4 is MA and 9 is MB.
    constexpr std::u16string_view Thousands[] = {u"",  u"M",  u"MM",  u"MMM",  u"MA",
                                                 u"A", u"AM", u"AMM", u"AMMM", u"MB"};
    for (int Digit = 0; Digit <= 9; ++Digit) {
        SCOPED_TRACE(Digit);
        EXPECT_EQ(RomanDigit(Digit, 3), Thousands[Digit]);
    }
    EXPECT_EQ(RomanDigit(9, 0), u"IX");
    EXPECT_EQ(RomanDigit(4, 1), u"XL");
    EXPECT_EQ(RomanDigit(9, 2), u"CM");
    EXPECT_EQ(RomanDigit(10, 0), u"");
    EXPECT_EQ(RomanDigit(-1, 0), u"");
    EXPECT_EQ(RomanDigit(1, 4), u"");
    EXPECT_EQ(RomanDigit(1, -1), u"");
}

} // namespace
