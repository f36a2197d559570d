// The current tree read from a text and evaluated, for tests that reach it two ways.
#pragma once

#include "uDParser.h"
#include "uError.h"
#include "uEvaluate.h"
#include "uNamespace.h"
#include "uTree.h"

#include <cstdint>
#include <string>
#include <string_view>

// Reads Text into CurrentTree with "." and "," as separators, as the driver does.
inline void ReadCurrentTree(std::u16string_view Text) {
    TDParser Parser(Text);
    Parser.FindFunction = FindFunction;
    Parser.DecimalSep = u".";
    Parser.ThousandSep = u",";
    Parser.ReadInput();
    FreeCurrentTree();
    CurrentTree = Parser.ReadExpression();
}

struct TOutcome {
    TVector Value;
    std::string Error;
    int32_t Depth;
};

inline TOutcome EvaluateCurrentOutcome() {
    TOutcome Outcome;
    try {
        Outcome.Value = EvaluateCurrentTree();
    } catch (const EError& Error) {
        Outcome.Error = Error.what();
    }
    Outcome.Depth = TreeDepth;
    return Outcome;
}
