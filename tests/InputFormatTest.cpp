// SPDX-License-Identifier: GPL-3.0-or-later
// Text-to-value converters: bounded numbers, durations, dates and times.
#include "uError.h"
#include "uInputFormat.h"
#include "uLog.h"
#include "uNamespace.h"
#include "uOutputFormat.h"
#include "uTree.h"
#include "uUnicode.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>

namespace {

using namespace std::literals;

std::string ValueText(long double Value) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.18Lg", Value);
    return Text;
}

// Collects what is logged, one "W: text" line per entry.
class TLines : public TLogger {
public:
    void Add(std::u16string_view Line, TMessageLevel Level) override {
        Text += (Level == mlWarning ? "W: " : "?: ") + Utf16ToUtf8(Line) + "\n";
    }
    void Add(double, std::u16string_view Line, TMessageLevel Level) override { Add(Line, Level); }
    std::string Text;
};

class InputFormat : public testing::Test {
protected:
    // Runs once before the suite's first test; the overwrite flag 1 replaces any locale the shell
    // set, so the display tests see the POSIX layouts on every machine.
    static void SetUpTestSuite() {
        // The regional date and time formats come from the environment's locale.
        setenv("LC_ALL", "C", 1);
    }
    // Runs before each test, since the converters read their text as expressions such as "2*60".
    void SetUp() override { RegisterFunctions(); }

    // "." and ",", as settings files store numbers; "," and ".", as a user's region may write them.
    const TSeparators Fixed;
    // A first group size of 3 lets "1.000,5" read as 1000.5.
    const TSeparators Comma = SeparatorsOf(TRegionalSettings{
        .DecimalSeparator = u",", .ThousandSeparator = u".", .FirstGroupSize = 3});
};

// Messages is the list's text after the call; an empty view means nothing was recorded.
struct FloatCase {
    std::u16string_view Input;
    long double MinVal, DefVal, MaxVal;
    long double Expected;
    std::string_view Messages;
};

TEST_F(InputFormat, StringToFloatRecordsIntoAGivenList) {
    // "MAX" gives the upper bound and empty text gives DefVal. A value out of range is clamped:
    // "5" in 0..1 gives 1. The column range of an error points past the text read: (1, 2..2) for
    // the one-character "5", or at the unused "2" of "1 2" (columns 3..4).
    const FloatCase Cases[] = {
        {u"MAX", 0, 5, 10, 10, ""},
        {u"2*60", 0, 5, 1000, 120, ""},
        {u"1,000.5", 0, 5, 10000, 1000.5L, ""},
        {u"", 0, 5, 10, 5, ""},
        {u"5", 0, 0, 1, 1, "[Error] (1, 2..2): Value 5 out of range 0..1"},
        {u"1 2", 0, 5, 10, 1, "[Error] (1, 3..4): Line too long, unused chars"},
        {u"1+", 0, 5, 10, 1, "[Error] (1, 3..3): Expression expected but '' found"},
    };
    for (const FloatCase& Row : Cases) {
        // Names the input in any failure of this row.
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        // A fresh list per row, so one row's messages never show in the next row's text.
        TParserMessages Messages;
        EXPECT_EQ(ValueText(StringToFloat(Row.Input, Fixed, &Messages, Row.MinVal, Row.DefVal,
                                          Row.MaxVal)),
                  ValueText(Row.Expected));
        EXPECT_EQ(Utf16ToUtf8(Messages.ToString()), Row.Messages);
    }
}

