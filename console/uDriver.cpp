#include "uDriver.h"

#include "uDParser.h"
#include "uError.h"
#include "uEvaluate.h"
#include "uLargeStack.h"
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

// A text this short cannot nest deeply enough to exhaust an ordinary thread's stack;
// longer ones are read on a helper thread whose stack holds the deepest nesting allowed.
constexpr std::size_t OrdinaryStackTextLength = 2048;
constexpr std::size_t ParserStackSize = std::size_t{1} << 30;

PNode BuildTree(TDParser& Parser, std::size_t TextLength) {
    if (TextLength <= OrdinaryStackTextLength)
        return Parser.NodeE(nullptr);
    PNode Root = nullptr;
    RunWithLargeStack(ParserStackSize, [&] { Root = Parser.NodeE(nullptr); });
    return Root;
}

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

TVector ParseAndEvaluate(std::u16string_view Text, bool UseRegionalSeparators,
                         TParserMessages* Messages) {
    TDParser Parser(Text);
    Parser.Messages = Messages;
    Parser.FunctionExists = FunctionExists;
    if (UseRegionalSeparators) {
        Parser.DecimalSep = FirstCharacter(RegionalSettings().DecimalSeparator);
        Parser.ThousandSep = FirstCharacter(RegionalSettings().ThousandSeparator);
    } else {
        Parser.DecimalSep = u".";
        Parser.ThousandSep = u",";
    }
    Parser.ReadInput();
    FreeCurrentTree();
    CurrentTree = BuildTree(Parser, Text.size());
    if (Parser.TooDeep())
        throw EError("Expression nested more than " + std::to_string(MaxNestingDepth) +
                     " levels deep");
    return EvaluateTree(CurrentTree);
}

std::optional<std::string> Calculate(std::u16string_view Text, bool UseRegionalSeparators,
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
