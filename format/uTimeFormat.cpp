// SPDX-License-Identifier: GPL-3.0-or-later
// Durations, calendar dates, times of day and byte sizes as text. Digits are written here
// directly (always decimal) so that a duration costs no allocation beyond its own text.

#include "uOutputFormat.h"
#include "uUnicode.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace std::chrono;

constexpr uint64_t MsPerDay = 86400000;
constexpr uint64_t MsPerWeek = 7 * MsPerDay;
// A year is a fixed 365 days with no leap day, so AppendLongUnits writes 366 days as "1 year; 1
// day; ".
constexpr uint64_t MsPerYear = 365 * MsPerDay;
// (2^32 - 1) s: beyond it the clock saturates at 999:59:59.999.
constexpr uint64_t SaturatedMs = 4294967295000;

// The date convention counts days from here; the time of day is the fraction.
constexpr sys_days DateEpoch = sys_days{year{1899} / December / 30};
// 0001-01-01 and 9999-12-31, the dates every format can write.
constexpr int32_t FirstDay = -693593;
constexpr int32_t LastDay = 2958465;

// Written when a value is not finite, when its date falls outside FirstDay..LastDay, or when the
// platform locale or strftime gives no text.
constexpr std::u16string_view Unknown = u"unknown";

// Negating in unsigned arithmetic gives 2^63 for the most negative int64 instead of overflowing.
uint64_t Magnitude(int64_t Value) {
    return Value < 0 ? 0 - static_cast<uint64_t>(Value) : static_cast<uint64_t>(Value);
}

// Appends the decimal digits of Value, padded with zeros to at least MinDigits.
void AppendDecimal(std::u16string& Text, uint64_t Value, int MinDigits = 1) {
    // A uint64 has at most 20 digits, so the buffer holds every value, but padding stops at 24
    // digits whatever MinDigits asks. Digits are collected units first and pushed back out in
    // reverse.
    char16_t Digits[24];
    int Count = 0;
    do {
        Digits[Count++] = static_cast<char16_t>(u'0' + Value % 10);
        Value /= 10;
    } while (Value != 0);
    while (Count < MinDigits && Count < 24) {
        Digits[Count++] = u'0';
    }
    while (Count > 0) {
        Text.push_back(Digits[--Count]);
    }
}

// The last Width digits only, as the mask "0000" writes them: 12345 in 4 digits is "2345".
void AppendLastDigits(std::u16string& Text, uint64_t Value, int Width) {
    // Width must stay at most 19 for Limit to fit in 64 bits; callers pass 2 and 4, so month 5
    // becomes "05".
    uint64_t Limit = 1;
    for (int i = 0; i < Width; ++i) {
        Limit *= 10;
    }
    AppendDecimal(Text, Value % Limit, Width);
}

struct TTimeSeparators {
    std::u16string_view Time, Decimal, List;
};

// Only ofDisplay follows the regional settings; every other format gets fixed separators so its
// text reads the same on any machine.
TTimeSeparators TimeSeparatorsOf(TOutputFormat Format, const TRegionalSettings& Regional) {
    if (Format != ofDisplay) {
        return {u":", u".", u"; "};
    }
    return {Regional.TimeSeparator, Regional.DecimalSeparator, Regional.ListSeparator};
}

// Below saturation the hours are not wrapped at 24: 90061001 ms splits into 25 h, 1 min, 1 s, 1
// ms.
TSplitMs SplitMagnitude(uint64_t Ms) {
    if (Ms >= SaturatedMs) {
        return {999, 59, 59, 999};
    }
    const uint64_t Seconds = Ms / 1000;
    return {static_cast<uint32_t>(Seconds / 3600), static_cast<uint32_t>(Seconds / 60 % 60),
            static_cast<uint32_t>(Seconds % 60), static_cast<uint32_t>(Ms % 1000)};
}