// With no list to record into, the same message text comes as a thrown EError.
TEST_F(InputFormat, StringToFloatWithoutAListRaisesTheMessages) {
    struct Case {
        std::u16string_view Input;
        std::string_view Error;
    };
    const Case Cases[] = {
        {u"5", "[Error] (1, 2..2): Value 5 out of range 0..1"},
        {u"1+", "[Error] (1, 3..3): Expression expected but '' found"},
        {u"?", "[Error] (1, 1..2): Illegal character in input file: '?' ($3F)"},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        try {
            // Bounds 0..1 with default 0, so "5" is out of range.
            StringToFloat(Row.Input, Fixed, nullptr, 0, 0, 1);
            // Reached only when the call returned instead of throwing.
            ADD_FAILURE() << "no error raised";
        } catch (const EError& Error) {
            EXPECT_EQ(std::string_view(Error.what()), Row.Error);
        }
    }
    // The left-over text is reported only when the lexer is freed, after the list went.
    EXPECT_EQ(ValueText(StringToFloat(u"1 2", Fixed, nullptr, 0, 5, 10)), "1");
    // "MAX" is read without any message, so nothing is thrown.
    EXPECT_EQ(ValueText(StringToFloat(u"MAX", Fixed, nullptr, 0, 5, 10)), "10");
}

TEST_F(InputFormat, RegionalSeparatorsReadTheUsersNumbers) {
    TParserMessages Messages;
    EXPECT_EQ(ValueText(StringToFloat(u"1.000,5", Comma, &Messages, 0, 0, 5000)), "1000.5");
    EXPECT_EQ(ValueText(StringToFloat(u"1,000.5", Fixed, &Messages, 0, 0, 5000)), "1000.5");
    // The millisecond converter reads seconds: "1,5" with the comma separators is 1.5 s, i.e. 1500
    // ms.
    EXPECT_EQ(StringToMs(u"1,5", 0, 0, 5000, Comma, &Messages), 1500u);
    // Proves that none of the three readings above recorded a message.
    EXPECT_EQ(Messages.Count(), 0);
    // A value out of range is written back with the separator it was read with.
    EXPECT_EQ(ValueText(StringToFloat(u"1,5", Comma, &Messages, 0, 0, 1)), "1");
    // Columns 4..4 lie just past the three characters "1,5".
    EXPECT_EQ(Utf16ToUtf8(Messages.ToString()), "[Error] (1, 4..4): Value 1,5 out of range 0..1");
}

TEST_F(InputFormat, IntegerConvertersReadFractionalUnits) {
    TParserMessages Messages;
    // The value is multiplied by the denominator: 0.5 × 1000 gives 500, and 1.5 × 100 gives 150.
    EXPECT_EQ(StringToInteger(u"0.5", Fixed, 0, 0, 10000, 1000, &Messages), 500);
    EXPECT_EQ(StringToInteger(u"1.5", Fixed, 0, 0, 10000, 100, &Messages), 150);
    // -2.5 with denominator 1 gives -3, not -2.
    EXPECT_EQ(StringToInteger(u"-2.5", Fixed, -100, 0, 100, 1, &Messages), -3);
    EXPECT_EQ(StringToInteger(u"", Fixed, 0, 7, 100, 10, &Messages), 7);
    EXPECT_EQ(StringToInteger(u"MIN", Fixed, INT32_MIN, 0, INT32_MAX, 1, &Messages), INT32_MIN);
    // "MAX" gives the bound itself, not scaled by the denominator 1000.
    EXPECT_EQ(StringToInteger(u"MAX", Fixed, INT32_MIN, 0, INT32_MAX, 1000, &Messages), INT32_MAX);
    EXPECT_EQ(StringToCardinal(u"2.5", Fixed, 0, 0, 4000000000u, 1000, &Messages), 2500u);
    EXPECT_EQ(StringToCardinal(u"MAX", Fixed, 0, 0, 4294967295u, 1, &Messages), 4294967295u);
    // 2^53 + 1, which a double cannot hold, comes back exact, so the 64-bit reading keeps every
    // digit.
    EXPECT_EQ(StringToInt64(u"9007199254740993", Fixed, &Messages, 0, 0, INT64_MAX, 1),
              9007199254740993);
    EXPECT_EQ(StringToInt64(u"1.25", Fixed, &Messages, 0, 0, 1000, 100), 125);
    // A denominator below 1 reads whole units rather than dividing by zero.
    EXPECT_EQ(StringToInteger(u"3", Fixed, 0, 0, 10, 0, &Messages), 3);
    EXPECT_EQ(StringToInt64(u"3", Fixed, &Messages, 0, 0, 10, -5), 3);
    // None of the conversions above recorded a message.
    EXPECT_EQ(Messages.Count(), 0);

    // 300 is clamped to 255 and recorded; empty text gives the default 7 with no message.
    EXPECT_EQ(StringToByte(u"300", Fixed, 7, &Messages), 255);
    EXPECT_EQ(StringToByte(u"", Fixed, 7, &Messages), 7);
    // One message only, since the empty text of the line before is not an error.
    EXPECT_EQ(Utf16ToUtf8(Messages.ToString()), "[Error] (1, 4..4): Value 300 out of range 0..255");
    // 5 × 1000 = 5000, clamped to the maximum 100.
    EXPECT_EQ(StringToInteger(u"5", Fixed, 0, 0, 100, 1000, &Messages), 100);
    // With no list, a value below the minimum throws.
    EXPECT_THROW(StringToCardinal(u"-1", Fixed, 0, 0, 10, 1, nullptr), EError);
}

