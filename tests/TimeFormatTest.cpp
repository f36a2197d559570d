// SPDX-License-Identifier: GPL-3.0-or-later
#include "uOutputFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Int64Max and Int64Min are the two extremes, and Int64Min has no positive counterpart. Both must
// give the saturated clock, or the full words form, without overflow.
constexpr int64_t Int64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t Int64Max = std::numeric_limits<int64_t>::max();
// NaN and the infinities stand for dates that have no calendar day. They must come out as
// "unknown", except where a row expects the saturated clock.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Hours do not wrap at 24. For example, 90061999 ms is 25 h, 1 min, 1 s and 999 ms. Below (2^32 -
// 1) s the split is exact: 4294967294999 ms is 4294967294 s and 999 ms, which is 1193046 h
// (4294965600 s) plus 1694 s, or 28 min 14 s. From 4294967295000 ms upward, every part holds the
// 999:59:59.999 ceiling.
TEST(SplitMilliseconds, SplitsUpToTheSaturatedClock) {
    struct Case {
        int64_t Ms;
        TSplitMs Expected;
    };
    const Case Cases[] = {
        {0, {0, 0, 0, 0}},
        {3661500, {1, 1, 1, 500}},
        {90061999, {25, 1, 1, 999}},
        {4294967294999, {1193046, 28, 14, 999}},
        {4294967295000, {999, 59, 59, 999}},
        {Int64Max, {999, 59, 59, 999}},
    };
    // Each row is checked part by part, so a failure names the wrong field.
    for (const Case& Row : Cases) {
        // On a failure, the trace prints the millisecond input that caused it.
        SCOPED_TRACE(Row.Ms);
        const TSplitMs Parts = SplitMilliseconds(Row.Ms);
        EXPECT_EQ(Parts.Hours, Row.Expected.Hours);
        EXPECT_EQ(Parts.Minutes, Row.Expected.Minutes);
        EXPECT_EQ(Parts.Seconds, Row.Expected.Seconds);
        EXPECT_EQ(Parts.Milliseconds, Row.Expected.Milliseconds);
    }
}

// Decimals is the number of fraction digits. A negative value means up to that many digits, with
// trailing zeros dropped.
struct DurationCase {
    TDisplay Display;
    int32_t Decimals;
    int64_t Ms;
    std::u16string_view Expected;
};

