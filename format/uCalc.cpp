// SPDX-License-Identifier: GPL-3.0-or-later
#include "uCalc.h"

#include <algorithm>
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

char16_t MantissaSeparator(TOutputFormat Format, const TRegionalSettings& Regional) {
    if (Format != ofDisplay) {
        return u'.';
    }
    const std::u16string& Separator = Regional.DecimalSeparator;
    return Separator.empty() ? u'.' : Separator.front();
}

// Values beyond the int64 range are only shown in base 10, in the general form.
std::u16string NumberText(long double X, TNumberSettings Settings, TOutputFormat Format) {
    if (std::isnan(X)) {
        return u"NAN";
    }
    if (std::isinf(X)) {
        return X > 0 ? u"INF" : u"-INF";
    }
    if (Settings.Base != 10 || InInt64Range(X)) {
        if (X != std::trunc(X)) {
            return RealToText(X, Format, Settings);
        }
        return IntegerToText(RoundToInt64(X), 0, Format, Settings);
    }
    return GeneralFloatText(X, MantissaSeparator(Format, *Settings.Regional));
}

std::u16string ValueText(const TOutput& Output, bool ThousandSeparator, long double X) {
    const long double Value = Narrow(X, Output.Precision);
    switch (Output.OutputType) {
    case otTime:
        return MillisecondsToText(Output.TimeFormat, -3, Output.OutputFormat,
                                  RoundToInt64(Value * 1000), Output.UnitWords, Output.Regional);
    case otRomanNumerals:
        return ValueToRoman(Value);
    case otText:
        return ValueToWords(Output.Language, Value);
    case otNumber:
        break;
    }
    return NumberText(Value, {Output.Base, ThousandSeparator, &Output.Regional},
                      Output.OutputFormat);
}

} // namespace

std::u16string ValueToText(const TOutput& Output, long double X, bool ThousandSeparator) {
    return ValueText(Output, ThousandSeparator, X);
}

std::u16string VectorToText(std::span<const long double> V, const TOutput& Output,
                            bool ThousandSeparator) {
    if (V.empty()) {
        return {};
    }
    if (V.size() == 1) {
        return ValueText(Output, ThousandSeparator, V.front());
    }
    char16_t Separator = u';';
    if (Output.OutputFormat == ofDisplay) {
        const std::u16string& List = Output.Regional.ListSeparator;
        Separator = List.empty() ? u',' : List.front();
    }
    std::u16string Result(1, u'[');
    for (size_t Index = 0; Index < V.size(); ++Index) {
        if (Index > 0) {
            Result.push_back(Separator);
        }
        Result.append(ValueText(Output, ThousandSeparator, V[Index]));
    }
    Result.push_back(u']');
    return Result;
}
