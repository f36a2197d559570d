// SPDX-License-Identifier: GPL-3.0-or-later
#include "uInputFormat.h"

#include "uError.h"
#include "uLog.h"
#include "uMsg.h"
#include "uNamespace.h"
#include "uOutputFormat.h"
#include "uUnicode.h"
#include "uValueReader.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <string>

namespace {

// Milliseconds in one day. Day fractions are scaled by it, and IOTimeMs uses it as the weight of
// the field after a third colon.
constexpr int32_t MsPerDay = 86400000;
// The ifIO time reader stops once its result passes this many milliseconds.
constexpr int64_t TimeReadLimit = 100000000;
// Months 51..62 stand for January..December.
constexpr int64_t MonthOffset = 50;

void SetSeparators(TDParser& Parser, const TSeparators& Separators) {
    Parser.DecimalSep = Separators.Decimal;
    Parser.ThousandSep = Separators.Thousand;
}

// Rounds to the nearest int64 first, then clamps into T's range so the cast cannot wrap: for
// uint32_t, -3 becomes 0 and 5e9 becomes 4294967295.
template <typename T>
T RoundToRange(long double X) {
    return static_cast<T>(std::clamp<int64_t>(RoundToInt64(X), std::numeric_limits<T>::min(),
                                              std::numeric_limits<T>::max()));
}

// The bounds of a converter in fractional units; a denominator below 1 reads whole units.
long double Units(int64_t Denominator) {
    // A denominator of 0 or below gives 1, so dividing the bounds by it never divides by zero.
    return Denominator > 0 ? static_cast<long double>(Denominator) : 1;
}

// Days since 30 December 1899 for a date of the proleptic Gregorian calendar, years 1 to 9999.
bool EncodeDate(int64_t Year, int64_t Month, int64_t Day, double& Date) {
    using namespace std::chrono;
    // Checked before building the chrono date, because the year is cast to int and the month and
    // day to unsigned.
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > 31) {
        return false;
    }
    const year_month_day Ymd{year{static_cast<int>(Year)}, month{static_cast<unsigned>(Month)},
                             day{static_cast<unsigned>(Day)}};
    // ok() rejects days past the end of the month, such as 31 April or 29 February 2011.
    if (!Ymd.ok()) {
        return false;
    }
    // The difference of the two day points is the day count: 31 December 1899 gives 1 and 1
    // January 1900 gives 2.
    Date = static_cast<double>((sys_days{Ymd} - sys_days{1899y / December / 30}).count());
    return true;
}

int64_t FieldValue(std::u16string_view Field) {
    std::size_t Index = 0;
    // The position ReadPlainInteger reaches is discarded, so text after the number in a field does
    // not count.
    return ReadPlainInteger(Field, Index);
}

// "12/31/2010", "2010-12-31", "2010:12:31", "31.12.2010", "101231", "20101231".
bool SplitIODate(std::u16string_view Line, int64_t& Year, int64_t& Month, int64_t& Day) {
    // The first of "/", "-", ":" and "." found anywhere in Line decides the field order. A text
    // containing none of them falls through to the pure-digit forms.
    for (const char16_t Separator : std::u16string_view(u"/-:.")) {
        const std::size_t First = Line.find(Separator);
        if (First == std::u16string_view::npos) {
            continue;
        }
        const std::u16string_view Rest = Line.substr(First + 1);
        const std::size_t Second = Rest.find(Separator);
        const int64_t A = FieldValue(Line.substr(0, First));
        const int64_t B = FieldValue(Rest.substr(0, Second));
        // With only one separator there is no third field and it becomes 0. For example, "2010-12"
        // gives day 0, which EncodeDate later rejects.
        const int64_t C =
            Second == std::u16string_view::npos ? 0 : FieldValue(Rest.substr(Second + 1));
        // "/" reads month-day-year, "." reads day-month-year, and "-" and ":" read year-month-day.
        if (Separator == u'/') {
            Month = A;
            Day = B;
            Year = C;
        } else if (Separator == u'.') {
            Day = A;
            Month = B;
            Year = C;
        } else {
            Year = A;
            Month = B;
            Day = C;
        }
        return true;
    }
    if (Line.size() == 6) {
        const int64_t Short = FieldValue(Line.substr(0, 2));
        // Two-digit years 30 to 99 become 1930 to 1999, and 00 to 29 become 2000 to 2029. So
        // "101231" is 31 December 2010.
        Year = Short > 29 ? 1900 + Short : 2000 + Short;
        Month = FieldValue(Line.substr(2, 2));
        Day = FieldValue(Line.substr(4, 2));
        return true;
    }
    if (Line.size() == 8) {
        Year = FieldValue(Line.substr(0, 4));
        Month = FieldValue(Line.substr(4, 2));
        Day = FieldValue(Line.substr(6, 2));
        return true;
    }
    return false;
}

