// SPDX-License-Identifier: GPL-3.0-or-later
#include "uCalc.h"

#include <cfenv>
#include <cfloat>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr long double Inf = std::numeric_limits<long double>::infinity();
const long double NaN = std::numeric_limits<long double>::quiet_NaN();

// Copies each UTF-16 unit into one char. That is enough for the ASCII texts it is used on, which
// only label failures.
std::string Narrow(std::u16string_view Text) {
    return std::string(Text.begin(), Text.end());
}

// Builds the output settings a test needs; fields it does not set keep TOutput's defaults.
TOutput Number(int32_t Precision, uint8_t Base = 10, TOutputFormat Format = ofIO,
               const TRegionalSettings& Regional = {}) {
    TOutput Output;
    Output.Precision = Precision;
    Output.Base = Base;
    Output.OutputFormat = Format;
    Output.Regional = Regional;
    return Output;
}

// Also sets LeadingZero to 1; the other regional fields keep their defaults.
TRegionalSettings Regional(std::u16string_view Decimal, std::u16string_view List) {
    TRegionalSettings Settings;
    Settings.DecimalSeparator = Decimal;
    Settings.ListSeparator = List;
    Settings.LeadingZero = 1;
    return Settings;
}

class ResultTextTest : public ::testing::Test {};

struct ValueCase {
    long double X;
    TOutput Output;
    std::u16string_view Expected;
};

TEST_F(ResultTextTest, NumbersByPrecisionAndBase) {
    // Precision picks the width the value is narrowed to before writing: 0 gives the float nearest
    // 0.1 (0.100000001490116119), 1 gives the double 0.33333333333333331, and 2 keeps long double.
    // Integers are written whole up to 2^63 - 2; from 2^63 - 1 up, in either sign, they take the E
    // form with 15 significant digits. In bases other than 10, values from 2^64 up give a message.
    // ofHTML groups thousands with commas but leaves the E form as it is.
    const ValueCase Cases[] = {
        {0.1L, Number(0), u"0.100000001490116119"},
        {0.1L, Number(1), u"0.1"},
        {0.1L, Number(2), u"0.1"},
        {0.1L, Number(7), u"0.1"},
        {1.0L / 3, Number(0), u"0.333333343267440796"},
        {1.0L / 3, Number(1), u"0.33333333333333331"},
        {1.0L / 3, Number(2), u"0.33333333333333333"},
        {3, Number(0), u"3"},
        {-0.75L, Number(0), u"-0.75"},
        {0, Number(0), u"0"},
        {1e20L, Number(0), u"1.00000002004088E20"},
        {1e20L, Number(2), u"1E20"},
        {-1e20L, Number(2), u"-1E20"},
        {0x1p63L - 1, Number(2), u"9.22337203685478E18"},
        {-0x1p63L, Number(2), u"-9.22337203685478E18"},
        {0x1p63L - 2, Number(2), u"9223372036854775806"},
        {0x1p62L, Number(2), u"4611686018427387904"},
        {-1.5e300L, Number(1), u"-1.5E300"},
        {1.5e-300L, Number(1), u"0"},
        {1e4000L, Number(2), u"1E4000"},
        {255, Number(2, 16), u"FF"},
        {-255, Number(2, 16), u"-FF"},
        {0.5L, Number(2, 16), u"0.8"},
        {0x1p64L, Number(2, 16), u"Out of 64-bit range"},
        {0x1p64L, Number(2, 2), u"Out of 64-bit range"},
        {5, Number(0, 2), u"101"},
        {0.1L, Number(0, 2), u"0.000110011001100110011001101"},
        {1e20L, Number(2, 10, ofHTML), u"1E20"},
        {1234567.5L, Number(2, 10, ofHTML), u"1,234,567.5"},
    };
    for (const ValueCase& Row : Cases) {
        SCOPED_TRACE(Narrow(Row.Expected));
        EXPECT_EQ(ValueToText(Row.Output, Row.X), Row.Expected);
    }
}

