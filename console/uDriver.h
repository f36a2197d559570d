// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation driver shared by both programs: one text in, one calculation out. The
// calculation is a value its caller owns: a second run, or any other parse, leaves it
// as it is.
#pragma once

#include "uDefinitions.h"
#include "uEvaluationContext.h"
#include "uOutputFormat.h"
#include "uParserMsg.h"
#include "uParserText.h"
#include "uTree.h"
#include "uVector.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

int64_t ReadTicks();
extern const int64_t TickFrequency;

// The size figures of one run and the ticks its parse-and-evaluate step took.
struct TCalculationFigures {
    int64_t ElapsedTicks = 0;
    int32_t MaxBracketDepth = 0;
    // How deep the evaluation got: the tree's levels when it ended without an error.
    int32_t TreeDepth = 0;
    int32_t NodeCount = 0;
};

struct TCalculation {
    // Kept so that it can be evaluated again, as the chart does for every x, under the
    // context it was evaluated under.
    TExpression Expression;
    TEvaluationContext Context;
    TVector Value;
    TParserMessages Messages;
    TCalculationFigures Figures;
    // The message of the error that ended the run; the value is empty then.
    std::optional<std::string> Error;
    // The definitions the text made, in the order written.
    std::vector<TDefinition> Definitions;
};

// Every input of a calculation besides its text: a calculation reads no other setting. The
// defaults are the console program's.
struct TCalculationSettings {
    // The separators that numbers are read with.
    TSeparators Separators = {};
    // Whether the numbers in messages group their digits, and the regional settings they are
    // written with (the console program's are its locale's); the caller keeps these alive
    // during the calculation.
    bool GroupDigits = true;
    const TRegionalSettings* Regional = &PlainRegional();
    // The unit of the angles that the goniometric functions take and give.
    TGoniometricFormat AngleUnit = gfRad;
    // Raise: an invalid operation, a division by zero or an overflow ends the run with an
    // error. Mask: they give infinities and NaN.
    TFloatPolicy FloatPolicy = TFloatPolicy::Raise;
    // The value of the variable x: empty, or what the caller's chart plotted last.
    TVector X = {};
    // The user's stored definitions, none when absent.
    std::shared_ptr<const TDefinitions> Definitions = {};

    // What the evaluation is handed of these.
    TEvaluationContext Evaluation() const {
        return {.AngleUnit = AngleUnit, .FloatPolicy = FloatPolicy};
    }
};

// Lexer, grammar and evaluation of Text. Never lets an error of the system escape: it
// ends in the calculation's Error, and is handed to the main log, where one exists.
TCalculation Calculate(TParserText Text, const TCalculationSettings& Settings = {});
