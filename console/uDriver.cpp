// SPDX-License-Identifier: GPL-3.0-or-later
#include "uDriver.h"

#include "uDParser.h"
#include "uError.h"
#include "uEvaluate.h"
#include "uLog.h"
#include "uNamespace.h"
#include "uOutputFormat.h"
#include "uUnicode.h"

#include <chrono>
#include <new>

const int64_t TickFrequency = 1'000'000'000;

namespace {

// A failed run leaves no partial value behind; its message goes to the main log, if any.
void Fail(std::string Message, TCalculation& Calculation) {
    Calculation.Value = {};
    MainLogAdd(Utf8ToUtf16(Message), mlFatalError);
    Calculation.Error = std::move(Message);
}

// The lexer is gone when this returns, so that its end messages are in and its time counts.
void ParseAndEvaluate(TParserText Text, const TCalculationSettings& Settings,
                      TCalculation& Calculation) {
    TDParser Parser(Text);
    Parser.Messages = &Calculation.Messages;
    Parser.FindFunction = FindFunction;
    Parser.GroupDigits = Settings.GroupDigits;
    Parser.Regional = Settings.Regional;
    Parser.StoredDefinitions = Settings.Definitions.get();
    Parser.EvaluateValue = [&Settings,
                            &Calculation](const TExpression& Value) -> std::optional<long double> {
        const TVector Result = EvaluateTree(Value, Calculation.Context, Settings.X);
        return Result.empty() ? std::nullopt : std::optional<long double>(Result[0]);
    };
    Parser.DecimalSep = Settings.Separators.Decimal;
    Parser.ThousandSep = Settings.Separators.Thousand;
    Parser.ReadInput();
    Calculation.Expression = Parser.ReadExpression();
    Calculation.Figures.MaxBracketDepth = Parser.MaxBracketDepth();
    Calculation.Figures.NodeCount = Calculation.Expression.NodeCount();
    Calculation.Definitions = Parser.TakeDefinitions();
    if (Parser.TooDeep())
        throw EError(Utf16ToUtf8(NestingTooDeepText()));
    Calculation.Value = EvaluateTree(Calculation.Expression, Calculation.Context,
                                     Calculation.Figures.TreeDepth, Settings.X);
}

} // namespace

int64_t ReadTicks() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TCalculation Calculate(TParserText Text, const TCalculationSettings& Settings) {
    TCalculation Calculation;
    Calculation.Context = Settings.Evaluation();
    try {
        const int64_t Start = ReadTicks();
        ParseAndEvaluate(Text, Settings, Calculation);
        Calculation.Figures.ElapsedTicks = ReadTicks() - Start;
    } catch (const EError& Error) {
        Fail(Error.what(), Calculation);
    } catch (const std::bad_alloc&) {
        // An expression that failed to grow is only fit to be dropped.
        Calculation.Expression = {};
        Fail("Out of memory", Calculation);
    }
    return Calculation;
}
