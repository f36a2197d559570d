// SPDX-License-Identifier: GPL-3.0-or-later
#include "uOutputFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr std::u16string_view DigitAlphabet = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int64_t Int64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t Int64Min = std::numeric_limits<int64_t>::min();
// 2^63 - 1 and -2^63 are exact in the 64-bit mantissa of long double.
constexpr long double Int64MaxReal = 9223372036854775807.0L;
constexpr long double Int64MinReal = -9223372036854775808.0L;
// No caller asks for more; the cap keeps an absurd request from exhausting memory.
constexpr int64_t MaxDecimals = 1000;

struct TMarks {
    std::u16string_view Decimal;
    std::u16string_view Thousand;
    int32_t IntegerGroup;
    int32_t FractionGroup;
};

TMarks MarksOf(TOutputFormat Format, TNumberSettings Settings) {
    TMarks Result{u".", u"", 3, 3};
    if (Format == ofHTML) {
        Result.Thousand = u",";
    } else if (Format == ofDisplay) {
        const TRegionalSettings& Regional = *Settings.Regional;
        Result = {Regional.DecimalSeparator, Regional.ThousandSeparator, Regional.FirstGroupSize,
                  Regional.SecondGroupSize};
    }
    if (!Settings.ThousandSeparator) {
        Result.Thousand = u"";
    }
    return Result;
}

// A base outside 2..36 would divide by zero or never end; the nearest valid one is used.
int ActiveBase(int Base) {
    return std::clamp(Base, 2, 36);
}

void AppendReversed(std::u16string& Reversed, std::u16string_view Text) {
    Reversed.append(Text.rbegin(), Text.rend());
}

// An integral long double to int64, saturating at both ends; NaN gives the upper end.
int64_t SaturateToInt64(long double Integral) {
    if (std::isnan(Integral) || Integral >= -Int64MinReal) {
        return Int64Max;
    }
    if (Integral < Int64MinReal) {
        return Int64Min;
    }
    return static_cast<int64_t>(Integral);
}

// |Frac(Y)| for |Y| < 2^63, exact and without changing the x87 rounding mode as a
// truncation would: adding 2^63 leaves no fraction bit, so it rounds to the
// nearest integer, and a negative remainder means the integer was the one above.
long double FractionMagnitude(long double Y) {
    const long double Magnitude = std::fabs(Y);
    const long double Nearest = (Magnitude + 0x1p63L) - 0x1p63L;
    const long double Remainder = Magnitude - Nearest;
    return Remainder < 0 ? Remainder + 1 : Remainder;
}

bool IsRangeEnd(int64_t Value) {
    return Value == Int64Min || Value == Int64Max;
}

} // namespace

std::u16string GeneralFloatText(long double X, char16_t DecimalSeparator) {
    if (std::isnan(X)) {
        return u"NAN";
    }
    if (std::isinf(X)) {
        return X > 0 ? u"INF" : u"-INF";
    }
    if (X == 0) {
        return u"0";
    }
    char Buffer[64];
    const auto Converted =
        std::to_chars(Buffer, Buffer + sizeof Buffer, X, std::chars_format::scientific, 14);
    std::string_view Text(Buffer, static_cast<std::size_t>(Converted.ptr - Buffer));
    std::u16string Result;
    if (Text.front() == '-') {
        Result.push_back(u'-');
        Text.remove_prefix(1);
    }
    const std::size_t ExponentAt = Text.find('e');
    std::u16string Digits;
    for (const char C : Text.substr(0, ExponentAt)) {
        if (C != '.') {
            Digits.push_back(static_cast<char16_t>(C));
        }
    }
    Digits.erase(Digits.find_last_not_of(u'0') + 1);
    int Exponent = 0;
    std::from_chars(Text.data() + ExponentAt + 1 + (Text[ExponentAt + 1] == '+'),
                    Text.data() + Text.size(), Exponent);
    if (Exponent >= 15 || Exponent < -5) {
        Result.push_back(Digits.front());
        if (Digits.size() > 1) {
            Result.push_back(DecimalSeparator);
            Result.append(Digits, 1);
        }
        Result.push_back(u'E');
        const std::string ExponentText = std::to_string(Exponent);
        Result.append(ExponentText.begin(), ExponentText.end());
        return Result;
    }
    if (Exponent < 0) {
        Result.push_back(u'0');
        Result.push_back(DecimalSeparator);
        Result.append(static_cast<std::size_t>(-Exponent - 1), u'0');
        return Result + Digits;
    }
    const auto Whole = static_cast<std::size_t>(Exponent) + 1;
    if (Digits.size() < Whole) {
        Digits.append(Whole - Digits.size(), u'0');
    }
    Result.append(Digits, 0, Whole);
    if (Digits.size() > Whole) {
        Result.push_back(DecimalSeparator);
        Result.append(Digits, Whole);
    }
    return Result;
}

