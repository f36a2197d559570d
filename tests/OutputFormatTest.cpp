// SPDX-License-Identifier: GPL-3.0-or-later
#include "uOutputFormat.h"

#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// Tests turning numbers into text: IntegerToText for an int64 read as fixed point with a decimal
// count, RealToText, GeneralFloatText, DigitsInBase, NumberByMask, AddNegativeSign, the int64
// rounding helpers, and LocaleRegionalSettings. The conversions take a format and optional
// settings. In the rows, ofIO writes plain digits, ofHTML groups with ',' around a '.' point, and
// ofDisplay follows a TRegionalSettings. Several tests check that settings given to one call do
// not carry over to the next. The two int64 ends act as markers that every conversion refuses. The
// locale tests change the environment only through scoped helpers that restore it.
constexpr int64_t Int64Max = std::numeric_limits<int64_t>::max();
// Because both ends are refused, the tables use Int64Max - 1 and Int64Min + 1 as the largest
// values that are actually printed.
constexpr int64_t Int64Min = std::numeric_limits<int64_t>::min();

// ASCII and Latin-1 only, enough for traces of these tables.
std::string Narrow(std::u16string_view Text) {
    return std::string(Text.begin(), Text.end());
}

class OutputFormatTest : public ::testing::Test {
protected:
    // ',' decimal, '.' thousands, groups of 3 and fraction groups of 2.
    static TRegionalSettings Continental() {
        // Designated initializers leave every other field at its default, for example
        // NegativeFormat and NegativeSign.
        return {.DecimalSeparator = u",",
                .ThousandSeparator = u".",
                .FirstGroupSize = 3,
                .SecondGroupSize = 2,
                .LeadingZero = 1};
    }
};

struct IntegerCase {
    int64_t Value;
    int32_t Decimals;
    TOutputFormat Format;
    uint8_t Base;
    std::u16string_view Expected;
};

TEST_F(OutputFormatTest, IntegerToTextWritesFixedPointDigits) {
    // A positive Decimals keeps exactly that many fraction digits. A negative one scales by its
    // absolute value and then drops trailing zero digits, dropping the point as well when nothing
    // is left. Worked: 12340 with -2 gives 123.40, which becomes "123.4". In ofHTML the fraction
    // is grouped from the point too, so 123456789 with 7 gives "12.345,678,9". Grouping also
    // applies in other bases: 1193046 is 0x123456, written "123,456".
    const IntegerCase Cases[] = {
        {12345, 2, ofIO, 10, u"123.45"},
        {12340, -2, ofIO, 10, u"123.4"},
        {12300, -2, ofIO, 10, u"123"},
        {5, 2, ofIO, 10, u"0.05"},
        {5, -3, ofIO, 10, u"0.005"},
        {0, 2, ofIO, 10, u"0.00"},
        {0, -2, ofIO, 10, u"0"},
        {0, 0, ofIO, 10, u"0"},
        {-5, 0, ofIO, 10, u"-5"},
        {-12345, 2, ofIO, 10, u"-123.45"},
        {1234567, 0, ofIO, 10, u"1234567"},
        {1234567, 0, ofHTML, 10, u"1,234,567"},
        {123, 0, ofHTML, 10, u"123"},
        {123456, 0, ofHTML, 10, u"123,456"},
        {1234567, 6, ofHTML, 10, u"1.234,567"},
        {1234500, -6, ofHTML, 10, u"1.234,5"},
        {1234000, -6, ofHTML, 10, u"1.234"},
        {123456789, 7, ofHTML, 10, u"12.345,678,9"},
        {-1234567, 0, ofHTML, 10, u"-1,234,567"},
        {1193046, 0, ofHTML, 16, u"123,456"},
        {255, 0, ofIO, 16, u"FF"},
        {5, 0, ofIO, 2, u"101"},
        {35, 0, ofIO, 36, u"Z"},
        {Int64Max - 1, 0, ofIO, 10, u"9223372036854775806"},
        {Int64Min + 1, 0, ofHTML, 10, u"-9,223,372,036,854,775,807"},
        {Int64Max - 1, 0, ofIO, 16, u"7FFFFFFFFFFFFFFE"},
    };
    for (const IntegerCase& Row : Cases) {
        SCOPED_TRACE(Narrow(Row.Expected));
        EXPECT_EQ(IntegerToText(Row.Value, Row.Decimals, Row.Format, {.Base = Row.Base}),
                  Row.Expected);
    }
}

