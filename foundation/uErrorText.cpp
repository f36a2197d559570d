// SPDX-License-Identifier: GPL-3.0-or-later
#include "uErrorText.h"

#include "uUnicode.h"

#include <string_view>
#include <system_error>

namespace {

// Limit in UTF-16 units, applied before trimming, so a very long platform message cannot swell
// every report built from it.
constexpr size_t MaxErrorTextLength = 260;

bool IsTrimmed(char16_t Character) {
    return Character == 0 || Character == 9 || Character == 10 || Character == 11 ||
           Character == 13 || Character == u' ';
}

} // namespace

std::u16string ErrorCodeToText(int Code) {
    std::u16string Platform = Utf8ToUtf16(std::system_category().message(Code));
    if (Platform.size() > MaxErrorTextLength)
        Platform.resize(MaxErrorTextLength);
    std::u16string_view Text = Platform;
    // Trimming touches only the two ends; a line break inside the platform text stays where it is.
    while (!Text.empty() && IsTrimmed(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && IsTrimmed(Text.back()))
        Text.remove_suffix(1);
    std::u16string Result = u"Error Code ";
    Result += Utf8ToUtf16(std::to_string(Code));
    Result += u" - ";
    Result += Text;
    return Result;
}