// Without a UnitWords callback the English word is written, plus "s" unless Count is 1; with one,
// the callback gets the already pluralised English word and the count, and its result is written
// instead.
void AppendUnitWord(std::u16string& Text, std::u16string_view Word, uint64_t Count,
                    TUnitWords UnitWords) {
    const std::u16string_view Suffix = Count == 1 ? u"" : u"s";
    if (UnitWords == nullptr) {
        Text += Word;
        Text += Suffix;
        return;
    }
    std::u16string Whole(Word);
    Whole += Suffix;
    Text += UnitWords(Whole, Count);
}

// "1 year; 2 weeks; " in front of the clock of a diDHMSD duration; leaves the rest of the day.
uint64_t AppendLongUnits(std::u16string& Text, uint64_t Ms, std::u16string_view List,
                         TUnitWords UnitWords) {
    struct TUnit {
        uint64_t Ms;
        std::u16string_view Word;
    };
    // Units run largest first and a unit whose count would be 0 is skipped: 8 days gives "1 week;
    // 1 day; " and returns 0.
    constexpr TUnit Units[] = {{MsPerYear, u"year"}, {MsPerWeek, u"week"}, {MsPerDay, u"day"}};
    for (const TUnit& Unit : Units) {
        if (Ms >= Unit.Ms) {
            const uint64_t Count = Ms / Unit.Ms;
            AppendDecimal(Text, Count);
            Text.push_back(u' ');
            AppendUnitWord(Text, Unit.Word, Count, UnitWords);
            Text += List;
            Ms %= Unit.Ms;
        }
    }
    return Ms;
}

// Decimals 3 writes ".050", -3 ".05", 1 ".0", -1 nothing for 50 ms; |Decimals| above 3 nothing.
void AppendFraction(std::u16string& Text, uint32_t Milliseconds, int32_t Decimals,
                    std::u16string_view Separator) {
    if (Decimals == 0 || (Milliseconds == 0 && Decimals < 0)) {
        return;
    }
    const uint32_t Wanted =
        Decimals < 0 ? 0 - static_cast<uint32_t>(Decimals) : static_cast<uint32_t>(Decimals);
    if (Wanted > 3) {
        return;
    }
    // The three digits are the hundreds, tens and units of the milliseconds, which SplitMagnitude
    // keeps below 1000. Keeping the first Wanted digits truncates rather than rounds: 999 ms with
    // Decimals 1 writes ".9".
    const char16_t Digits[3] = {static_cast<char16_t>(u'0' + Milliseconds / 100),
                                static_cast<char16_t>(u'0' + Milliseconds / 10 % 10),
                                static_cast<char16_t>(u'0' + Milliseconds % 10)};
    uint32_t Count = Wanted;
    if (Decimals < 0) {
        // For 50 ms and Decimals -3 the digits are "050"; the trailing zero is dropped, leaving
        // ".05".
        while (Count > 0 && Digits[Count - 1] == u'0') {
            --Count;
        }
    }
    // If trimming removed every digit, the separator is left out as well.
    if (Count == 0) {
        return;
    }
    Text += Separator;
    Text.append(Digits, Count);
}

// The values carry no time zone, so "%Z" and "%z" would name the process's zone for them:
// those conversions are dropped together with the blank before them ("%r %Z" becomes "%r").
std::string WithoutZone(std::string_view Pattern) {
    std::string Result;
    for (size_t i = 0; i < Pattern.size(); ++i) {
        // A '%' at the very end is copied alone; otherwise the pair is consumed together, so "%%"
        // passes through unchanged and keeps its literal percent.
        if (Pattern[i] != '%' || i + 1 == Pattern.size()) {
            Result += Pattern[i];
            continue;
        }
        const char Conversion = Pattern[++i];
        if (Conversion == 'Z' || Conversion == 'z') {
            // Only one blank in front of the conversion is removed.
            if (!Result.empty() && Result.back() == ' ') {
                Result.pop_back();
            }
            continue;
        }
        Result += '%';
        Result += Conversion;
    }
    return Result;
}