TEST_F(OutputFormatTest, RangeEndsAreRefusedInEveryBaseAndFormat) {
    // Each base is crossed with each format, both ends and decimal counts of 0 and 3. None of
    // these combinations may print digits.
    for (const uint8_t Base : {2, 10, 16, 36}) {
        const TNumberSettings Settings{.Base = Base};
        for (const TOutputFormat Format : {ofIO, ofHTML, ofDisplay}) {
            for (const int64_t Value : {Int64Max, Int64Min}) {
                EXPECT_EQ(IntegerToText(Value, 0, Format, Settings), OutOf64BitRange);
                EXPECT_EQ(IntegerToText(Value, 3, Format, Settings), OutOf64BitRange);
            }
        }
        EXPECT_EQ(NumberByMask(u"000", Int64Max, Settings), OutOf64BitRange);
        EXPECT_EQ(NumberByMask(u"000", Int64Min, Settings), OutOf64BitRange);
    }
}

TEST_F(OutputFormatTest, ThousandSeparatorSwitchRemovesAllMarks) {
    // With the switch off, ofHTML writes neither integer nor fraction group marks, and only the
    // decimal point remains.
    const TNumberSettings Ungrouped{.ThousandSeparator = false};
    EXPECT_EQ(IntegerToText(1234567, 0, ofHTML, Ungrouped), u"1234567");
    EXPECT_EQ(IntegerToText(1234567, 6, ofHTML, Ungrouped), u"1.234567");
    EXPECT_EQ(RealToText(1234567.125L, ofHTML, Ungrouped), u"1234567.125");
    // The regional settings are passed by pointer, so this local must outlive the call that uses
    // it.
    const TRegionalSettings Regional = Continental();
    EXPECT_EQ(
        IntegerToText(123456789, 4, ofDisplay, {.ThousandSeparator = false, .Regional = &Regional}),
        u"12345,6789");
}

// An absurd decimal count must neither overflow nor exhaust memory.
TEST_F(OutputFormatTest, ExtremeDecimalCountsStayBounded) {
    // Output is capped at 1000 fraction digits. For the most negative count the result is "0."
    // followed by 999 zeros and the 5. For the most positive count it is "0." plus 1000 digits,
    // which is 1002 characters.
    EXPECT_EQ(IntegerToText(5, std::numeric_limits<int32_t>::min(), ofIO),
              u"0." + std::u16string(999, u'0') + u"5");
    EXPECT_EQ(IntegerToText(5, std::numeric_limits<int32_t>::max(), ofIO).size(), 1002u);
}

struct DisplayCase {
    int64_t Value;
    int32_t Decimals;
    int32_t NegativeFormat;
    int32_t LeadingZero;
    std::u16string_view Expected;
};

TEST_F(OutputFormatTest, DisplayFollowsRegionalSettings) {
    const DisplayCase Cases[] = {
        {1234567, 0, 1, 1, u"1.234.567"},
        {123456789, 7, 1, 1, u"12,34.56.78.9"},
        {123456700, -7, 1, 1, u"12,34.56.7"},
        {5, 2, 1, 1, u"0,05"},
        {5, 2, 1, 0, u",05"},
        {5, 2, 1, 2, u",05"},
        {-5, 2, 1, 0, u"-,05"},
        // Zero with every fraction digit dropped still shows a digit.
        {0, -3, 1, 0, u"0"},
        {0, 2, 1, 0, u",00"},
        {-5, 0, 0, 1, u"(5)"},
        {-5, 0, 1, 1, u"-5"},
        {-5, 0, 2, 1, u"- 5"},
        {-5, 0, 3, 1, u"5-"},
        {-5, 0, 4, 1, u"5 -"},
        {-5, 0, 7, 1, u"-5"},
        {-1234, 1, 0, 1, u"(123,4)"},
    };
    for (const DisplayCase& Row : Cases) {
        SCOPED_TRACE(Narrow(Row.Expected));
        TRegionalSettings Settings = Continental();
        Settings.NegativeFormat = Row.NegativeFormat;
        Settings.LeadingZero = Row.LeadingZero;
        EXPECT_EQ(IntegerToText(Row.Value, Row.Decimals, ofDisplay, {.Regional = &Settings}),
                  Row.Expected);
    }
}

