// SPDX-License-Identifier: GPL-3.0-or-later
// Number texts: integers in any base from 2 to 36 with separators, extended values
// as exact fixed-point text, the general 15-digit form, picture masks, and the
// rounding helpers they rest on. Only the general form writes exponent notation;
// nothing raises an error for what callers pass.
#pragma once

#include <cstdint>
#include <locale.h>
#include <string>
#include <string_view>

enum TOutputFormat { ofIO, ofHTML, ofDisplay };
enum TDisplay { diSD, diMSD, diHMSD, diHHMSD, diDHMSD };

// The user's regional number settings. The defaults are the plain ones: "." and "," without
// grouping, the sign in front, a "0" before a fraction below one.
struct TRegionalSettings {
    std::u16string DecimalSeparator = u".";
    std::u16string ThousandSeparator = u",";
    int32_t FirstGroupSize = 0;
    int32_t SecondGroupSize = 0;
    std::u16string NegativeSign = u"-";
    int32_t NegativeFormat = 1;
    int32_t LeadingZero = 1;
    std::u16string ListSeparator = u";";
    std::u16string TimeSeparator = u":";
};

// The environment's locale (LC_ALL, LC_NUMERIC, LANG) read into regional settings; the
// process-wide locale is left alone. A program reads them once at its start and hands them on.
TRegionalSettings LocaleRegionalSettings();
// The plain settings, TRegionalSettings{}, which a conversion uses unless its caller hands it
// others.
const TRegionalSettings& PlainRegional();
// The environment's locale for the regional date and time formats, made on first use
// (the POSIX locale when it cannot be loaded); the process-wide locale is left alone.
locale_t RegionalLocale();

// The decimal and thousands separators that numbers are read with.
struct TSeparators {
    std::u16string Decimal = u".";
    std::u16string Thousand = u",";
};
// The first units of the user's regional separators.
TSeparators SeparatorsOf(const TRegionalSettings& Regional);

// The settings of one conversion: a caller that wants other than base 10 with thousand
// separators, or ofDisplay texts in the user's regional format, passes them.
struct TNumberSettings {
    uint8_t Base = 10;
    bool ThousandSeparator = true;
    // The separators, grouping and sign of ofDisplay; the caller keeps them alive.
    const TRegionalSettings* Regional = &PlainRegional();
};

inline constexpr std::u16string_view OutOf64BitRange = u"Out of 64-bit range";

std::u16string IntegerToText(int64_t Value, int32_t Decimals, TOutputFormat Format,
                             TNumberSettings Settings = {});
inline std::u16string IntegerToText(int64_t Value, TOutputFormat Format) {
    return IntegerToText(Value, 0, Format);
}
std::u16string RealToText(long double X, TOutputFormat Format, TNumberSettings Settings = {});
// The general format of at most 15 significant digits, with exponent notation only
// for very large and very small values: 2, 0.5, 0.00001, 1.5E-6, 123456789012345,
// 1E15, -1.1E4932, NAN, INF, -INF.
std::u16string GeneralFloatText(long double X, char16_t DecimalSeparator);
std::u16string DigitsInBase(int64_t Value, int Base);
// The digits in Settings' base fill the mask's "0" and "#" places; its thousand switch is
// not used.
std::u16string NumberByMask(std::u16string_view Mask, int64_t Value, TNumberSettings Settings = {});
std::u16string AddNegativeSign(std::u16string_view Text, TOutputFormat Format,
                               const TRegionalSettings& Regional = PlainRegional());

int64_t RoundHalfAway(long double X);
int64_t RoundToInt64(long double X);
// RoundToInt64 clamped to the 32-bit range: NaN gives INT32_MAX.
int32_t RoundToInt32(long double X);
int64_t TruncToInt64(long double X);
bool InInt64Range(long double X);

// Durations (milliseconds), dates, times and byte sizes.
struct TSplitMs {
    uint32_t Hours, Minutes, Seconds, Milliseconds;
};
TSplitMs SplitMilliseconds(int64_t Ms);
// "s" unless Count is 1: "1 day", "2 days", "0 bytes".
std::u16string_view PluralSuffix(int64_t Count);
// Translates the unit words of long durations ("years", "week") of Count units: languages
// with more plural forms than English choose by the count. None keeps the English words.
using TUnitWords = std::u16string (*)(std::u16string_view Word, uint64_t Count);
// Regional: the separators of ofDisplay.
std::u16string MillisecondsToText(TDisplay Display, int32_t Decimals, TOutputFormat Format,
                                  int64_t Ms, TUnitWords UnitWords = nullptr,
                                  const TRegionalSettings& Regional = PlainRegional());
std::u16string BytesToText(int64_t Bytes, TOutputFormat Format,
                           const TRegionalSettings& Regional = PlainRegional());
std::u16string YmdToText(uint16_t Year, uint16_t Month, uint16_t Day);
// ofDisplay writes the date and time patterns of RegionalLocale.
std::u16string DateToText(TOutputFormat Format, double Date);
std::u16string TimeToText(int32_t Decimals, TOutputFormat Format, double Time);
std::u16string DateTimeToText(int32_t Decimals, TOutputFormat Format, double DateTime);
