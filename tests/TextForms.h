// SPDX-License-Identifier: GPL-3.0-or-later
// The forms a lexer may read one text in, for tests that check they read alike.
#pragma once

#include "uParserText.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// The text's UTF-16 units and, where every unit is below U+0100, the bytes of those
// units. Bytes holds the bytes while the forms are read.
inline std::vector<TParserText> TextForms(std::u16string_view Text, std::string& Bytes) {
    std::vector<TParserText> Forms{Text};
    if (std::all_of(Text.begin(), Text.end(), [](char16_t C) { return C < 0x100; })) {
        Bytes.clear();
        for (const char16_t C : Text)
            Bytes.push_back(static_cast<char>(C));
        Forms.push_back(TParserText::Latin1(Bytes));
    }
    return Forms;
}