TEST_F(OutputFormatTest, DisplayUsesMultiCharacterSeparatorsAndSign) {
    // Separators and the sign are strings, so a two-character decimal separator and non-ASCII
    // marks are inserted whole.
    TRegionalSettings Settings = Continental();
    Settings.ThousandSeparator = u"\u00A0";
    Settings.DecimalSeparator = u"<>";
    Settings.NegativeSign = u"\u2212";
    Settings.SecondGroupSize = 0;
    EXPECT_EQ(IntegerToText(-123456789, 2, ofDisplay, {.Regional = &Settings}),
              u"\u22121\u00A0234\u00A0567<>89");
    EXPECT_EQ(RealToText(-1234.5L, ofDisplay, {.Regional = &Settings}), u"\u22121\u00A0234<>5");
    // Without settings of its own a conversion takes the defaults, whatever another had.
    EXPECT_EQ(IntegerToText(-123456789, 2, ofDisplay), u"-1234567.89");
}

struct RealCase {
    long double X;
    std::u16string_view Expected;
};

TEST_F(OutputFormatTest, RealToTextWritesTheDigitsTheValueHolds) {
    // The output shows the digits of the long double itself. A double widened to long double still
    // gives "0.1", but a widened float exposes its binary error. Magnitudes below 1e-17 print "0"
    // with no sign. Values near 2^62 keep no fraction and round half away from zero: 2^62 is
    // 4611686018427387904, so adding 0.5 prints ...905.
    const RealCase Cases[] = {
        {0.5L, u"0.5"},
        {-2.5L, u"-2.5"},
        {-0.4L, u"-0.4"},
        {0.1L, u"0.1"},
        {static_cast<long double>(0.1), u"0.1"},
        {static_cast<long double>(0.1f), u"0.100000001490116119"},
        {1.0L / 3, u"0.33333333333333333"},
        {static_cast<long double>(1.0 / 3), u"0.33333333333333331"},
        {static_cast<long double>(1.0f / 3), u"0.333333343267440796"},
        {2.0L / 3, u"0.666666666666666667"},
        {123456.789L, u"123456.789"},
        {static_cast<long double>(123456.789), u"123456.7890000000043"},
        {1e-17L, u"0.00000000000000001"},
        {5e-18L, u"0"},
        {-5e-18L, u"0"},
        {0.0L, u"0"},
        {42.0L, u"42"},
        {1e15L + 0.5L, u"1000000000000000.5"},
        {0x1p62L + 0.5L, u"4611686018427387905"},
        {-0x1p62L - 0.5L, u"-4611686018427387905"},
    };
    for (const RealCase& Row : Cases) {
        SCOPED_TRACE(Narrow(Row.Expected));
        EXPECT_EQ(RealToText(Row.X, ofIO), Row.Expected);
    }
}

// A conversion follows the settings it is given, and without any writes base 10 with thousand
// separators, whatever another conversion was given before.
TEST_F(OutputFormatTest, EachConversionFollowsItsOwnSettings) {
    // These calls use base 16 ("F,FFF", "00FF") or binary without grouping. The three calls
    // without settings that follow must be back to grouped base 10.
    EXPECT_EQ(IntegerToText(65535, 0, ofHTML, {.Base = 16}), u"F,FFF");
    EXPECT_EQ(RealToText(255.75L, ofIO, {.Base = 16}), u"FF.C");
    EXPECT_EQ(NumberByMask(u"0000", 255, {.Base = 16}), u"00FF");
    EXPECT_EQ(IntegerToText(1234, 0, ofHTML, {.Base = 2, .ThousandSeparator = false}),
              u"10011010010");
    EXPECT_EQ(IntegerToText(1234567, 0, ofHTML), u"1,234,567");
    EXPECT_EQ(RealToText(1234.5L, ofHTML), u"1,234.5");
    EXPECT_EQ(NumberByMask(u"0000", 255), u"0255");
}