// The environment's date and time patterns, read once on first use; the process-wide locale
// is left alone.
class TPlatformDateFormats {
public:
    // With a null locale the three patterns stay empty and PlatformText answers "unknown" without
    // using them.
    TPlatformDateFormats() : FLocale(RegionalLocale()) {
        if (FLocale != locale_t{}) {
            ShortDate = WithoutZone(nl_langinfo_l(D_FMT, FLocale));
            LongTime = WithoutZone(nl_langinfo_l(T_FMT, FLocale));
            DateTime = WithoutZone(nl_langinfo_l(D_T_FMT, FLocale));
        }
    }
    locale_t Locale() const { return FLocale; }

    std::string ShortDate, LongTime, DateTime;

private:
    locale_t FLocale;
};

// A function-local static is built on the first call only, and C++ makes that initialisation
// thread-safe.
const TPlatformDateFormats& PlatformDateFormats() {
    static const TPlatformDateFormats Formats;
    return Formats;
}

// The calendar day of a day count, when it lies within the years 1 to 9999.
std::optional<year_month_day> DayToDate(double Day) {
    // The negated test also rejects NaN, for which both comparisons are false.
    if (!(Day >= FirstDay && Day <= LastDay)) {
        return std::nullopt;
    }
    return year_month_day{DateEpoch + days{static_cast<int32_t>(Day)}};
}

// The calendar day and the milliseconds of its time; negative counts keep the time of day
// forward from midnight (-1.25 is 29 December 1899, 6:00). A time that rounds to 24:00 is the
// next day's midnight.
struct TDayAndTime {
    year_month_day Date;
    uint32_t Ms;
};

std::optional<TDayAndTime> SplitDateTime(double DateTime) {
    if (!std::isfinite(DateTime)) {
        return std::nullopt;
    }
    double Day = std::trunc(DateTime);
    // The fraction is taken as a magnitude, so the time of day of a negative value counts forward
    // from midnight of the truncated day.
    int64_t Ms = RoundHalfAway(std::fabs(DateTime - Day) * static_cast<long double>(MsPerDay));
    // A fraction that rounds to a full day carries into the next day, even when Day is negative:
    // -1.9999999999 becomes day 0 at midnight.
    if (Ms >= static_cast<int64_t>(MsPerDay)) {
        Ms = 0;
        Day += 1;
    }
    const std::optional<year_month_day> Date = DayToDate(Day);
    if (!Date) {
        return std::nullopt;
    }
    return TDayAndTime{*Date, static_cast<uint32_t>(Ms)};
}

std::u16string PlatformText(const std::string& Pattern, const TDayAndTime& When) {
    const TPlatformDateFormats& Formats = PlatformDateFormats();
    if (Formats.Locale() == locale_t{}) {
        return std::u16string(Unknown);
    }
    // The struct tm is filled by hand, weekday and day of year included, because patterns such as
    // "%a" and "%j" read those fields and nothing else fills them here.
    const sys_days Day{When.Date};
    const uint32_t Second = When.Ms / 1000;
    std::tm Tm{};
    Tm.tm_year = static_cast<int>(When.Date.year()) - 1900;
    Tm.tm_mon = static_cast<int>(static_cast<unsigned>(When.Date.month())) - 1;
    Tm.tm_mday = static_cast<int>(static_cast<unsigned>(When.Date.day()));
    Tm.tm_hour = static_cast<int>(Second / 3600);
    Tm.tm_min = static_cast<int>(Second / 60 % 60);
    Tm.tm_sec = static_cast<int>(Second % 60);
    Tm.tm_wday = static_cast<int>(weekday{Day}.c_encoding());
    // Days since 1 January of the same year, so 1 February gives 31.
    Tm.tm_yday = static_cast<int>((Day - sys_days{When.Date.year() / January / 1}).count());
    // No daylight-saving shift is applied to the value.
    Tm.tm_isdst = 0;
    char Buffer[256];
    const size_t Length = strftime_l(Buffer, sizeof Buffer, Pattern.c_str(), &Tm, Formats.Locale());
    // strftime returns 0 both when the text does not fit the 256 bytes and when the result is
    // empty, and both cases write "unknown".
    if (Length == 0) {
        return std::u16string(Unknown);
    }
    return Utf8ToUtf16(std::string_view(Buffer, Length));
}

