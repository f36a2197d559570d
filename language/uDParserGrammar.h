// SPDX-License-Identifier: GPL-3.0-or-later
// What the grammar's sources share: token classes and the bound on how deep a text nests.
#pragma once

#include "uDParser.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

inline bool IsClosing(TInput Input) {
    return Input == itRightParenthesis || Input == itRightSquareBracket ||
           Input == itRightCurlyBracket;
}

inline bool IsOpening(TInput Input) {
    return Input == itLeftParenthesis || Input == itLeftSquareBracket ||
           Input == itLeftCurlyBracket;
}

inline bool StartsOperand(TInput Input) {
    return Input == itIdent || Input == itInteger || IsOpening(Input) || Input == itNotSign;
}

inline bool IsNil(std::u16string_view Name) {
    return Name.size() == 3 && (Name[0] == u'N' || Name[0] == u'n') &&
           (Name[1] == u'I' || Name[1] == u'i') && (Name[2] == u'L' || Name[2] == u'l');
}

// A text that opens at most this many levels at once is read on the calling thread:
// its nesting needs well under a megabyte of stack.
constexpr int32_t OrdinaryStackNesting = 1000;
constexpr std::size_t ParserStackSize = std::size_t{1} << 30;

// How many levels the text opens in all, which bounds how many it opens at once: a count
// with no branch per unit, so that the text of a long chain passes quickly.
template <typename TUnits>
std::size_t Openings(TUnits Text) {
    return static_cast<std::size_t>(std::count_if(Text.begin(), Text.end(), [](char16_t C) {
        return (C == u'(') | (C == u'[') | (C == u'{') | (C == u'\u00AC');
    }));
}

// The most levels the text may open at once: brackets open at one time plus every
// "¬". Brackets in strings and comments count too, which only errs on the safe side.
template <typename TUnits>
int32_t NestingBound(TUnits Text) {
    int32_t Open = 0;
    int32_t Deepest = 0;
    int32_t Negations = 0;
    // Without a branch per unit: brackets of calls alternate too often to be predicted.
    for (const char16_t C : Text) {
        Open += (C == u'(') | (C == u'[') | (C == u'{');
        Open -= ((C == u')') | (C == u']') | (C == u'}')) & (Open > 0);
        Deepest = std::max(Deepest, Open);
        Negations += C == u'\u00AC';
    }
    return Deepest + Negations;
}