TEST_F(InputFormat, StringToMsReadsDurations) {
    TParserMessages Messages;
    EXPECT_EQ(StringToMs(u"1:30", 0, 0, 4294967295u, Fixed, &Messages), 90000u);
    EXPECT_EQ(StringToMs(u"2*", 0, 0, 4294967295u, Fixed, &Messages), 2000u);
    // Cleared so that the next check sees only the message of "1:30 x".
    Messages.Clear();
    EXPECT_EQ(StringToMs(u"1:30 x", 0, 0, 4294967295u, Fixed, &Messages), 90000u);
    EXPECT_EQ(Utf16ToUtf8(Messages.ToString()), "[Error] (1, 6..7): Line too long, unused chars");
    // 100 s is 100000 ms, clamped to the maximum 5000.
    EXPECT_EQ(StringToMs(u"100", 0, 0, 5000, Fixed, nullptr), 5000u);
    // Unreadable text gives 0 without throwing, even with a null list.
    EXPECT_EQ(StringToMs(u"abc", 0, 0, 5000, Fixed, nullptr), 0u);
}

// Expected is a day number; 0 stands for no date read.
struct DateCase {
    std::u16string_view Input;
    double Expected;
    std::string_view Logged;
};

// 31 December 2010 is day 40543 after 30 December 1899.
TEST_F(InputFormat, StringToDateReadsTheFixedLayouts) {
    // Covers the month-first, ISO, colon, day-first and six- or eight-digit layouts. Two-digit
    // years 30..99 fall in the 1900s and 00..29 in the 2000s: "991231" is 36525, "300101" is 1930
    // (10959) and "290101" is 2029 (47119). 1.1.1 and 31.12.9999 are the ends of the range. Empty
    // text, "abc" and the seven digits of "2010123" give 0 with nothing logged. Impossible dates
    // such as 29.2.2011 give 0 with a warning.
    const DateCase Cases[] = {
        {u"12/31/2010", 40543, ""},
        {u"2010-12-31", 40543, ""},
        {u"2010:12:31", 40543, ""},
        {u"31.12.2010", 40543, ""},
        {u"101231", 40543, ""},
        {u"20101231", 40543, ""},
        {u"31.62.2010", 40543, ""},
        {u" 31. +12.2010x", 40543, ""},
        {u"991231", 36525, ""},
        {u"300101", 10959, ""},
        {u"290101", 47119, ""},
        {u"1.1.1", -693593, ""},
        {u"31.12.9999", 2958465, ""},
        {u"", 0, ""},
        {u"abc", 0, ""},
        {u"2010123", 0, ""},
        {u"29.2.2011", 0, "W: Invalid date '29.2.2011'.\n"},
        {u"29.2.2012", 40968, ""},
        {u"1.1.0", 0, "W: Invalid date '1.1.0'.\n"},
        {u"1.1.10000", 0, "W: Invalid date '1.1.10000'.\n"},
        {u"31.2", 0, "W: Invalid date '31.2'.\n"},
        {u"1.13.2010", 0, "W: Invalid date '1.13.2010'.\n"},
        {u"-1.1.2010", 0, "W: Invalid date '-1.1.2010'.\n"},
        {u"abcdef", 0, "W: Invalid date 'abcdef'.\n"},
        {u"99999999999999999999.1.2010", 0, "W: Invalid date '99999999999999999999.1.2010'.\n"},
    };
    for (const DateCase& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        // A new logger per row, so Logged holds only that row's lines.
        TLines Log;
        EXPECT_EQ(StringToDate(Row.Input, ifIO, &Log), Row.Expected);
        EXPECT_EQ(Log.Text, Row.Logged);
    }
}

