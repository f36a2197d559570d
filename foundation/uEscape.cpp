// SPDX-License-Identifier: GPL-3.0-or-later
#include "uEscape.h"

#include "uOutputFormat.h"

#include <cstddef>

namespace {

// The short escape letter of a control code, or 0 when the code has none.
char16_t ShortEscape(char16_t Code) {
    // Code 127 gets no letter here and lies inside 32..127, so Escape keeps it as is; the
    // backslash maps to itself so that Unescape, whose default gives the letter back, restores it.
    switch (Code) {
    case 7:
        return u'a';
    case 8:
        return u'b';
    case 9:
        return u't';
    case 10:
        return u'n';
    case 11:
        return u'v';
    case 12:
        return u'f';
    case 13:
        return u'r';
    case 27:
        return u'e';
    case u'\\':
        return u'\\';
    default:
        return 0;
    }
}

// Unescape reads at most three octal or four hex digits, so the fixed widths keep a following
// digit apart: code 1 then "5" gives "\0015", which reads back as code 1 and "5".
void AppendCode(std::u16string& Text, char16_t Code) {
    if (Code < 256) {
        Text += u'\\';
        Text += NumberByMask(u"000", Code, {.Base = 8});
    } else {
        Text += u"\\u";
        Text += NumberByMask(u"0000", Code, {.Base = 16});
    }
}

// Value starts at Base, so any non-digit fails the final test; for example 'c' in base 8 gives 12,
// which is not below 8, so -1.
int DigitValue(char16_t Character, int Base) {
    int Value = Base;
    if (Character >= u'0' && Character <= u'9') {
        Value = Character - u'0';
    } else if (Character >= u'a' && Character <= u'f') {
        Value = Character - u'a' + 10;
    } else if (Character >= u'A' && Character <= u'F') {
        Value = Character - u'A' + 10;
    }
    return Value < Base ? Value : -1;
}

// Reads at most MaxDigits digits of Base from Text at Pos onwards and moves Pos past them.
unsigned ReadNumber(std::u16string_view Text, size_t& Pos, int Base, int MaxDigits) {
    // Stops at the first non-digit, so "\x" followed by nothing hexadecimal gives 0 and consumes
    // nothing after the "x".
    unsigned Value = 0;
    for (int Count = 0; Count < MaxDigits && Pos < Text.size(); ++Count) {
        const int Digit = DigitValue(Text[Pos], Base);
        if (Digit < 0) {
            break;
        }
        Value = Value * static_cast<unsigned>(Base) + static_cast<unsigned>(Digit);
        ++Pos;
    }
    return Value;
}

char16_t EscapedCharacter(char16_t Letter) {
    switch (Letter) {
    case u'a':
        return 7;
    case u'b':
        return 8;
    case u'f':
        return 12;
    case u'n':
        return 10;
    case u'r':
        return 13;
    case u't':
        return 9;
    case u'v':
        return 11;
    case u'e':
    case u'E':
        return 27;
    default:
        // "\\", "\"", "\'", "\?" and unknown escapes all stand for the letter itself.
        return Letter;
    }
}

} // namespace

std::u16string Escape(std::u16string_view Text, bool KeepNonAscii) {
    std::u16string Result;
    Result.reserve(Text.size() + Text.size() / 8);
    for (const char16_t Code : Text) {
        // Short escapes are tried first, so tab and backslash never reach the plain branch below.
        if (const char16_t Letter = ShortEscape(Code)) {
            Result += u'\\';
            Result += Letter;
        } else if ((Code >= 32 && Code <= 127) || (KeepNonAscii && Code >= 32)) {
            Result += Code;
        } else {
            AppendCode(Result, Code);
        }
    }
    return Result;
}

std::u16string Unescape(std::u16string_view Text) {
    std::u16string Result;
    Result.reserve(Text.size());
    size_t Pos = 0;
    while (Pos < Text.size()) {
        const char16_t Character = Text[Pos++];
        if (Character != u'\\') {
            Result += Character;
            continue;
        }
        // A lone backslash at the end adds nothing.
        if (Pos == Text.size()) {
            break;
        }
        const char16_t Letter = Text[Pos];
        // The first digit is only tested here; ReadNumber consumes it along with the rest.
        if (DigitValue(Letter, 8) >= 0) {
            // Three octal digits reach 511, so the value wraps: "\777" gives 511 % 256 = 255.
            Result += static_cast<char16_t>(ReadNumber(Text, Pos, 8, 3) % 256);
        } else if (Letter == u'x') {
            ++Pos;
            Result += static_cast<char16_t>(ReadNumber(Text, Pos, 16, 2));
        } else if (Letter == u'u' || Letter == u'U') {
            ++Pos;
            // At most four digits are read, so "\U0001F600" gives code 1 followed by the plain
            // text "F600".
            Result += static_cast<char16_t>(ReadNumber(Text, Pos, 16, 4));
        } else {
            ++Pos;
            Result += EscapedCharacter(Letter);
        }
    }
    return Result;
}
