// SPDX-License-Identifier: GPL-3.0-or-later
#include "uResultInput.h"

#include "uOutputFormat.h"

#include <cmath>
#include <string_view>

namespace {

// The prefixes by which the language knows a number's base; other bases have none.
std::u16string_view BasePrefix(uint8_t Base) {
    switch (Base) {
    case 2:
        return u"#";
    case 8:
        return u"0o";
    case 16:
        return u"$";
    default:
        return {};
    }
}

std::u16string Shown(long double X, const TOutput& Output) {
    return VectorToText(std::span(&X, 1), Output, false);
}

std::u16string ValueInputText(long double X, const TOutput& Output) {
    if (Output.OutputType == otTime || !std::isfinite(X))
        return Shown(X, Output);
    // The regional negative format may put the sign behind the number or in brackets; the
    // language reads a leading minus only.
    std::u16string Sign = std::signbit(X) && X != 0 ? u"-" : u"";
    const long double Magnitude = std::fabs(X);
    TOutput Number = Output;
    Number.OutputType = otNumber;
    const std::u16string_view Prefix =
        Output.OutputType == otNumber ? BasePrefix(Output.Base) : std::u16string_view();
    if (!Prefix.empty()) {
        const std::u16string Digits = Shown(Magnitude, Number);
        // Beyond the 64-bit range, or beyond the chosen precision, only decimal has a text.
        if (Digits != OutOf64BitRange && Digits != u"INF")
            return Sign.append(Prefix).append(Digits);
    }
    Number.Base = 10;
    return Sign + Shown(Magnitude, Number);
}

} // namespace

std::u16string ResultInputText(std::span<const long double> Values, const TOutput& Output) {
    if (Values.size() == 1)
        return ValueInputText(Values.front(), Output);
    if (Values.empty())
        return {};
    char16_t Separator = u';';
    if (Output.OutputFormat == ofDisplay) {
        const std::u16string& List = Output.Regional.ListSeparator;
        Separator = List.empty() ? u',' : List.front();
    }
    std::u16string Text(1, u'[');
    for (std::size_t Index = 0; Index < Values.size(); ++Index) {
        if (Index > 0)
            Text.push_back(Separator);
        Text += ValueInputText(Values[Index], Output);
    }
    Text.push_back(u']');
    return Text;
}
