// SPDX-License-Identifier: GPL-3.0-or-later
// Character classes of the lexer: a 256-entry table per lexer, copied from the standard one.
#pragma once

#include <array>
#include <cstdint>

enum TCharType : uint8_t {
    ctLetter,
    ctLastLetter,
    ctBlank,
    ctReturn,
    ctDollar,
    ctIllegal,
    ctNumber,
    ctNumberPrefix,
    ctPlus,
    ctMinus,
    ctExp,
    ctMul,
    ctDiv,
    ctOpen,
    ctClose,
    ctPoint,
    ctComma,
    ctSemicolon,
    ctPercent
};

using TCharTable = std::array<TCharType, 256>;

extern const TCharTable StdCharTable;

// Code units above 255 are always illegal.
inline TCharType CharType(char16_t C, const TCharTable& Table) {
    return C > 255 ? ctIllegal : Table[C];
}