TEST_F(InputFormat, StringToDateWithoutALogReportsTheError) {
    testing::internal::CaptureStdout();
    // With no log, the error line goes to standard output with an "Error:" prefix, and the value
    // is still 0.
    EXPECT_EQ(StringToDate(u"29.2.2011", ifIO), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Invalid date '29.2.2011'.\n");
}

struct TimeCase {
    std::u16string_view Input;
    int32_t Expected;
};

// Digits without a colon are seconds: "130" gives 130 s. A fraction is cut to milliseconds:
// "12.345678" gives 12345. A dot and a comma both mark the fraction. Letters are dropped:
// "1a:3b0.2x5" reads as "1:30.25". A fourth field from the right counts days: "1:02:03:04" is
// 86400000 + 7200000 + 180000 + 4000 = 93784000.
TEST_F(InputFormat, StringToTimeMsReadsTheFixedLayout) {
    const TimeCase Cases[] = {
        {u"1:30", 90000},
        {u"130", 130000},
        {u"1:30.25", 90250},
        {u"1:30,25", 90250},
        {u"2:00:00", 7200000},
        {u"1:02:03:04", 93784000},
        {u"", 0},
        {u"12.345678", 12345},
        {u"1.5.", 1500},
        {u",5", 500},
        {u"5.", 5000},
        {u"1a:3b0.2x5", 90250},
        {u"0:1:2:3:4", 93784000},
        {u"99999999", 999999000},
        {u"9:0:0:0:0", INT32_MAX},
        {u"99999:99:99:99", 362439000},
    };
    for (const TimeCase& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        EXPECT_EQ(StringToTimeMs(Row.Input, ifIO), Row.Expected);
    }
    // Only the first (length mod 256) characters take part.
    EXPECT_EQ(StringToTimeMs(std::u16string(256, u'1'), ifIO), 0);
    EXPECT_EQ(StringToTimeMs(std::u16string(257, u'1'), ifIO), 1000);
    // 12 hours is half a day.
    EXPECT_EQ(StringToTime(u"12:00:00", ifIO), 0.5);
}

TEST_F(InputFormat, StringToDateTimeAddsDateAndTime) {
    EXPECT_EQ(StringToDateTime(u"31.12.2010 12:00:00", ifIO), 40543.5);
    // In this layout "12:00" is minutes and seconds: 12 min = 720000 ms.
    EXPECT_EQ(StringToDateTime(u"31.12.2010 12:00", ifIO), 40543 + 720000.0 / 86400000);
    // The line break ends the text, so "rest" is not read.
    EXPECT_EQ(StringToDateTime(u"31.12.2010 6:00:00\r\nrest", ifIO), 40543.25);
    EXPECT_EQ(StringToDateTime(u"31.12.2010", ifIO), 40543);
    EXPECT_EQ(StringToDateTime(u"", ifIO), 0);
}

// The test locale is POSIX: dates as 12/31/10, times as 23:59:59.
TEST_F(InputFormat, DisplayFormatFollowsTheRegionalFormats) {
    EXPECT_EQ(StringToDate(u"12/31/10", ifDisplay), 40543);
    // The date reader keeps a time that follows the date.
    EXPECT_EQ(StringToDate(u"12/31/10 12:00:00", ifDisplay), 40543.5);
    // In the display layout "18:00" is hours and minutes, three quarters of a day.
    EXPECT_EQ(StringToDateTime(u"12/31/10 18:00", ifDisplay), 40543.75);
    EXPECT_EQ(StringToDateTime(u"12/31/10", ifDisplay), 40543);
    // 1 h 2 min 3 s = 3723000 ms.
    EXPECT_EQ(StringToTimeMs(u"1:02:03", ifDisplay), 3723000);
    EXPECT_EQ(StringToTime(u"12:00", ifDisplay), 0.5);
    // Empty text gives 0 here too, without throwing.
    EXPECT_EQ(StringToDate(u"", ifDisplay), 0);

    struct Case {
        std::u16string_view Input;
        std::string_view Error;
    };
    // Each message quotes the whole input, including any trailing text.
    const Case Failures[] = {
        {u"abc", "'abc' is not a valid date"},
        {u"02/30/10", "'02/30/10' is not a valid date"},
        {u"12/31/10 x", "'12/31/10 x' is not a valid date"},
    };
    for (const Case& Row : Failures) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        try {
            StringToDate(Row.Input, ifDisplay);
            ADD_FAILURE() << "no error raised";
        } catch (const EError& Error) {
            EXPECT_EQ(std::string_view(Error.what()), Row.Error);
        }
    }
    // The sv literal keeps the NUL, which makes the text invalid.
    EXPECT_THROW(StringToDate(u"12/31/10\u0000"sv, ifDisplay), EError);
    EXPECT_THROW(StringToTimeMs(u"25:00:00", ifDisplay), EError);
    EXPECT_THROW(StringToDateTime(u"12/31/10 12", ifDisplay), EError);
}