std::u16string DateText(year_month_day Date) {
    // DayToDate keeps years within 1..9999, so each part fits a uint16_t.
    return YmdToText(static_cast<uint16_t>(static_cast<int>(Date.year())),
                     static_cast<uint16_t>(static_cast<unsigned>(Date.month())),
                     static_cast<uint16_t>(static_cast<unsigned>(Date.day())));
}

} // namespace

// Any count other than 1, 0 and negative ones included, gets "s".
std::u16string_view PluralSuffix(int64_t Count) {
    return Count == 1 ? u"" : u"s";
}

TSplitMs SplitMilliseconds(int64_t Ms) {
    return SplitMagnitude(Magnitude(Ms));
}

std::u16string MillisecondsToText(TDisplay Display, int32_t Decimals, TOutputFormat Format,
                                  int64_t Ms, TUnitWords UnitWords,
                                  const TRegionalSettings& Regional) {
    const TTimeSeparators Separators = TimeSeparatorsOf(Format, Regional);
    std::u16string Text;
    Text.reserve(64);
    // The sign is written once, up front; everything below works on the magnitude.
    if (Ms < 0) {
        Text.push_back(u'-');
    }
    uint64_t Rest = Magnitude(Ms);
    // Seconds-only display switches to minutes once a minute is reached: 75000 ms gives "1:15"
    // rather than "75".
    if (Display == diSD && Rest >= 60000) {
        Display = diMSD;
    }
    if (Display == diDHMSD) {
        Rest = AppendLongUnits(Text, Rest, Separators.List, UnitWords);
    }
    TSplitMs Parts = SplitMagnitude(Rest);
    if (Display == diDHMSD) {
        Parts.Hours %= 24;
    }
    // Hours are left out for diSD, and for diMSD when they are 0; diHHMSD pads them to two digits,
    // so 3723000 ms gives "01:02:03".
    if (Display != diSD && (Display != diMSD || Parts.Hours != 0)) {
        AppendDecimal(Text, Parts.Hours, Display == diHHMSD ? 2 : 1);
        Text += Separators.Time;
    }
    if (Display != diSD) {
        // Minutes get a single digit only in diMSD without hours, so 75 s gives "1:15" but one
        // hour more gives "1:01:15".
        AppendDecimal(Text, Parts.Minutes, Display == diMSD && Parts.Hours == 0 ? 1 : 2);
        Text += Separators.Time;
        AppendDecimal(Text, Parts.Seconds, 2);
    } else {
        // Reached only below a minute, so this is just the seconds.
        AppendDecimal(Text, uint64_t{Parts.Hours} * 3600 + Parts.Minutes * 60 + Parts.Seconds);
    }
    AppendFraction(Text, Parts.Milliseconds, Decimals, Separators.Decimal);
    return Text;
}

