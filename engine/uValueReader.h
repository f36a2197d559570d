// SPDX-License-Identifier: GPL-3.0-or-later
// TValueReader: bounded values read through a lexer, each "MIN", "MAX" or an expression
// that is evaluated on a tree of the reader's own. It neither owns the lexer nor keeps
// what it read.
#pragma once

#include "uDParser.h"

#include <cstdint>

class TValueReader {
public:
    explicit TValueReader(TDParser& Lexer) : FLexer(Lexer) {}

    // Without a FindFunction of its own the lexer takes the registry's. Never raises for
    // bad input: a failing evaluation becomes a message and the default.
    long double ReadFA(long double MinVal, long double DefVal, long double MaxVal);
    int32_t ReadSG(int32_t MinVal, int32_t DefVal, int32_t MaxVal);
    long double TokenFloat();
    int32_t TokenInt();
    // The current token as a date of the lexer's input format.
    double GetDate();

private:
    TDParser& FLexer;
};