TEST_F(ResultTextTest, InfinitiesAndNaNInEveryBase) {
    for (const uint8_t Base : {2, 10, 16, 36}) {
        for (const int32_t Precision : {0, 1, 2}) {
            // Packs both loop values into one number for the trace: 162 is base 16 at precision 2.
            SCOPED_TRACE(Base * 10 + Precision);
            EXPECT_EQ(ValueToText(Number(Precision, Base), Inf), u"INF");
            EXPECT_EQ(ValueToText(Number(Precision, Base), -Inf), u"-INF");
            EXPECT_EQ(ValueToText(Number(Precision, Base), NaN), u"NAN");
        }
    }
}

// Narrowing beyond the range of the precision gives the infinity of the sign and
// leaves the overflow flag alone: the console program checks that flag.
TEST_F(ResultTextTest, NarrowingOverflowGivesInfinity) {
    // FLT_MAX is 0x1.fffffep127 and the next step up would be 2^128, so 0x1.ffffffp127 lies
    // exactly halfway. Rounding to even goes up to 2^128 and gives INF, while anything below
    // halfway stays FLT_MAX. The double rows follow the same rule around DBL_MAX.
    const ValueCase Cases[] = {
        {1e39L, Number(0), u"INF"},
        {-1e39L, Number(0), u"-INF"},
        {1e39L, Number(0, 16), u"INF"},
        {1e309L, Number(1), u"INF"},
        {-1e309L, Number(1), u"-INF"},
        {1e309L, Number(0), u"INF"},
        {1e309L, Number(2), u"1E309"},
        {1e39L, Number(1), u"1E39"},
        // Just below the midpoint above the largest finite value: still that value.
        {FLT_MAX, Number(0), u"3.40282346638529E38"},
        {0x1.fffffefffffffp127L, Number(0), u"3.40282346638529E38"},
        {0x1.ffffffp127L, Number(0), u"INF"},
        {DBL_MAX, Number(1), u"1.79769313486232E308"},
        {0x1.fffffffffffff7fep1023L, Number(1), u"1.79769313486232E308"},
        {0x1.fffffffffffff8p1023L, Number(1), u"INF"},
    };
    for (const ValueCase& Row : Cases) {
        SCOPED_TRACE(Narrow(Row.Expected));
        // Flags are cleared per row, so each row is judged by its own flags.
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(ValueToText(Row.Output, Row.X), Row.Expected);
        EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO));
    }
}

TEST_F(ResultTextTest, DisplayUsesTheRegionalDecimalSeparator) {
    const TRegionalSettings Comma = Regional(u",", u";");
    // Only ofDisplay takes the regional decimal separator; ofIO in the third call keeps the point.
    EXPECT_EQ(ValueToText(Number(2, 10, ofDisplay, Comma), 2.5L), u"2,5");
    EXPECT_EQ(ValueToText(Number(1, 10, ofDisplay, Comma), -1.5e300L), u"-1,5E300");
    EXPECT_EQ(ValueToText(Number(2, 10, ofIO, Comma), 1.5e300L), u"1.5E300");
}

struct VectorCase {
    std::vector<long double> Values;
    TOutputFormat Format;
    std::u16string_view ListSeparator;
    std::u16string_view Expected;
};