std::u16string DigitsInBase(int64_t Value, int Base) {
    const uint64_t Radix = static_cast<uint64_t>(ActiveBase(Base));
    // Unsigned negation keeps -2^63 defined.
    uint64_t Magnitude =
        Value < 0 ? 0 - static_cast<uint64_t>(Value) : static_cast<uint64_t>(Value);
    std::u16string Digits;
    Digits.reserve(64);
    do {
        Digits.push_back(DigitAlphabet[Magnitude % Radix]);
        Magnitude /= Radix;
    } while (Magnitude != 0);
    std::reverse(Digits.begin(), Digits.end());
    return Digits;
}

std::u16string AddNegativeSign(std::u16string_view Text, TOutputFormat Format,
                               const TRegionalSettings& Regional) {
    std::u16string Result;
    if (Format != ofDisplay) {
        return Result.append(u"-").append(Text);
    }
    switch (Regional.NegativeFormat) {
    case 0:
        return Result.append(u"(").append(Text).append(u")");
    case 2:
        return Result.append(Regional.NegativeSign).append(u" ").append(Text);
    case 3:
        return Result.append(Text).append(Regional.NegativeSign);
    case 4:
        return Result.append(Text).append(u" ").append(Regional.NegativeSign);
    default:
        return Result.append(Regional.NegativeSign).append(Text);
    }
}

// Built from right to left: the position k counts digits from the decimal point
// (negative inside the fraction), and a fraction zero is written only once a digit
// to its right has been, which drops trailing zeros when Decimals < 0.
std::u16string IntegerToText(int64_t Value, int32_t Decimals, TOutputFormat Format,
                             TNumberSettings Settings) {
    if (IsRangeEnd(Value)) {
        return std::u16string(OutOf64BitRange);
    }
    const TMarks Marks = MarksOf(Format, Settings);
    const std::u16string Digits =
        Value == 0 ? std::u16string() : DigitsInBase(Value, Settings.Base);
    auto Next = Digits.rbegin();
    int64_t Position = -std::min<int64_t>(std::abs(static_cast<int64_t>(Decimals)), MaxDecimals);
    bool Shown = Decimals >= 0;
    std::u16string Reversed;
    // Digits, fraction zeros, and room for marks and the sign.
    Reversed.reserve(2 * (Digits.size() + static_cast<size_t>(-Position)) + 4);
    for (;;) {
        const char16_t Digit = Next != Digits.rend() ? *Next++ : u'0';
        if (Digit != u'0') {
            Reversed.push_back(Digit);
            Shown = true;
        } else if (Shown) {
            Reversed.push_back(Digit);
        }
        ++Position;
        const bool UsedUp = Next == Digits.rend();
        if (UsedUp && Position > 0) {
            break;
        }
        if (Position == 0) {
            if (Shown) {
                AppendReversed(Reversed, Marks.Decimal);
            }
            Shown = true;
            if (!UsedUp) {
                continue;
            }
            // A zero whose fraction digits were all dropped would otherwise be empty.
            if (Format != ofDisplay || Settings.Regional->LeadingZero == 1 || Reversed.empty()) {
                Reversed.push_back(u'0');
            }
            break;
        }
        if (Position < 0) {
            if (Marks.FractionGroup > 0 && Shown && -Position % Marks.FractionGroup == 0) {
                AppendReversed(Reversed, Marks.Thousand);
            }
        } else if (Marks.IntegerGroup > 0 && Position % Marks.IntegerGroup == 0) {
            AppendReversed(Reversed, Marks.Thousand);
        }
    }
    std::reverse(Reversed.begin(), Reversed.end());
    return Value < 0 ? AddNegativeSign(Reversed, Format, *Settings.Regional) : Reversed;
}

