// SPDX-License-Identifier: GPL-3.0-or-later
// TValueReader: bounded values read through a lexer, each "MIN", "MAX" or an expression
// that is evaluated on a tree of the reader's own. It neither owns the lexer nor keeps
// what it read.
#pragma once

#include "uDParser.h"
#include "uEvaluationContext.h"

#include <cstdint>

class TValueReader {
public:
    // Expressions are evaluated under Context: by default in radians, failing on invalid
    // operations, as a stored value must read the same in every program.
    explicit TValueReader(TDParser& Lexer, const TEvaluationContext& Context = {})
        : FLexer(Lexer), FContext(Context) {}

    // Without a FindFunction of its own the lexer takes the registry's. Never raises for
    // bad input: a failing evaluation becomes a message and the default. A value out of range
    // is reported with the lexer's decimal separator.
    long double ReadFA(long double MinVal, long double DefVal, long double MaxVal);
    int32_t ReadSG(int32_t MinVal, int32_t DefVal, int32_t MaxVal);
    long double TokenFloat();
    int32_t TokenInt();
    // The current token as a date of the lexer's input format.
    double GetDate();

private:
    TDParser& FLexer;
    TEvaluationContext FContext;
};
