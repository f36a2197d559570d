// SPDX-License-Identifier: GPL-3.0-or-later
#include "uCalc.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Checks how numbers are spelled as words: ValueToWords for a long double in English, French and
// Czech, and NumberToWords for a string of decimal digits. Each language test passes a table of
// value and expected text to ExpectWords, which compares every row and tags a failure with its
// value. The expected strings fix the exact spacing, including zero and some round tens that have
// no trailing space. The last two tests fix the edges: values beyond the int64 range are clamped
// to its ends, and digit strings that are malformed or too long give empty text.
constexpr long double Infinity = std::numeric_limits<long double>::infinity();
// Used only in the clamping test, where NaN is expected to spell the largest int64.
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

// Expected is a view, so it must point to text that outlives the check. String literals do, and so
// do the Highest and Lowest locals in the clamping test.
struct WordsCase {
    long double Value;
    std::u16string_view Expected;
};

void ExpectWords(TNumLanguage Language, std::initializer_list<WordsCase> Cases) {
    for (const WordsCase& Row : Cases) {
        // The trace prints the value as a double, so for the largest rows it shows a rounded
        // figure rather than every digit.
        SCOPED_TRACE(testing::Message() << "value " << static_cast<double>(Row.Value));
        EXPECT_EQ(ValueToWords(Language, Row.Value), Row.Expected);
    }
}

TEST(ValueToWords, English) {
    // One hundred is written "hundred" with no count, but one thousand is written "one thousand".
    // Worked plural: 10000000 has the group "10", whose first digit is 1, so it stays "million".
    // 20000000 has the group "20", so it becomes "millions". In 5005000000 the million group is
    // "005", which starts with 0, so it stays singular even though it counts five.
    ExpectWords(nlEnglish, {
                               {0, u"zero"},
                               {7, u"seven "},
                               {13, u"thirteen "},
                               {15, u"fifteen "},
                               {18, u"eighteen "},
                               {21, u"twenty-one "},
                               {40, u"forty"},
                               {99, u"ninety-nine "},
                               {100, u"hundred "},
                               {123, u"hundred twenty-three "},
                               {305, u"three hundred five "},
                               {999, u"nine hundred ninety-nine "},
                               {1000, u"one thousand "},
                               {1100, u"one thousand hundred "},
                               {12000, u"twelve thousand "},
                               {20000, u"twenty thousand "},
                               {21000, u"twenty-one thousand "},
                               {1000001, u"one million one "},
                               {2500000, u"two millions five hundred thousand "},
                               {10000000, u"ten million "},
                               {20000000, u"twenty millions "},
                               // The plural follows the first digit of the remaining digits.
                               {5005000000, u"five billions five million "},
                               {3e12L, u"three trillions "},
                               {4e15L, u"four quadrillions "},
                               {1e18L, u"one quintillion "},
                               // Fractions are cut towards zero.
                               {2.9L, u"two "},
                               {-0.5L, u"zero"},
                               {-5, u"minus five "},
                           });
}

TEST(ValueToWords, French) {
    // The scale words step through million, milliard, billion, billiard and trillion at 10^6,
    // 10^9, 10^12, 10^15 and 10^18. Eighty keeps its plural "quatre-vingts" inside larger numbers,
    // as in 81, 99 and 80000. The negative prefix is the English "minus " here, as it is in every
    // language.
    ExpectWords(nlFrench, {
                              {0, u"zéro"},
                              {1, u"un "},
                              {17, u"dix-sept "},
                              {21, u"vingt-un "},
                              {70, u"soixante-dix "},
                              {71, u"soixante-onze "},
                              {80, u"quatre-vingts"},
                              {81, u"quatre-vingts-un "},
                              {90, u"quatre-vingts-dix "},
                              {99, u"quatre-vingts-dix-neuf "},
                              {100, u"cent "},
                              {110, u"cent dix "},
                              {200, u"deux cent "},
                              {1000, u"un mille "},
                              {2000, u"deux mille "},
                              {80000, u"quatre-vingts mille "},
                              {1000000, u"un million "},
                              {2000000, u"deux millions "},
                              {1e9L, u"un milliard "},
                              {1e12L, u"un billion "},
                              {2e15L, u"deux billiards "},
                              {1e18L, u"un trillion "},
                              {3e18L, u"trois trillions "},
                              {-5, u"minus cinq "},
                          });
}

