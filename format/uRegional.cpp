// SPDX-License-Identifier: GPL-3.0-or-later
// The regional number settings, taken from the POSIX locale of the environment
// without touching the process-wide locale.
#include "uOutputFormat.h"

#include <climits>
#include <clocale>
#include <cstdint>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <string_view>

namespace {

void AppendCodePoint(std::u16string& Text, char32_t CodePoint) {
    if (CodePoint < 0x10000) {
        Text.push_back(static_cast<char16_t>(CodePoint));
        return;
    }
    CodePoint -= 0x10000;
    Text.push_back(static_cast<char16_t>(0xD800 + (CodePoint >> 10)));
    Text.push_back(static_cast<char16_t>(0xDC00 + (CodePoint & 0x3FF)));
}

// Decodes at most MaxCharacters characters of Text in the charset of the current
// thread's locale (UTF-8 or a legacy one); nothing for a sequence it does not know.
std::optional<std::u16string> Decode(std::string_view Text, size_t MaxCharacters) {
    std::u16string Result;
    std::mbstate_t State{};
    for (size_t Count = 0; Count < MaxCharacters && !Text.empty(); ++Count) {
        wchar_t Wide = 0;
        const size_t Used = std::mbrtowc(&Wide, Text.data(), Text.size(), &State);
        if (Used == static_cast<size_t>(-1) || Used == static_cast<size_t>(-2) ||
            static_cast<uint32_t>(Wide) > 0x10FFFF) {
            return std::nullopt;
        }
        if (Used == 0) {
            break;
        }
        AppendCodePoint(Result, static_cast<char32_t>(Wide));
        Text.remove_prefix(Used);
    }
    return Result;
}

void AssignDecoded(std::u16string& Target, const char* Text) {
    if (Text == nullptr || *Text == '\0') {
        return;
    }
    if (std::optional<std::u16string> Decoded = Decode(Text, SIZE_MAX)) {
        Target = *Decoded;
    }
}

bool IsGroupSize(char Byte) {
    return Byte > 0 && Byte != CHAR_MAX;
}

// POSIX grouping bytes: "\3\3" repeats groups of 3 (one size), "\3\2" groups by 3
// and then by 2 (two sizes); a missing first byte means no grouping at all.
void AssignGrouping(TRegionalSettings& Settings, const char* Grouping) {
    Settings.FirstGroupSize = 0;
    Settings.SecondGroupSize = 0;
    if (Grouping == nullptr || !IsGroupSize(Grouping[0])) {
        return;
    }
    Settings.FirstGroupSize = Grouping[0];
    if (IsGroupSize(Grouping[1]) && Grouping[1] != Grouping[0]) {
        Settings.SecondGroupSize = Grouping[1];
    }
}

// "%H.%M.%S" gives ".": the first character outside the conversions.
void AssignTimeSeparator(std::u16string& Target, std::string_view Format) {
    constexpr std::string_view Flags = "_-0^#EO123456789";
    size_t Index = 0;
    while (Index < Format.size() && Format[Index] == '%') {
        ++Index;
        while (Index < Format.size() && Flags.find(Format[Index]) != std::string_view::npos) {
            ++Index;
        }
        ++Index;
    }
    if (Index >= Format.size()) {
        return;
    }
    if (std::optional<std::u16string> Decoded = Decode(Format.substr(Index), 1)) {
        if (!Decoded->empty()) {
            Target = *Decoded;
        }
    }
}

} // namespace

TRegionalSettings LocaleRegionalSettings() {
    TRegionalSettings Settings;
    // POSIX numbers put the sign in front and always keep the zero before the separator.
    Settings.NegativeFormat = 1;
    Settings.LeadingZero = 1;
    // Only the categories read here: loading all of them costs ten times as long.
    constexpr int Categories = LC_CTYPE_MASK | LC_NUMERIC_MASK | LC_TIME_MASK;
    locale_t Locale = newlocale(Categories, "", locale_t{});
    if (Locale == locale_t{}) {
        Locale = newlocale(Categories, "C", locale_t{});
    }
    if (Locale == locale_t{}) {
        return Settings;
    }
    const locale_t Previous = uselocale(Locale);
    const lconv* Conventions = localeconv();
    AssignDecoded(Settings.DecimalSeparator, Conventions->decimal_point);
    AssignDecoded(Settings.ThousandSeparator, Conventions->thousands_sep);
    AssignGrouping(Settings, Conventions->grouping);
    AssignTimeSeparator(Settings.TimeSeparator, nl_langinfo(T_FMT));
    uselocale(Previous);
    freelocale(Locale);
    return Settings;
}

locale_t RegionalLocale() {
    static const locale_t Locale = [] {
        const locale_t Loaded = newlocale(LC_ALL_MASK, "", locale_t{});
        return Loaded != locale_t{} ? Loaded : newlocale(LC_ALL_MASK, "C", locale_t{});
    }();
    return Locale;
}

const TRegionalSettings& PlainRegional() {
    static const TRegionalSettings Plain;
    return Plain;
}

TSeparators SeparatorsOf(const TRegionalSettings& Regional) {
    return {Regional.DecimalSeparator.substr(0, 1), Regional.ThousandSeparator.substr(0, 1)};
}
