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

TParserMessages* ParserMessages = nullptr;
int64_t ElapsedTicks = 0;
const int64_t TickFrequency = 1'000'000'000;

namespace {

std::u16string FirstCharacter(const std::u16string& Text) {
    return Text.substr(0, 1);
}

// A failed run leaves no partial value behind; its message goes to the main log, if any.
std::optional<std::string> Failed(std::string Message, TVector& Result) {
    Result = {};
    MainLogAdd(Utf8ToUtf16(Message), mlFatalError);
    return Message;
}

} // namespace

int64_t ReadTicks() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TVector ParseAndEvaluate(TParserText Text, bool UseRegionalSeparators, TParserMessages* Messages) {
    TDParser Parser(Text);
    Parser.Messages = Messages;
    Parser.FindFunction = FindFunction;
    if (UseRegionalSeparators) {
        Parser.DecimalSep = FirstCharacter(RegionalSettings().DecimalSeparator);
        Parser.ThousandSep = FirstCharacter(RegionalSettings().ThousandSeparator);
    } else {
        Parser.DecimalSep = u".";
        Parser.ThousandSep = u",";
    }
    Parser.ReadInput();
    FreeCurrentTree();
    CurrentTree = Parser.ReadExpression();
    if (Parser.TooDeep())
        throw EError(Utf16ToUtf8(NestingTooDeepText()));
    return EvaluateCurrentTree();
}

std::optional<std::string> Calculate(TParserText Text, bool UseRegionalSeparators,
                                     TVector& Result) {
    if (ParserMessages != nullptr)
        ParserMessages->Clear();
    MaxBracketDepth = 0;
    try {
        int64_t Start = ReadTicks();
        Result = ParseAndEvaluate(Text, UseRegionalSeparators, ParserMessages);
        ElapsedTicks = ReadTicks() - Start;
        return std::nullopt;
    } catch (const EError& Error) {
        return Failed(Error.what(), Result);
    } catch (const std::bad_alloc&) {
        return Failed("Out of memory", Result);
    }
}