// Scales X by the base until it is an integer within a tolerance that grows with
// it, so the digit count follows the precision the value actually holds. Every
// step must round to the 64-bit mantissa: the exact texts depend on it.
std::u16string RealToText(long double X, TOutputFormat Format, TNumberSettings Settings) {
    if (!std::isfinite(X)) {
        return std::u16string(OutOf64BitRange);
    }
    const int Base = ActiveBase(Settings.Base);
    const long double Limit = static_cast<long double>(Int64Max / Base);
    long double Scaled = X;
    long double Tolerance = 5.6e-18L;
    int32_t Decimals = 0;
    while (std::fabs(Scaled) < Limit && FractionMagnitude(Scaled) > Tolerance) {
        Scaled *= Base;
        Tolerance *= Base;
        ++Decimals;
    }
    // Dropping trailing zeros inside the conversion (negative decimals) also drops
    // a fraction group mark that a rounded-up tail would leave at the end.
    return IntegerToText(RoundHalfAway(Scaled), -Decimals, Format, Settings);
}

std::u16string NumberByMask(std::u16string_view Mask, int64_t Value, TNumberSettings Settings) {
    if (IsRangeEnd(Value)) {
        return std::u16string(OutOf64BitRange);
    }
    const std::u16string Digits = DigitsInBase(Value, Settings.Base);
    auto Next = Digits.rbegin();
    const size_t PointAt = Mask.find(u'.');
    // One-based position of the first ".", beyond every position when there is none.
    const size_t Point = PointAt == std::u16string_view::npos ? Mask.size() + 1 : PointAt + 1;
    bool Written = false;
    std::u16string Reversed;
    for (size_t Index = Mask.size(); Index >= 1; --Index) {
        const bool Remains = Next != Digits.rend();
        switch (Mask[Index - 1]) {
        case u'0':
            Reversed.push_back(Remains ? *Next++ : u'0');
            Written = true;
            break;
        case u'#':
            if (Remains) {
                const char16_t Digit = *Next++;
                if (Digit == u'0' && Index > Point && !Written) {
                    Reversed.push_back(u' ');
                } else {
                    Reversed.push_back(Digit);
                    Written = true;
                }
            } else if (Index < Point || !Written) {
                Reversed.push_back(u' ');
            } else {
                Reversed.push_back(u'0');
            }
            break;
        case u'.':
            Reversed.push_back(Written ? u'.' : u' ');
            break;
        case u',':
            Reversed.push_back(Remains ? u',' : u' ');
            break;
        case u' ':
            Reversed.push_back(u' ');
            break;
        case u'+':
            Reversed.push_back(Value < 0 ? u'-' : u'+');
            break;
        case u'-':
            Reversed.push_back(Value < 0 ? u'-' : u' ');
            break;
        default:
            break;
        }
    }
    std::reverse(Reversed.begin(), Reversed.end());
    return Reversed;
}

// Trunc(Frac(X) * 2) + Trunc(X), summed in long double: at 2^63 - 0.5 the sum
// leaves the int64 range and saturates instead of overflowing.
int64_t RoundHalfAway(long double X) {
    if (!std::isfinite(X)) {
        return SaturateToInt64(X);
    }
    const long double Whole = std::trunc(X);
    return SaturateToInt64(Whole + std::trunc((X - Whole) * 2));
}

int64_t RoundToInt64(long double X) {
    if (std::isnan(X) || X > Int64MaxReal) {
        return Int64Max;
    }
    if (X < Int64MinReal) {
        return Int64Min;
    }
    return RoundHalfAway(X);
}

int32_t RoundToInt32(long double X) {
    return static_cast<int32_t>(std::clamp<int64_t>(RoundToInt64(X), INT32_MIN, INT32_MAX));
}

int64_t TruncToInt64(long double X) {
    if (std::isnan(X) || X > Int64MaxReal) {
        return Int64Max;
    }
    if (X < Int64MinReal) {
        return Int64Min;
    }
    return static_cast<int64_t>(std::trunc(X));
}

bool InInt64Range(long double X) {
    return X > Int64MinReal && X < Int64MaxReal;
}