TEST_F(OutputFormatTest, GeneralFloatTextWritesExponentsOnlyAtTheEnds) {
    struct Case {
        long double X;
        char16_t Separator;
        std::u16string_view Expected;
    };
    const long double Infinity = std::numeric_limits<long double>::infinity();
    // With 15 significant digits, 1/3 shows 15 threes. The rows write plain digits for 0.00001 and
    // 123456789012345, and exponent form with "E" for 1.5e-6 and 1e15. The given character
    // replaces the decimal point, and non-finite values come out as "NAN", "INF" and "-INF".
    const Case Cases[] = {
        {2, u'.', u"2"},
        {0, u'.', u"0"},
        {0.5L, u'.', u"0.5"},
        {0.00001L, u'.', u"0.00001"},
        {1.5e-6L, u'.', u"1.5E-6"},
        {123456789012345.0L, u'.', u"123456789012345"},
        {1e15L, u'.', u"1E15"},
        {-1.1e4932L, u'.', u"-1.1E4932"},
        {1.0L / 3, u',', u"0,333333333333333"},
        {-2.5e20L, u',', u"-2,5E20"},
        {std::numeric_limits<long double>::quiet_NaN(), u'.', u"NAN"},
        {Infinity, u'.', u"INF"},
        {-Infinity, u'.', u"-INF"},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Narrow(Row.Expected));
        EXPECT_EQ(GeneralFloatText(Row.X, Row.Separator), Row.Expected);
    }
}

TEST_F(OutputFormatTest, RealToTextInOtherBases) {
    const std::u16string Binary = RealToText(0.1L, ofIO, {.Base = 2});
    // The binary form of 0.1 is "0." followed by 57 fraction digits, which is why the length is 2
    // + 57.
    EXPECT_EQ(Binary.size(), 2u + 57u);
    EXPECT_EQ(Binary.substr(0, 15), u"0.0001100110011");
    EXPECT_EQ(RealToText(-2.25L, ofIO, {.Base = 2}), u"-10.01");
    EXPECT_EQ(RealToText(0.5L, ofIO, {.Base = 16}), u"0.8");
    EXPECT_EQ(RealToText(255.75L, ofIO, {.Base = 16}), u"FF.C");
    // 35 is the digit Z, and 0.5 × 36 = 18 is the digit I. In the same way, 0.75 × 16 = 12 gives
    // the C of "FF.C".
    EXPECT_EQ(RealToText(35.5L, ofIO, {.Base = 36}), u"Z.I");
}

TEST_F(OutputFormatTest, RealToTextGroupsAndNeverEndsOnAMark) {
    EXPECT_EQ(RealToText(1234567.125L, ofHTML), u"1,234,567.125");
    // 0.0001220703125 is 2^-13. Its fraction digits are grouped in threes counted from the point.
    EXPECT_EQ(RealToText(0.0001220703125L, ofHTML), u"0.000,122,070,312,5");
    // Scaling stops at the int64 limit with ...999.9 here; the rounded-up tail
    // must not leave a group mark at the end.
    EXPECT_EQ(RealToText(0.2999999999999999999L, ofHTML), u"0.3");
    const TRegionalSettings Regional = Continental();
    EXPECT_EQ(RealToText(0.5L, ofDisplay, {.Regional = &Regional}), u"0,5");
    EXPECT_EQ(RealToText(1234.25L, ofDisplay, {.Regional = &Regional}), u"1.234,25");
}

TEST_F(OutputFormatTest, RealToTextOfValuesItIsNotMeantFor) {
    // Values that are non-finite or outside int64 are refused, and so is -2^63 itself, since it is
    // the reserved minimum.
    for (const long double X :
         {std::numeric_limits<long double>::infinity(),
          -std::numeric_limits<long double>::infinity(),
          std::numeric_limits<long double>::quiet_NaN(), 1e30L, -1e30L, -0x1p63L}) {
        EXPECT_EQ(RealToText(X, ofIO), OutOf64BitRange);
    }
}

struct DigitsCase {
    int64_t Value;
    int Base;
    std::u16string_view Expected;
};