const char* SkipBlanks(const char* Text) {
    while (*Text == ' ' || *Text == '\t') {
        ++Text;
    }
    return Text;
}

// The regional time format, and the same without seconds: "12:30" is as good as "12:30:00".
const char* ParseDisplayTime(const char* Text, std::tm& Time) {
    // The regional time format is copied into a string so that a shortened variant can be built
    // from it if the full one fails.
    const std::string Format = nl_langinfo_l(T_FMT, RegionalLocale());
    const char* End = strptime_l(Text, Format.c_str(), &Time, RegionalLocale());
    if (End != nullptr) {
        return End;
    }
    std::string Short = Format;
    const std::size_t Seconds = Short.find(":%S");
    // A format with no ":%S" has no shorter variant to try.
    if (Seconds == std::string::npos) {
        return nullptr;
    }
    Short.erase(Seconds, 3);
    // The short format never sets seconds, and the failed first attempt may have left a value
    // there.
    Time.tm_sec = 0;
    return strptime_l(Text, Short.c_str(), &Time, RegionalLocale());
}

[[noreturn]] void ConversionError(std::u16string_view Line, std::string_view What) {
    throw EError("'" + Utf16ToUtf8(Line) + "' is not a valid " + std::string(What));
}

// For 12:30:00 the result is 45000 / 86400 = 0.520833.
double DisplayTimeFraction(const std::tm& Time) {
    return (Time.tm_hour * 3600.0 + Time.tm_min * 60.0 + Time.tm_sec) / 86400.0;
}

// A date in the regional format, optionally followed by a time; the whole text must be read.
double DisplayDateTime(std::u16string_view Line, std::string_view What) {
    const std::string Text = Utf16ToUtf8(Line);
    const char* const TextEnd = Text.c_str() + Text.size();
    std::tm Time{};
    const char* End =
        strptime_l(Text.c_str(), nl_langinfo_l(D_FMT, RegionalLocale()), &Time, RegionalLocale());
    double Date = 0;
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets. A text that does not match
    // D_FMT, or a date that is not a real day in years 1 to 9999, raises EError.
    if (End == nullptr ||
        !EncodeDate(Time.tm_year + int64_t{1900}, Time.tm_mon + int64_t{1}, Time.tm_mday, Date)) {
        ConversionError(Line, What);
    }
    End = SkipBlanks(End);
    // A date alone, with only blanks after it, is accepted.
    if (End == TextEnd) {
        return Date;
    }
    // Cleared so that any field the time format does not set, such as seconds, is 0.
    Time = {};
    End = ParseDisplayTime(End, Time);
    if (End == nullptr || SkipBlanks(End) != TextEnd) {
        ConversionError(Line, What);
    }
    return Date + DisplayTimeFraction(Time);
}

double DisplayTime(std::u16string_view Line) {
    const std::string Text = Utf16ToUtf8(Line);
    std::tm Time{};
    const char* End = ParseDisplayTime(Text.c_str(), Time);
    // The whole text must be a time; only trailing blanks may follow it.
    if (End == nullptr || SkipBlanks(End) != Text.c_str() + Text.size()) {
        ConversionError(Line, "time");
    }
    return DisplayTimeFraction(Time);
}

