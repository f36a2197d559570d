#include "uCalc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// The smallest magnitudes that round to infinity: the largest finite value plus
// half of its last place (a tie rounds to the even neighbour, infinity).
constexpr long double SingleOverflow = 0x1.ffffffp127L;
constexpr long double DoubleOverflow = 0x1.fffffffffffff8p1023L;

// Rounds to the chosen precision without raising the overflow flag: a finite
// value beyond the precision's range becomes the infinity of its sign.
long double Narrow(long double X, int32_t Precision) {
    if (Precision != 0 && Precision != 1) {
        return X;
    }
    const long double Overflow = Precision == 0 ? SingleOverflow : DoubleOverflow;
    if (std::isfinite(X) && std::fabs(X) >= Overflow) {
        return std::copysign(HUGE_VALL, X);
    }
    return Precision == 0 ? static_cast<float>(X) : static_cast<double>(X);
}

char16_t MantissaSeparator(TOutputFormat Format) {
    if (Format != ofDisplay) {
        return u'.';
    }
    const std::u16string& Separator = RegionalSettings().DecimalSeparator;
    return Separator.empty() ? u'.' : Separator.front();
}

// 15 significant digits in scientific form without padding: 1E20,
// 9.22337203685478E18, -1.5E300. Only values beyond the int64 range come here, so
// the exponent is never small enough for a plain form.
std::u16string GeneralFloatText(long double X, TOutputFormat Format) {
    char Buffer[64];
    const auto Converted =
        std::to_chars(Buffer, Buffer + sizeof Buffer, X, std::chars_format::scientific, 14);
    const std::string_view Text(Buffer, static_cast<size_t>(Converted.ptr - Buffer));
    const size_t ExponentAt = Text.find('e');
    std::string_view Mantissa = Text.substr(0, ExponentAt);
    if (Mantissa.find('.') != std::string_view::npos) {
        Mantissa = Mantissa.substr(0, Mantissa.find_last_not_of('0') + 1);
        if (Mantissa.back() == '.') {
            Mantissa.remove_suffix(1);
        }
    }
    std::string_view Exponent = Text.substr(ExponentAt + 1);
    const bool NegativeExponent = Exponent.front() == '-';
    Exponent.remove_prefix(1);
    Exponent = Exponent.substr(std::min(Exponent.find_first_not_of('0'), Exponent.size() - 1));

    std::u16string Result;
    for (const char Character : Mantissa) {
        Result.push_back(Character == '.' ? MantissaSeparator(Format)
                                          : static_cast<char16_t>(Character));
    }
    Result.push_back(u'E');
    if (NegativeExponent) {
        Result.push_back(u'-');
    }
    Result.append(Exponent.begin(), Exponent.end());
    return Result;
}

std::u16string NumberText(long double X, uint8_t Base, TOutputFormat Format) {
    if (std::isnan(X)) {
        return u"NAN";
    }
    if (std::isinf(X)) {
        return X > 0 ? u"INF" : u"-INF";
    }
    const TNumericBaseScope BaseScope(Base);
    if (Base != 10 || InInt64Range(X)) {
        if (X != std::trunc(X)) {
            return RealToText(X, Format);
        }
        return IntegerToText(RoundToInt64(X), 0, Format);
    }
    return GeneralFloatText(X, Format);
}

} // namespace

std::u16string ValueToText(const TOutput& Output, long double X) {
    const long double Value = Narrow(X, Output.Precision);
    switch (Output.OutputType) {
    case otTime:
        return MillisecondsToText(Output.TimeFormat, -3, Output.OutputFormat,
                                  RoundToInt64(Value * 1000));
    case otRomanNumerals:
        return ValueToRoman(Value);
    case otText:
        return ValueToWords(Output.Language, Value);
    case otNumber:
        break;
    }
    return NumberText(Value, Output.Base, Output.OutputFormat);
}

std::u16string VectorToText(std::span<const long double> V, const TOutput& Output) {
    if (V.empty()) {
        return {};
    }
    if (V.size() == 1) {
        return ValueToText(Output, V.front());
    }
    char16_t Separator = u';';
    if (Output.OutputFormat == ofDisplay) {
        const std::u16string& List = RegionalSettings().ListSeparator;
        Separator = List.empty() ? u',' : List.front();
    }
    std::u16string Result(1, u'[');
    for (size_t Index = 0; Index < V.size(); ++Index) {
        if (Index > 0) {
            Result.push_back(Separator);
        }
        Result.append(ValueToText(Output, V[Index]));
    }
    Result.push_back(u']');
    return Result;
}