TEST_F(OutputFormatTest, DigitsInBaseWritesTheMagnitude) {
    // DigitsInBase writes only the magnitude, with no sign. For Int64Min that is 2^63, even though
    // no positive int64 can hold it.
    const DigitsCase Cases[] = {
        {0, 10, u"0"},
        {-255, 16, u"FF"},
        {5, 2, u"101"},
        {71, 36, u"1Z"},
        {Int64Max, 10, u"9223372036854775807"},
        {Int64Min, 10, u"9223372036854775808"},
        {Int64Min, 2, u"1000000000000000000000000000000000000000000000000000000000000000"},
    };
    for (const DigitsCase& Row : Cases) {
        SCOPED_TRACE(Narrow(Row.Expected));
        EXPECT_EQ(DigitsInBase(Row.Value, Row.Base), Row.Expected);
    }
}

// A broken base must neither divide by zero nor loop forever.
TEST_F(OutputFormatTest, BaseOutsideTheAlphabetIsClamped) {
    // A base below 2 becomes 2, and one above 36 becomes 36. Worked: 71 = 1 × 36 + 35, which gives
    // "1Z".
    EXPECT_EQ(DigitsInBase(5, 0), u"101");
    EXPECT_EQ(DigitsInBase(5, 1), u"101");
    EXPECT_EQ(DigitsInBase(71, 200), u"1Z");
    EXPECT_EQ(IntegerToText(5, 0, ofIO, {.Base = 0}), u"101");
    EXPECT_EQ(RealToText(0.5L, ofIO, {.Base = 0}), u"0.1");
}

struct MaskCase {
    std::u16string_view Mask;
    int64_t Value;
    std::u16string_view Expected;
};

TEST_F(OutputFormatTest, NumberByMaskFollowsThePicture) {
    // In the picture, '0' always writes a digit, '#' writes a digit or a space, and ',' writes a
    // group mark or a space. The digit places after '.' set the fixed-point scale: "#0.00" with 5
    // gives " 0.05". '+' always writes a sign, while '-' writes one only for negatives. Higher
    // digits that do not fit are dropped: "00" with 123 gives "23". The rows also show the 'x' of
    // "0x0" being dropped.
    const MaskCase Cases[] = {
        {u"00", 5, u"05"},           {u"000", 42, u"042"},    {u"0000", 2024, u"2024"},
        {u"00", 123, u"23"},         {u"00", 0, u"00"},       {u"#0.00", 5, u" 0.05"},
        {u"#0.00", 12345, u"23.45"}, {u"###", 5, u"  5"},     {u"#,##0", 1234, u"1,234"},
        {u"#,##0", 123, u"  123"},   {u"0.##", 120, u"1.2 "}, {u"0.##", 100, u"1   "},
        {u"+000", 7, u"+007"},       {u"+000", -7, u"-007"},  {u"-000", 7, u" 007"},
        {u"-000", -7, u"-007"},      {u"0x0", 93, u"93"},     {u"", 5, u""},
    };
    for (const MaskCase& Row : Cases) {
        SCOPED_TRACE(Narrow(Row.Mask));
        EXPECT_EQ(NumberByMask(Row.Mask, Row.Value), Row.Expected);
    }
    // 233 is 0xE9, padded to the four places of the picture.
    EXPECT_EQ(NumberByMask(u"0000", 233, {.Base = 16}), u"00E9");
}

TEST_F(OutputFormatTest, AddNegativeSignByFormat) {
    // ofIO and ofHTML always put "-" in front; only ofDisplay reads the settings, which is why
    // ofIO ignores "~" below.
    EXPECT_EQ(AddNegativeSign(u"5", ofIO), u"-5");
    EXPECT_EQ(AddNegativeSign(u"5", ofHTML), u"-5");
    TRegionalSettings Settings;
    Settings.NegativeSign = u"~";
    Settings.NegativeFormat = 4;
    EXPECT_EQ(AddNegativeSign(u"5", ofDisplay, Settings), u"5 ~");
    EXPECT_EQ(AddNegativeSign(u"5", ofIO, Settings), u"-5");
}