// "1:30.25" is 90250: the rightmost part is seconds, the digits after the last "."
// or "," milliseconds.
int64_t IOTimeMs(std::u16string_view Line) {
    // Only the first (length mod 256) characters take part.
    const std::u16string_view Text = Line.substr(0, Line.size() % 256);
    if (Text.empty()) {
        return 0;
    }
    // The last character is left out of the search, so a trailing "." or "," is not taken as a
    // separator: "90." reads as 90000.
    const std::size_t Separator = Text.substr(0, Text.size() - 1).find_last_of(u".,");
    int64_t Result = 0;
    if (Separator != std::u16string_view::npos) {
        // Fraction digits weigh 100, 10, 1 and then 0, so only three count and other characters
        // are skipped: ".2567" gives 256.
        int64_t Weight = 100;
        for (const char16_t C : Text.substr(Separator + 1)) {
            if (C >= u'0' && C <= u'9') {
                Result += (C - u'0') * Weight;
                Weight /= 10;
            }
        }
    }
    // Without a separator, substr with npos keeps the whole text.
    const std::u16string_view Whole = Text.substr(0, Separator);
    // Digits are read from the right, and each one raises the weight tenfold. A colon resets the
    // weight to minutes, then hours, then days; later colons leave it unchanged. Tracing
    // "1:30.25": 250 from the fraction, then 0, 30000, and 60000 for the "1", giving 90250.
    int64_t Weight = 1000;
    int Colons = 0;
    for (auto It = Whole.rbegin(); It != Whole.rend(); ++It) {
        const char16_t C = *It;
        if (C >= u'0' && C <= u'9') {
            Result += (C - u'0') * Weight;
            // Once the weight reaches the limit it stops growing, so a long digit run cannot
            // overflow the weight.
            if (Weight < TimeReadLimit) {
                Weight *= 10;
            }
            // Reading stops once the sum passes the limit; StringToTimeMs then caps the result at
            // INT32_MAX.
            if (Result > TimeReadLimit) {
                break;
            }
        } else if (C == u':') {
            ++Colons;
            if (Colons == 1) {
                Weight = 60000;
            } else if (Colons == 2) {
                Weight = 3600000;
            } else if (Colons == 3) {
                Weight = MsPerDay;
            }
        }
    }
    return Result;
}

} // namespace

long double StringToFloat(std::u16string_view Line, const TSeparators& Separators,
                          TParserMessages* Messages, long double MinVal, long double DefVal,
                          long double MaxVal) {
    // Without a caller list, messages collect in Temporary, and any of them becomes an EError.
    // With a caller list, nothing is thrown here.
    TParserMessages Temporary;
    long double Result = 0;
    {
        TDParser Parser(Line);
        Parser.Messages = Messages != nullptr ? Messages : &Temporary;
        // Lets the field name library functions, so a whole expression can be typed.
        Parser.FindFunction = FindFunction;
        SetSeparators(Parser, Separators);
        Result = TValueReader(Parser).ReadFA(MinVal, DefVal, MaxVal);
        // Left-over text is no error of the value: the end messages go nowhere then.
        if (Messages == nullptr) {
            Parser.Messages = nullptr;
        }
    }
    // Any message, such as one about the range, becomes a single EError carrying the text of all
    // messages.
    if (Temporary.Count() > 0) {
        throw EError(Utf16ToUtf8(Temporary.ToString()));
    }
    return Result;
}

int32_t StringToInteger(std::u16string_view Line, const TSeparators& Separators, int32_t MinVal,
                        int32_t DefVal, int32_t MaxVal, int32_t Denominator,
                        TParserMessages* Messages) {
    // The bounds are divided by the scale before reading, and the value is multiplied back. With
    // 100, a maximum of 500 is checked as 5, and "1.5" returns 150.
    const long double Scale = Units(Denominator);
    return RoundToRange<int32_t>(Scale * StringToFloat(Line, Separators, Messages, MinVal / Scale,
                                                       DefVal / Scale, MaxVal / Scale));
}

