// TallixCLine: evaluates its first argument and writes the result line, then the
// parser's messages, to standard output. No options, no prompt, exit code 0.
#include "uCalc.h"
#include "uDriver.h"
#include "uFile.h"
#include "uMsg.h"
#include "uNamespace.h"
#include "uUnicode.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const TOutput Output{otNumber, 10, diSD, nlEnglish, 0, ofIO};
    SetFileCallbacks(FileReport, FileRetryQuestion);
    RegisterFunctions();
    TParserMessages Messages;
    ParserMessages = &Messages;

    std::u16string Text = argc > 1 ? Utf8ToUtf16(argv[1]) : std::u16string();
    TVector Result;
    std::optional<std::string> Error = Calculate(Text, false, Result);

    std::string Out = Utf16ToUtf8(VectorToText(Result, Output)) + '\n';
    for (const TParserMessage& Message : Messages.Messages())
        Out += Utf16ToUtf8(MessageToText(Message)) + '\n';
    std::fwrite(Out.data(), 1, Out.size(), stdout);
    if (Error)
        std::fprintf(stderr, "Error: %s\n", Error->c_str());

    ParserMessages = nullptr;
    return 0;
}