// Any text, through any converter, ends without a crash: a value, or an EError for
// the converters that raise.
TEST_F(InputFormat, AnyTextIsConvertedSafely) {
    // A fixed seed, so every run feeds the same text.
    std::mt19937 Random(54321);
    // The alphabet includes a no-break space, a lone high surrogate and a NUL, alongside operators
    // and the words the converters know.
    const std::u16string_view Alphabet =
        u"0123456789+-*/^()[]{}:;,.%$#eE \t\r\n!<>=\u00ACabcMINmax/-:.\u00A0\xD800\u0000"sv;
    std::u16string Garbage(100000, u' ');
    for (char16_t& C : Garbage) {
        C = Alphabet[Random() % Alphabet.size()];
    }
    // Random 16-bit units, unpaired surrogates among them.
    std::u16string Units(100000, u' ');
    for (char16_t& C : Units) {
        C = static_cast<char16_t>(Random());
    }
    // Empty text, the two random texts, and 100000 nines, which overflow every numeric type.
    const std::u16string Texts[] = {u"", Garbage, Units, std::u16string(100000, u'9')};
    for (const std::u16string& Text : Texts) {
        TParserMessages Messages;
        TLines Log;
        StringToFloat(Text, Fixed, &Messages, 0, 0, 1);
        StringToInteger(Text, Comma, 0, 0, 1, 1000, &Messages);
        StringToInt64(Text, Fixed, &Messages, INT64_MIN, 0, INT64_MAX, 1);
        StringToMs(Text, 0, 0, 4294967295u, Fixed, &Messages);
        // A leading "?" is an illegal character, so whatever follows, the call without a list must
        // throw.
        EXPECT_THROW(StringToFloat(u"?" + Text, Fixed, nullptr, 0, 0, 1), EError);
        StringToDate(Text, ifIO, &Log);
        StringToTimeMs(Text, ifIO);
        // Captured because, with no log, the converter may print its errors to standard output.
        testing::internal::CaptureStdout();
        StringToDateTime(Text, ifIO);
        testing::internal::GetCapturedStdout();
        for (const auto Convert :
             {+[](std::u16string_view T) { StringToDate(T, ifDisplay); },
              +[](std::u16string_view T) { StringToTime(T, ifDisplay); },
              +[](std::u16string_view T) { StringToDateTime(T, ifDisplay); }}) {
            try {
                Convert(Text);
            } catch (const EError&) {
            }
        }
    }
}

} // namespace
