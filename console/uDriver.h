// The evaluation driver shared by both programs: one text in, one result vector out,
// with the parser's messages in ParserMessages and the run's statistics published.
#pragma once

#include "uParserMsg.h"
#include "uParserText.h"
#include "uVector.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The program's one message list; the program creates it before the first run.
extern TParserMessages* ParserMessages;
// Ticks spent in the parse-and-evaluate step of the last run that ended without an error.
extern int64_t ElapsedTicks;

int64_t ReadTicks();
extern const int64_t TickFrequency;

// Lexer, grammar and evaluation of Text. Regional separators read numbers with the
// user's decimal and thousands separators; otherwise "." and ",".
TVector ParseAndEvaluate(TParserText Text, bool UseRegionalSeparators, TParserMessages* Messages);

// Never lets an error of the system escape: on an error, Result is empty and the
// error's message is returned and handed to the main log, where one exists.
std::optional<std::string> Calculate(TParserText Text, bool UseRegionalSeparators, TVector& Result);