// The rows show that fraction digits are cut and never rounded: 1059 ms with 2 decimals gives
// "1.05". The rows also show that Decimals above 3, or as low as int32 min, give no fraction at
// all. The saturation rows differ by layout. The seconds and clock layouts stop at 999:59:59.999.
// The years, weeks and days layout still spells out the whole of Int64Min.
TEST(MillisecondsToText, LayoutsThresholdsAndDecimals) {
    const DurationCase Cases[] = {
        // Seconds only, until one minute switches to M:SS.
        {diSD, -3, 0, u"0"},
        {diSD, -3, 59250, u"59.25"},
        {diSD, -3, 59999, u"59.999"},
        {diSD, 0, 59999, u"59"},
        {diSD, -3, 60000, u"1:00"},
        {diSD, -3, 61000, u"1:01"},
        {diSD, -3, -1500, u"-1.5"},
        // Fraction digits are cut, never rounded; negative Decimals drop trailing zeros.
        {diSD, 3, 1005, u"1.005"},
        {diSD, -3, 1005, u"1.005"},
        {diSD, 3, 1500, u"1.500"},
        {diSD, 3, 0, u"0.000"},
        {diSD, 2, 1059, u"1.05"},
        {diSD, 1, 1000, u"1.0"},
        {diSD, -1, 1999, u"1.9"},
        {diSD, -2, 1001, u"1"},
        {diSD, 4, 1500, u"1"},
        {diSD, std::numeric_limits<int32_t>::min(), 1500, u"1"},
        // Minutes and seconds, hours only when there are any.
        {diMSD, 0, 0, u"0:00"},
        {diMSD, -3, 59000, u"0:59"},
        {diMSD, -3, 600000, u"10:00"},
        {diMSD, -3, 3600000, u"1:00:00"},
        {diMSD, -3, 3661500, u"1:01:01.5"},
        {diHMSD, -3, 0, u"0:00:00"},
        {diHMSD, -3, 3661500, u"1:01:01.5"},
        {diHMSD, -3, 36000000, u"10:00:00"},
        {diHMSD, -3, 90061000, u"25:01:01"},
        {diHMSD, -3, 360000000, u"100:00:00"},
        {diHHMSD, -3, 3661500, u"01:01:01.5"},
        {diHHMSD, 3, 0, u"00:00:00.000"},
        {diHHMSD, 0, 45296789, u"12:34:56"},
        // Years, weeks and days in words, then the hours of the day.
        {diDHMSD, -3, 3661000, u"1:01:01"},
        {diDHMSD, -3, 90061000, u"1 day; 1:01:01"},
        {diDHMSD, -3, 691200000, u"1 week; 1 day; 0:00:00"},
        {diDHMSD, -3, 31622400000, u"1 year; 1 day; 0:00:00"},
        {diDHMSD, -3, 64454400500, u"2 years; 2 weeks; 2 days; 0:00:00.5"},
        {diDHMSD, 0, -86400000, u"-1 day; 0:00:00"},
        // At and beyond (2^32 - 1) s the clock saturates; -2^63 has no positive counterpart.
        {diHMSD, -3, 4294967294999, u"1193046:28:14.999"},
        {diHMSD, -3, 4294967295000, u"999:59:59.999"},
        {diMSD, 0, Int64Max, u"999:59:59"},
        {diSD, -3, Int64Min, u"-999:59:59.999"},
        {diDHMSD, -3, Int64Min, u"-292471208 years; 35 weeks; 2 days; 7:12:55.808"},
    };
    for (const DurationCase& Row : Cases) {
        // The trace names all three inputs, because the same millisecond value appears under
        // several layouts.
        SCOPED_TRACE(testing::Message() << "display " << Row.Display << ", decimals "
                                        << Row.Decimals << ", ms " << Row.Ms);
        // ofIO output uses the default separators, ":" between clock parts and "." before the
        // fraction.
        EXPECT_EQ(MillisecondsToText(Row.Display, Row.Decimals, ofIO, Row.Ms), Row.Expected);
    }
}

// Regional settings unlike the defaults in every separator that durations and sizes use.
class RegionalFormat : public testing::Test {
protected:
    // Every separator differs from the defaults, so a test can tell which source each character of
    // the output came from.
    const TRegionalSettings Regional{.DecimalSeparator = u",",
                                     .ThousandSeparator = u".",
                                     .FirstGroupSize = 3,
                                     .ListSeparator = u";",
                                     .TimeSeparator = u"."};
};

// For display output, the regional list separator ";" follows the day words with no added space,
// "." splits the clock parts, and "," starts the fraction.
TEST_F(RegionalFormat, DurationsUseTheRegionalSeparators) {
    EXPECT_EQ(MillisecondsToText(diDHMSD, -3, ofDisplay, 90061500, nullptr, Regional),
              u"1 day;1.01.01,5");
    // HTML output ignores the regional settings and keeps "; ", ":" and ".".
    EXPECT_EQ(MillisecondsToText(diDHMSD, -3, ofHTML, 90061500, nullptr, Regional),
              u"1 day; 1:01:01.5");
}

// The byte-size tests use the same regional settings as the duration tests.
TEST_F(RegionalFormat, ByteSizesUseTheRegionalSeparators) {
    // 1536 bytes is 1.5 KiB, written with the regional decimal comma.
    EXPECT_EQ(BytesToText(1536, ofDisplay, Regional), u"1,5 KiB");
    // Under 1024 bytes the count stays in bytes, and its digits are grouped with the regional "."
    // separator.
    EXPECT_EQ(BytesToText(1023, ofDisplay, Regional), u"1.023 bytes");
}