TEST_F(ResultTextTest, VectorsJoinTheirElements) {
    // No elements give the empty text, and one element is written bare, without brackets. ofIO and
    // ofHTML always join with ';'. ofDisplay takes the first character of the list separator ("|~"
    // gives '|') and falls back to ',' when the separator is empty.
    const VectorCase Cases[] = {
        {{}, ofIO, u";", u""},
        {{}, ofDisplay, u",", u""},
        {{7}, ofIO, u";", u"7"},
        {{1, 2.5L, 3}, ofIO, u";", u"[1;2.5;3]"},
        {{1, 2}, ofIO, u",", u"[1;2]"},
        {{1, 2}, ofHTML, u",", u"[1;2]"},
        {{1, 2}, ofDisplay, u";", u"[1;2]"},
        {{1, 2}, ofDisplay, u",", u"[1,2]"},
        {{1, 2}, ofDisplay, u"|~", u"[1|2]"},
        {{1, 2}, ofDisplay, u"", u"[1,2]"},
        {{Inf, -1e20L, NaN}, ofIO, u";", u"[INF;-1E20;NAN]"},
    };
    for (const VectorCase& Row : Cases) {
        SCOPED_TRACE(Narrow(Row.Expected));
        EXPECT_EQ(
            VectorToText(Row.Values, Number(2, 10, Row.Format, Regional(u".", Row.ListSeparator))),
            Row.Expected);
    }
}

TEST_F(ResultTextTest, VectorElementsShareTheOutputSettings) {
    const std::vector<long double> Values{255, 0.5L, -1};
    // Base and precision apply to every element alike: in base 16, 255 is FF and 0.5 is 0.8.
    EXPECT_EQ(VectorToText(Values, Number(2, 16)), u"[FF;0.8;-1]");
    // The thousand separator is the caller's choice for every element; grouped unless told.
    const std::vector<long double> Large{1234567.5L, 1000};
    EXPECT_EQ(VectorToText(Large, Number(2, 10, ofHTML)), u"[1,234,567.5;1,000]");
    // A last argument of false turns off thousand grouping, for a vector and for a single value
    // alike.
    EXPECT_EQ(VectorToText(Large, Number(2, 10, ofHTML), false), u"[1234567.5;1000]");
    EXPECT_EQ(ValueToText(Number(2, 16, ofHTML), 65535, false), u"FFFF");
}

TEST_F(ResultTextTest, TimeCountsSeconds) {
    TOutput Output = Number(2);
    Output.OutputType = otTime;
    Output.TimeFormat = diHMSD;
    // 3661.5 seconds is 1 hour, 1 minute and 1.5 seconds.
    EXPECT_EQ(ValueToText(Output, 3661.5L), u"1:01:01.5");
    Output.TimeFormat = diSD;
    EXPECT_EQ(ValueToText(Output, 59.25L), u"59.25");
    // With diSD, a count under a minute stays in seconds, but 61 is written as minutes and
    // seconds.
    EXPECT_EQ(ValueToText(Output, 61), u"1:01");
    // An infinite count must give the same text as MillisecondsToText given the value RoundToInt64
    // makes of infinity.
    EXPECT_EQ(ValueToText(Output, Inf), MillisecondsToText(diSD, -3, ofIO, RoundToInt64(Inf)));
    // A duration in the display format takes the output's own regional separators.
    Output.OutputFormat = ofDisplay;
    Output.TimeFormat = diHMSD;
    Output.Regional.DecimalSeparator = u",";
    Output.Regional.TimeSeparator = u".";
    EXPECT_EQ(ValueToText(Output, 3661.5L), u"1.01.01,5");
}

// Roman numerals and words get the value narrowed to the chosen precision.
TEST_F(ResultTextTest, RomanAndWordsReceiveTheNarrowedValue) {
    TOutput Output = Number(0);
    Output.OutputType = otRomanNumerals;
    EXPECT_EQ(ValueToText(Output, 1994), ValueToRoman(1994));
    // Precision 0 narrows to float. 3.99999999 lies 1e-8 below 4, closer than half the float
    // spacing there, so the Roman form is that of 4.
    EXPECT_EQ(ValueToText(Output, 3.99999999L), ValueToRoman(4));
    Output.OutputType = otText;
    for (const TNumLanguage Language : {nlEnglish, nlFrench, nlCzech}) {
        Output.Language = Language;
        // 16777217 is 2^24 + 1, halfway between the floats 2^24 and 2^24 + 2. Rounding to even
        // gives 2^24 = 16777216 in every language.
        EXPECT_EQ(ValueToText(Output, 16777217), ValueToWords(Language, 16777216));
    }
}

} // namespace