TEST(ValueToWords, Czech) {
    // The Czech scale nouns take three forms chosen from the count. The rows match the first digit
    // of the count: 1 takes "tisíc", 2 to 4 take "tisíce", 5 and above take "tisíců". For example,
    // 12000 starts with 1 and gives "dvanáct tisíc", while 21000 starts with 2 and gives "tisíce".
    ExpectWords(nlCzech, {
                             {0, u"nula"},
                             {2, u"dvě "},
                             {19, u"devatenáct "},
                             {21, u"dvacet jedna "},
                             {40, u"čtyřicet"},
                             {100, u"jednosto "},
                             {305, u"třista pět "},
                             {999, u"devětset devadesát devět "},
                             {1000, u"jedna tisíc "},
                             {2000, u"dvě tisíce "},
                             {5000, u"pět tisíců "},
                             {12000, u"dvanáct tisíc "},
                             {21000, u"dvacet jedna tisíce "},
                             {1000000, u"jedna milión "},
                             {3000000, u"tři milióny "},
                             {5000000, u"pět miliónů "},
                             {2e9L, u"dvě miliardy "},
                             {5e9L, u"pět miliard "},
                             {4e12L, u"čtyři bilióny "},
                             {5e12L, u"pět biliónů "},
                             {2e15L, u"dvě biliardy "},
                             {7e15L, u"sedm biliard "},
                             {1e18L, u"jedna trilión "},
                             {3e18L, u"tři trilióny "},
                             {6e18L, u"šest triliónů "},
                             {-5, u"minus pět "},
                         });
}

TEST(ValueToWords, BeyondTheInt64RangeSpellsTheClampedValue) {
    // 9223372036854775807 and -9223372036854775808 differ only in the sign and the last digit, so
    // both expected texts share this prefix.
    constexpr std::u16string_view Top =
        u"nine quintillions two hundred twenty-three quadrillions three hundred seventy-two "
        u"trillions thirty-six billion eight hundred fifty-four millions seven hundred "
        u"seventy-five thousand eight hundred ";
    const std::u16string Highest = std::u16string(Top) + u"seven ";
    const std::u16string Lowest = u"minus " + std::u16string(Top) + u"eight ";
    // Every value at or above the int64 maximum spells the maximum, and so do infinity and NaN.
    // Every value at or below the minimum spells the minimum.
    ExpectWords(nlEnglish, {
                               {9223372036854775807.0L, Highest},
                               {1e30L, Highest},
                               {Infinity, Highest},
                               {NaN, Highest},
                               {-9223372036854775808.0L, Lowest},
                               {-1e30L, Lowest},
                               {-Infinity, Lowest},
                           });
}

TEST(NumberToWords, DigitStrings) {
    struct Case {
        std::u16string_view Digits;
        std::u16string_view Expected;
    };
    // Leading zeros are skipped, and an all-zero string gives empty text, unlike the "zero" that
    // ValueToWords writes. Twenty-one digits are the most that are spelled: 10^20 is "hundred
    // quintillion", while 10^21 gives empty text.
    const Case Cases[] = {
        {u"0", u""},
        {u"000", u""},
        {u"007", u"seven "},
        {u"000001", u"one "},
        {u"100000000000000000000", u"hundred quintillion "},
        // Not a digit string, or longer than the scale words reach.
        {u"", u""},
        {u"12a", u""},
        {u"-1", u""},
        {u"1000000000000000000000", u""},
    };
    for (const Case& Row : Cases) {
        // Failures are tagged by the length of the string rather than by its text.
        SCOPED_TRACE(testing::Message() << "digits of length " << Row.Digits.size());
        EXPECT_EQ(NumberToWords(Row.Digits, nlEnglish), Row.Expected);
    }
    // 9 is not one of the languages these tests name, yet here it is spelled in English.
    EXPECT_EQ(NumberToWords(u"7", static_cast<TNumLanguage>(9)), u"seven ");
}

} // namespace