uint32_t StringToCardinal(std::u16string_view Line, const TSeparators& Separators, uint32_t MinVal,
                          uint32_t DefVal, uint32_t MaxVal, uint32_t Denominator,
                          TParserMessages* Messages) {
    const long double Scale = Units(Denominator);
    return RoundToRange<uint32_t>(Scale * StringToFloat(Line, Separators, Messages, MinVal / Scale,
                                                        DefVal / Scale, MaxVal / Scale));
}

int64_t StringToInt64(std::u16string_view Line, const TSeparators& Separators,
                      TParserMessages* Messages, int64_t MinVal, int64_t DefVal, int64_t MaxVal,
                      int64_t Denominator) {
    const long double Scale = Units(Denominator);
    // Rounded by RoundToInt64 alone; there is no clamp as in the narrower converters.
    return RoundToInt64(Scale * StringToFloat(Line, Separators, Messages, MinVal / Scale,
                                              DefVal / Scale, MaxVal / Scale));
}

uint8_t StringToByte(std::u16string_view Line, const TSeparators& Separators, uint8_t DefVal,
                     TParserMessages* Messages) {
    // Whole units from 0 to 255, with DefVal as the default.
    return static_cast<uint8_t>(StringToCardinal(Line, Separators, 0, DefVal, 255, 1, Messages));
}

uint32_t StringToMs(std::u16string_view Line, uint32_t MinVal, uint32_t DefVal, uint32_t MaxVal,
                    const TSeparators& Separators, TParserMessages* Messages) {
    TDParser Parser(Line);
    Parser.Messages = Messages;
    SetSeparators(Parser, Separators);
    // No FindFunction is set on this parser, and the caller's list may be null.
    return Parser.ReadMs(MinVal, DefVal, MaxVal);
}

double StringToDate(std::u16string_view Line, TInputFormat Format, TLogger* Log) {
    // An empty text is 0 with no message.
    if (Line.empty()) {
        return 0;
    }
    if (Format == ifDisplay) {
        return DisplayDateTime(Line, "date");
    }
    int64_t Year = 0;
    int64_t Month = 0;
    int64_t Day = 0;
    // A text of none of the recognised shapes gives 0 silently, without a warning.
    if (!SplitIODate(Line, Year, Month, Day)) {
        return 0;
    }
    // For example, month 62 becomes 12.
    if (Month > MonthOffset) {
        Month -= MonthOffset;
    }
    double Date = 0;
    if (EncodeDate(Year, Month, Day, Date)) {
        return Date;
    }
    if (Log != nullptr) {
        Log->Add(u"Invalid date '" + std::u16string(Line) + u"'.", mlWarning);
    } else {
        ErrorMessage(u"Invalid date %1.", {Line});
    }
    return 0;
}

int32_t StringToTimeMs(std::u16string_view Line, TInputFormat Format) {
    if (Line.empty()) {
        return 0;
    }
    if (Format == ifDisplay) {
        // The day fraction is scaled to milliseconds, rounded, and clamped into int32.
        return RoundToRange<int32_t>(static_cast<long double>(DisplayTime(Line)) * MsPerDay);
    }
    return static_cast<int32_t>(std::min<int64_t>(IOTimeMs(Line), INT32_MAX));
}

double StringToTime(std::u16string_view Line, TInputFormat Format) {
    if (Format == ifDisplay && !Line.empty()) {
        return DisplayTime(Line);
    }
    // An empty display text also ends up here and gives 0. Note that in IO format "12:00" reads as
    // 720000 ms, which is 12 minutes or 0.008333 of a day.
    return static_cast<double>(StringToTimeMs(Line, ifIO)) / MsPerDay;
}

double StringToDateTime(std::u16string_view Line, TInputFormat Format) {
    if (Format == ifDisplay) {
        return Line.empty() ? 0 : DisplayDateTime(Line, "date and time");
    }
    // The part up to the first space is the date, and the rest, up to a carriage return, is the
    // time. A date that cannot be read adds 0.
    const std::size_t Space = Line.find(u' ');
    double Result = StringToDate(Line.substr(0, Space), ifIO);
    if (Space != std::u16string_view::npos) {
        const std::u16string_view Time = Line.substr(Space + 1);
        Result += StringToTime(Time.substr(0, Time.find(u'\r')), ifIO);
    }
    return Result;
}