struct RoundCase {
    long double X;
    int64_t Half;
    int64_t Rounded;
    int64_t Truncated;
    bool InRange;
};

TEST_F(OutputFormatTest, RoundingHelpersClampWithoutOverflow) {
    constexpr long double Inf = std::numeric_limits<long double>::infinity();
    const long double NaN = std::numeric_limits<long double>::quiet_NaN();
    // RoundHalfAway and RoundToInt64 agree on every row, rounding halves away from zero, while
    // TruncToInt64 cuts toward zero. All three saturate at the int64 ends, and NaN maps to
    // Int64Max. The rows fix the InInt64Range edges: 2^63 - 1.5 and -2^63 + 0.5 are in range,
    // while 2^63 - 1 and -2^63 are not.
    const RoundCase Cases[] = {
        {2.5L, 3, 3, 2, true},
        {-2.5L, -3, -3, -2, true},
        {2.4L, 2, 2, 2, true},
        {-2.6L, -3, -3, -2, true},
        {0.49999999999999999L, 0, 0, 0, true},
        {0x1p62L, 0x4000000000000000, 0x4000000000000000, 0x4000000000000000, true},
        {0x1p63L - 2.5L, Int64Max - 1, Int64Max - 1, Int64Max - 2, true},
        {0x1p63L - 1.5L, Int64Max, Int64Max, Int64Max - 1, true},
        // 2^63 - 0.5 rounds to 2^63, one beyond the range: it saturates.
        {0x1p63L - 0.5L, Int64Max, Int64Max, Int64Max, false},
        {0x1p63L - 1, Int64Max, Int64Max, Int64Max, false},
        {0x1p63L, Int64Max, Int64Max, Int64Max, false},
        {-0x1p63L + 0.5L, Int64Min, Int64Min, Int64Min + 1, true},
        {-0x1p63L, Int64Min, Int64Min, Int64Min, false},
        {1e30L, Int64Max, Int64Max, Int64Max, false},
        {-1e30L, Int64Min, Int64Min, Int64Min, false},
        {Inf, Int64Max, Int64Max, Int64Max, false},
        {-Inf, Int64Min, Int64Min, Int64Min, false},
        {NaN, Int64Max, Int64Max, Int64Max, false},
    };
    for (const RoundCase& Row : Cases) {
        SCOPED_TRACE(static_cast<double>(Row.X));
        EXPECT_EQ(RoundHalfAway(Row.X), Row.Half);
        EXPECT_EQ(RoundToInt64(Row.X), Row.Rounded);
        EXPECT_EQ(TruncToInt64(Row.X), Row.Truncated);
        EXPECT_EQ(InInt64Range(Row.X), Row.InRange);
    }
}

// Environment variables for one scope; the previous values come back afterwards.
class TEnvironmentScope {
public:
    // The old value is copied into a string, because the pointer getenv returns may no longer be
    // valid after setenv. Only the name pointer is kept, so the name must outlive the scope, as
    // the string literals used here do.
    TEnvironmentScope(const char* Name, const char* Value) : Name(Name) {
        if (const char* Old = std::getenv(Name)) {
            Previous = Old;
        }
        setenv(Name, Value, 1);
    }
    // A variable that was unset before is removed again rather than left set to an empty value.
    ~TEnvironmentScope() {
        if (Previous) {
            setenv(Name, Previous->c_str(), 1);
        } else {
            unsetenv(Name);
        }
    }
    TEnvironmentScope(const TEnvironmentScope&) = delete;
    TEnvironmentScope& operator=(const TEnvironmentScope&) = delete;

private:
    const char* Name;
    std::optional<std::string> Previous;
};

// glibc's newlocale never frees its copy of LOCPATH; when the tests run under the
// leak checker, it is told to look away while the private locale loads.
extern "C" void __lsan_disable() __attribute__((weak));
// Weak declarations resolve to null when the leak checker's runtime is not linked in, which is why
// each call is guarded.
extern "C" void __lsan_enable() __attribute__((weak));