// Each word whole and with its count, which chooses among a language's plural forms.
TEST(MillisecondsToText, TranslatesTheUnitWordsWholeWithTheirCounts) {
    // Appending "/count" to each word shows that the translator receives the whole plural word,
    // such as "years", together with the number it must agree with.
    const TUnitWords WithCount = [](std::u16string_view Word, uint64_t Count) {
        const std::string Digits = std::to_string(Count);
        return std::u16string(Word) + u"/" + std::u16string(Digits.begin(), Digits.end());
    };
    // 5 × 31536000000 ms is five 365-day years. 777600000 ms is 9 days, which is shown as 1 week
    // and 2 days.
    const std::u16string Text =
        MillisecondsToText(diDHMSD, 0, ofIO, 5 * 31536000000 + 777600000, WithCount);
    EXPECT_EQ(Text, u"5 years/5; 1 week/1; 2 days/2; 0:00:00");
}

// The rows show that a value is rounded to two decimals at most, and that the unit is picked
// before rounding. So 10239 bytes (9.999 KiB) shows as "10 KiB", and 1048575 bytes shows as "1024
// KiB" rather than "1 MiB". A count of 1 or -1 takes the singular "byte". Negative sizes mirror
// positive ones, down to Int64Min, which is exactly -8 EiB.
TEST(BytesToText, EachUnitAndThreshold) {
    struct Case {
        int64_t Bytes;
        std::u16string_view Expected;
    };
    const Case Cases[] = {
        {0, u"0 bytes"},
        {1, u"1 byte"},
        {1023, u"1023 bytes"},
        {1024, u"1 KiB"},
        {1536, u"1.5 KiB"},
        {10239, u"10 KiB"},
        {10240, u"10 KiB"},
        {15872, u"15.5 KiB"},
        {102399, u"100 KiB"},
        {102400, u"100 KiB"},
        {1048575, u"1024 KiB"},
        {1048576, u"1 MiB"},
        {1310720, u"1.25 MiB"},
        {10485759, u"10 MiB"},
        {1073741824, u"1 GiB"},
        {int64_t{1} << 40, u"1 TiB"},
        {int64_t{1} << 50, u"1 PiB"},
        {(int64_t{1} << 60) - 1, u"1024 PiB"},
        {int64_t{1} << 60, u"1 EiB"},
        {int64_t{3} << 59, u"1.5 EiB"},
        {Int64Max, u"8 EiB"},
        {-2048, u"-2 KiB"},
        {-1, u"-1 byte"},
        {Int64Min, u"-8 EiB"},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Row.Bytes);
        EXPECT_EQ(BytesToText(Row.Bytes, ofIO), Row.Expected);
    }
    // ofIO leaves byte counts ungrouped, while HTML output groups them with ",".
    EXPECT_EQ(BytesToText(1023, ofHTML), u"1,023 bytes");
}

// Fields wider than their pad keep only their last digits: 12345 becomes "2345" and 123 becomes
// "23". Shorter fields are zero-padded to 4, 2 and 2 digits.
TEST(YmdToText, PadsAndKeepsTheLastDigits) {
    EXPECT_EQ(YmdToText(2024, 1, 5), u"2024-01-05");
    EXPECT_EQ(YmdToText(1, 12, 31), u"0001-12-31");
    EXPECT_EQ(YmdToText(12345, 123, 0), u"2345-23-00");
}

struct DateCase {
    double Date;
    std::u16string_view Expected;
};

// Day 1 is 1899-12-31, so day 0 would be 1899-12-30, but a date of exactly 0 writes nothing. The
// fraction of a day is ignored, so 2.75 is 1900-01-01. Day 60 is 1900-02-28 and day 61 is
// 1900-03-01, with no 29 February 1900 between them. Dates run from 0001-01-01 (-693593) to
// 9999-12-31 (2958465.x). Anything outside that range, or not finite, is "unknown".
TEST(DateToText, DaysSinceTheEndOf1899) {
    const DateCase Cases[] = {
        {0, u""},
        {1, u"1899-12-31"},
        {2.75, u"1900-01-01"},
        {60, u"1900-02-28"},
        {61, u"1900-03-01"},
        {36526, u"2000-01-01"},
        {45351, u"2024-02-29"},
        {-1, u"1899-12-29"},
        {-693593, u"0001-01-01"},
        {2958465.5, u"9999-12-31"},
        {-693594, u"unknown"},
        {2958466, u"unknown"},
        {1e300, u"unknown"},
        {NaN, u"unknown"},
        {-Infinity, u"unknown"},
    };
    for (const DateCase& Row : Cases) {
        SCOPED_TRACE(Row.Date);
        EXPECT_EQ(DateToText(ofIO, Row.Date), Row.Expected);
    }
}

