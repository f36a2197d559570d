// SPDX-License-Identifier: GPL-3.0-or-later
#include "uCharTable.h"

namespace {

// Every unit starts illegal, and only the ranges set below get a class. None of them overlap, and
// none are given ctDollar or ctLastLetter.
constexpr TCharTable MakeStdCharTable() {
    TCharTable Table{};
    Table.fill(ctIllegal);
    const auto Set = [&Table](char First, char Last, TCharType Type) {
        // An int counter, with the index cast to unsigned char so that every char maps into
        // 0..255.
        for (int C = First; C <= Last; ++C)
            Table[static_cast<unsigned char>(C)] = Type;
    };
    Set('\t', '\t', ctBlank);
    Set(' ', ' ', ctBlank);
    Set('\n', '\n', ctReturn);
    Set('\r', '\r', ctReturn);
    // '#' and '$' both become number prefixes.
    Set('#', '$', ctNumberPrefix);
    Set('%', '%', ctPercent);
    Set('(', '(', ctOpen);
    Set(')', ')', ctClose);
    Set('*', '*', ctMul);
    Set('+', '+', ctPlus);
    Set(',', ',', ctComma);
    Set('-', '-', ctMinus);
    Set('.', '.', ctPoint);
    Set('/', '/', ctDiv);
    Set('0', '9', ctNumber);
    Set(';', ';', ctSemicolon);
    Set('A', 'Z', ctLetter);
    Set('_', '_', ctLetter);
    Set('a', 'z', ctLetter);
    Set('^', '^', ctExp);
    return Table;
}

} // namespace

// Constant-initialized, so lexers built during static initialization see it filled.
constexpr TCharTable StdCharTable = MakeStdCharTable();
