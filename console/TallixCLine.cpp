// SPDX-License-Identifier: GPL-3.0-or-later
// TallixCLine: evaluates its first argument and writes the result line, then the
// parser's messages, to standard output. No options, no prompt, exit code 0.
#include "uCalc.h"
#include "uConsoleDefinitions.h"
#include "uDriver.h"
#include "uFile.h"
#include "uMsg.h"
#include "uNamespace.h"
#include "uUnicode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

int main(int argc, char** argv) {
    // The result takes the fixed separators, whatever the user's locale; the positions and
    // character codes in the messages are grouped as the locale groups digits. Loading the
    // locale costs a third of a millisecond, a tenth of the start: it is read only when a
    // message is written, or when a character code a message may give is large enough to group
    // (ASCII codes are not).
    const TOutput Output{otNumber, 10, diSD, nlEnglish, 0, ofIO};
    std::optional<TRegionalSettings> Locale;
    const auto Regional = [&Locale]() -> const TRegionalSettings& {
        if (!Locale)
            Locale = LocaleRegionalSettings();
        return *Locale;
    };
    SetFileCallbacks(FileReport, FileRetryQuestion);
    RegisterFunctions();

    // ASCII is read where it lies: a UTF-16 copy would be fresh memory twice its size.
    const std::string_view Argument = argc > 1 ? argv[1] : "";
    const bool Ascii = std::all_of(Argument.begin(), Argument.end(),
                                   [](char C) { return static_cast<unsigned char>(C) < 0x80; });
    const std::u16string Wide = Ascii ? std::u16string() : Utf8ToUtf16(Argument);
    const TParserText Text = Ascii ? TParserText::Latin1(Argument) : TParserText(Wide);
    const TCalculation Calculation =
        Calculate(Text, {.Regional = Ascii ? &PlainRegional() : &Regional(),
                         .Definitions = StoredDefinitionsFor(Text)});

    std::string Out = Utf16ToUtf8(VectorToText(Calculation.Value, Output)) + '\n';
    for (const TParserMessage& Message : Calculation.Messages.Messages())
        Out += Utf16ToUtf8(MessageToText(Message, Regional())) + '\n';
    std::fwrite(Out.data(), 1, Out.size(), stdout);
    if (Calculation.Error)
        std::fprintf(stderr, "Error: %s\n", Calculation.Error->c_str());

    // Leaves without freeing the tree, the messages and the registry: the process's memory
    // goes with it at once, and handing it back piece by piece takes longer than a
    // calculation.
    std::fflush(stdout);
    std::_Exit(0);
}