std::u16string BytesToText(int64_t Bytes, TOutputFormat Format, const TRegionalSettings& Regional) {
    const uint64_t N = Magnitude(Bytes);
    std::u16string Text = Bytes < 0 ? u"-" : u"";
    // Below 1024 bytes the exact count is written: "1 byte", "512 bytes".
    if (N < 1024) {
        Text += IntegerToText(static_cast<int64_t>(N), 0, Format, {.Regional = &Regional});
        Text += u" byte";
        Text += PluralSuffix(static_cast<int64_t>(N));
        return Text;
    }
    // Below 10 units two decimals, below 100 one, below 1024 none; halves round up.
    uint64_t Shown = 0;
    int32_t Decimals = 0;
    char16_t Prefix = u'E';
    unsigned Shift = 0;
    // Each prefix multiplies the unit by 1024. Shown is a fixed-point value in hundredths, tenths
    // or whole units, with half a unit added before the shift so that halves round up: 1536 bytes
    // gives Shown (153600 + 512) >> 10 = 150 with Decimals -2.
    for (char16_t Candidate : std::u16string_view(u"KMGTP")) {
        Shift += 10;
        const uint64_t Half = uint64_t{1} << (Shift - 1);
        if (N < (uint64_t{10} << Shift)) {
            Shown = (N * 100 + Half) >> Shift;
            Decimals = -2;
        } else if (N < (uint64_t{100} << Shift)) {
            Shown = (N * 10 + Half) >> Shift;
            Decimals = -1;
        } else if (N < (uint64_t{1} << (Shift + 10))) {
            Shown = (N + Half) >> Shift;
            Decimals = 0;
        } else {
            continue;
        }
        Prefix = Candidate;
        break;
    }
    if (Prefix == u'E') {
        // Values from 1024 PiB up are in EiB (a shift of 60). Dividing by 128 first keeps the
        // product with 100 inside 64 bits for magnitudes up to 2^63, and the remaining shift is 53
        // with half at 2^52: 2^60 bytes gives 100.
        Shown = ((N / 128) * 100 + (uint64_t{1} << 52)) >> 53;
        Decimals = -2;
    }
    Text += IntegerToText(static_cast<int64_t>(Shown), Decimals, Format, {.Regional = &Regional});
    Text.push_back(u' ');
    Text.push_back(Prefix);
    Text += u"iB";
    return Text;
}

std::u16string YmdToText(uint16_t Year, uint16_t Month, uint16_t Day) {
    std::u16string Text;
    Text.reserve(10);
    // Each part is cut to its fixed width, so year 987 is written "0987".
    AppendLastDigits(Text, Year, 4);
    Text.push_back(u'-');
    AppendLastDigits(Text, Month, 2);
    Text.push_back(u'-');
    AppendLastDigits(Text, Day, 2);
    return Text;
}

std::u16string DateToText(TOutputFormat Format, double Date) {
    // Exactly 0 writes empty text, not the date of DateEpoch.
    if (Date == 0) {
        return {};
    }
    const std::optional<year_month_day> Day = DayToDate(std::trunc(Date));
    if (!Day) {
        return std::u16string(Unknown);
    }
    if (Format == ofDisplay) {
        // The platform's short-date pattern gets midnight as the time; other formats get the fixed
        // year-month-day form.
        return PlatformText(PlatformDateFormats().ShortDate, {*Day, 0});
    }
    return DateText(*Day);
}

std::u16string TimeToText(int32_t Decimals, TOutputFormat Format, double Time) {
    if (Format == ofDisplay) {
        // Only the time of day: any whole days of the value are not shown.
        const std::optional<TDayAndTime> When = SplitDateTime(Time - std::trunc(Time));
        if (!When) {
            return std::u16string(Unknown);
        }
        return PlatformText(PlatformDateFormats().LongTime, *When);
    }
    // Outside display the whole value, days included, becomes hours: 1.5 gives "36:00:00", and a
    // negative value gets a leading "-".
    return MillisecondsToText(diHHMSD, Decimals, Format,
                              RoundToInt64(Time * static_cast<long double>(MsPerDay)));
}

std::u16string DateTimeToText(int32_t Decimals, TOutputFormat Format, double DateTime) {
    if (DateTime == 0) {
        return {};
    }
    const std::optional<TDayAndTime> When = SplitDateTime(DateTime);
    if (!When) {
        return std::u16string(Unknown);
    }
    if (Format == ofDisplay) {
        const TPlatformDateFormats& Formats = PlatformDateFormats();
        // A value with no time of day uses the date-only pattern.
        return PlatformText(When->Ms == 0 ? Formats.ShortDate : Formats.DateTime, *When);
    }
    // The fixed form is the date, a blank and the time, with the fraction written as Decimals
    // asks.
    std::u16string Text = DateText(When->Date);
    Text.push_back(u' ');
    Text += MillisecondsToText(diHHMSD, Decimals, Format, When->Ms);
    return Text;
}