// Only the fraction of the day is used, and it is rounded to the millisecond. For example, 1.6 ms
// past noon becomes ".002" with up to 3 decimals. With ofIO, NaN gives the saturated clock rather
// than "unknown".
TEST(TimeToText, TimeOfDayAsAClock) {
    EXPECT_EQ(TimeToText(0, ofIO, 0), u"00:00:00");
    EXPECT_EQ(TimeToText(0, ofIO, 0.5), u"12:00:00");
    EXPECT_EQ(TimeToText(-3, ofIO, 0.5 + 1.6 / 86400000), u"12:00:00.002");
    EXPECT_EQ(TimeToText(3, ofIO, 0.25), u"06:00:00.000");
    EXPECT_EQ(TimeToText(0, ofIO, NaN), u"999:59:59");
}

TEST(DateTimeToText, DateAndTimeOfDay) {
    const DateCase Cases[] = {
        {0, u""},
        {1.5, u"1899-12-31 12:00:00"},
        {45351.75, u"2024-02-29 18:00:00"},
        // A day count of zero with a time is still 30 December 1899.
        {0.5, u"1899-12-30 12:00:00"},
        // Before the epoch the fraction still counts forward from midnight.
        {-1.25, u"1899-12-29 06:00:00"},
        // A time that rounds to 24:00 is the next day's midnight.
        {1.9999999999, u"1900-01-01 00:00:00"},
        {2958465.999999999, u"unknown"},
        {NaN, u"unknown"},
        {Infinity, u"unknown"},
    };
    for (const DateCase& Row : Cases) {
        SCOPED_TRACE(Row.Date);
        EXPECT_EQ(DateTimeToText(0, ofIO, Row.Date), Row.Expected);
    }
    // The 250 ms after noon appear as ".25", because the negative Decimals drops the trailing
    // zero.
    EXPECT_EQ(DateTimeToText(-3, ofIO, 1.5 + 250.0 / 86400000), u"1899-12-31 12:00:00.25");
}

// The platform patterns are read once from the environment, so the suite fixes it to the
// "C" locale before the first regional date is written.
class PlatformDateFormat : public testing::Test {
protected:
    // LC_ALL is set once, before any test in the suite runs. The date patterns are read from the
    // environment only once, so setting it later would have no effect.
    static void SetUpTestSuite() { setenv("LC_ALL", "C", 1); }
};

// These are the "C" locale's patterns: a short month/day/year date, and the full date-time form
// with the weekday. The time of day uses only the fraction, so 45351.25 writes 06:00:00.
TEST_F(PlatformDateFormat, UsesTheLocalePatterns) {
    EXPECT_EQ(DateToText(ofDisplay, 45351), u"02/29/24");
    EXPECT_EQ(DateToText(ofDisplay, 0), u"");
    EXPECT_EQ(TimeToText(0, ofDisplay, 0.75), u"18:00:00");
    EXPECT_EQ(TimeToText(0, ofDisplay, 45351.25), u"06:00:00");
    EXPECT_EQ(DateTimeToText(0, ofDisplay, 45351.75), u"Thu Feb 29 18:00:00 2024");
    EXPECT_EQ(DateTimeToText(0, ofDisplay, 1.5), u"Sun Dec 31 12:00:00 1899");
    // Midnight shows the date alone.
    EXPECT_EQ(DateTimeToText(0, ofDisplay, 45351), u"02/29/24");
}

// Display output writes "unknown" for a date out of range, for NaN, and for a far negative
// date-time. With ofIO, TimeToText would instead write the saturated clock for NaN.
TEST_F(PlatformDateFormat, OutOfRangeIsUnknown) {
    EXPECT_EQ(DateToText(ofDisplay, 3e6), u"unknown");
    EXPECT_EQ(TimeToText(0, ofDisplay, NaN), u"unknown");
    EXPECT_EQ(DateTimeToText(0, ofDisplay, -1e9), u"unknown");
}

} // namespace