class TLeakCheckPause {
public:
    TLeakCheckPause() {
        if (__lsan_disable != nullptr) {
            __lsan_disable();
        }
    }
    ~TLeakCheckPause() {
        if (__lsan_enable != nullptr) {
            __lsan_enable();
        }
    }
    TLeakCheckPause(const TLeakCheckPause&) = delete;
    TLeakCheckPause& operator=(const TLeakCheckPause&) = delete;
};

TEST_F(OutputFormatTest, LocaleRegionalSettingsOfTheCLocale) {
    const TEnvironmentScope Locale("LC_ALL", "C");
    // The C locale defines no thousands separator, so the "," here comes from
    // LocaleRegionalSettings itself, as do the list and time separators.
    const TRegionalSettings Settings = LocaleRegionalSettings();
    EXPECT_EQ(Settings.DecimalSeparator, u".");
    EXPECT_EQ(Settings.ThousandSeparator, u",");
    EXPECT_EQ(Settings.FirstGroupSize, 0);
    EXPECT_EQ(Settings.SecondGroupSize, 0);
    EXPECT_EQ(Settings.NegativeSign, u"-");
    EXPECT_EQ(Settings.NegativeFormat, 1);
    EXPECT_EQ(Settings.LeadingZero, 1);
    EXPECT_EQ(Settings.ListSeparator, u";");
    EXPECT_EQ(Settings.TimeSeparator, u":");
}

TEST_F(OutputFormatTest, UnknownLocaleFallsBackToC) {
    const TEnvironmentScope Locale("LC_ALL", "xx_NOWHERE.UTF-8");
    const TRegionalSettings Settings = LocaleRegionalSettings();
    EXPECT_EQ(Settings.DecimalSeparator, u".");
    EXPECT_EQ(Settings.TimeSeparator, u":");
}

// Finnish: "," decimal, a narrow no-break space (three UTF-8 bytes) between groups of 3
// repeated ("\3\3"), and "." between hours, minutes and seconds. The locale is
// compiled from the system's sources into a private folder; without them the
// test is skipped.
TEST_F(OutputFormatTest, LocaleRegionalSettingsOfAUtf8Locale) {
    const std::filesystem::path Folder =
        std::filesystem::temp_directory_path() / ("tallix-locale-" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder);
    const std::string Command =
        "localedef -i fi_FI -f UTF-8 '" + (Folder / "fi_FI.UTF-8").string() + "' >/dev/null 2>&1";
    // localedef can fail because the tool or the fi_FI sources are missing; in that case nothing
    // is loaded and the test is skipped further down.
    const bool Compiled = std::system(Command.c_str()) == 0;
    std::optional<TRegionalSettings> Loaded;
    if (Compiled) {
        // LOCPATH makes glibc look for the locale in the private folder. Both scopes end at the
        // close of this block, before the folder is removed.
        const TEnvironmentScope Path("LOCPATH", Folder.c_str());
        const TEnvironmentScope Locale("LC_ALL", "fi_FI.UTF-8");
        // Setting LC_ALL in the environment does not change the running process's locale. This
        // query records what the process already uses.
        const std::string ProcessLocale = std::setlocale(LC_ALL, nullptr);
        {
            const TLeakCheckPause Pause;
            Loaded = LocaleRegionalSettings();
        }
        // Loading the Finnish settings must leave the process locale and its "." decimal point
        // unchanged.
        EXPECT_EQ(std::setlocale(LC_ALL, nullptr), ProcessLocale);
        EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    }
    // The folder is removed before the possible skip, so a skipped run still cleans up.
    std::filesystem::remove_all(Folder);
    if (!Loaded) {
        GTEST_SKIP() << "localedef or the fi_FI locale sources are not available";
    }
    EXPECT_EQ(Loaded->DecimalSeparator, u",");
    EXPECT_EQ(Loaded->ThousandSeparator, u"\u202F");
    EXPECT_EQ(Loaded->FirstGroupSize, 3);
    EXPECT_EQ(Loaded->SecondGroupSize, 0);
    EXPECT_EQ(Loaded->TimeSeparator, u".");
    // The loaded settings group in threes with the narrow space and use a comma before the two
    // decimals.
    EXPECT_EQ(IntegerToText(-1234567, 2, ofDisplay, {.Regional = &*Loaded}), u"-12\u202F345,67");
}

} // namespace
