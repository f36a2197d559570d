// SPDX-License-Identifier: GPL-3.0-or-later
// A tree read from a text and evaluated, for tests that reach it two ways.
#pragma once

#include "uDParser.h"
#include "uError.h"
#include "uEvaluate.h"
#include "uNamespace.h"
#include "uTree.h"

#include <cstdint>
#include <string>
#include <string_view>

// Reads Text with "." and "," as separators, as the driver does.
inline TExpression ReadTree(std::u16string_view Text) {
    TDParser Parser(Text);
    Parser.FindFunction = FindFunction;
    Parser.DecimalSep = u".";
    Parser.ThousandSep = u",";
    Parser.ReadInput();
    return Parser.ReadExpression();
}

struct TOutcome {
    TVector Value;
    std::string Error;
    int32_t Depth = 0;
};

inline TOutcome EvaluateOutcome(const TExpression& Tree, const TEvaluationContext& Context = {}) {
    TOutcome Outcome;
    try {
        Outcome.Value = EvaluateTree(Tree, Context, Outcome.Depth);
    } catch (const EError& Error) {
        Outcome.Error = Error.what();
    }
    return Outcome;
}
