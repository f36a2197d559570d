// SPDX-License-Identifier: GPL-3.0-or-later
#include "uMsg.h"

#include "uLog.h"
#include "uUnicode.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>
#include <utility>

TMessageWindow MessageWindow;

namespace {

// NUL, TAB, LF, VT, CR and space.
bool IsTrimmed(char16_t Character) {
    return Character == 0 || Character == 9 || Character == 10 || Character == 11 ||
           Character == 13 || Character == u' ';
}

std::u16string Trim(std::u16string_view Text) {
    size_t First = 0;
    size_t Last = Text.size();
    while (First < Last && IsTrimmed(Text[First])) {
        ++First;
    }
    while (Last > First && IsTrimmed(Text[Last - 1])) {
        --Last;
    }
    return std::u16string(Text.substr(First, Last - First));
}

std::u16string ReplaceAll(std::u16string Text, std::u16string_view From, std::u16string_view To) {
    // The search goes on after the inserted text, so a To that contains From is not replaced
    // again.
    for (size_t Pos = Text.find(From); Pos != std::u16string::npos;
         Pos = Text.find(From, Pos + To.size())) {
        Text.replace(Pos, From.size(), To);
    }
    return Text;
}

// The answer to a console question must follow the question, so every line is flushed.
// Through C stdio, as the console program writes its result: no stream objects to set up
// at every start.
void WriteConsoleLine(std::FILE* Stream, std::string_view Line) {
    std::fwrite(Line.data(), 1, Line.size(), Stream);
    std::fputc('\n', Stream);
    std::fflush(Stream);
}

void WriteConsoleLine(std::u16string_view Line) {
    WriteConsoleLine(stdout, Utf16ToUtf8(Line));
}

// One line of standard input without its line break; false at its end.
bool ReadConsoleLine(std::string& Line) {
    // getline allocates the buffer; it is freed after the copy and also at the end of input.
    char* Buffer = nullptr;
    std::size_t Size = 0;
    const ssize_t Length = getline(&Buffer, &Size, stdin);
    const bool Read = Length >= 0;
    if (Read) {
        Line.assign(Buffer, static_cast<std::size_t>(Length));
        // Only LF is removed; a CR before it stays, which IsRetryAnswer, looking at the first
        // character, does not see.
        if (!Line.empty() && Line.back() == '\n')
            Line.pop_back();
    }
    std::free(Buffer);
    return Read;
}

// Someone sits at the console: the question is seen on standard error and answered on
// standard input. A pipe, a file or /dev/null cannot answer.
bool TerminalCanAnswer() {
    // Both are needed: the question goes to standard error and the answer comes from standard
    // input.
    return isatty(STDIN_FILENO) == 1 && isatty(STDERR_FILENO) == 1;
}

std::u16string Joined(std::u16string_view First, std::u16string_view Second) {
    std::u16string Text(First);
    Text += Second;
    return Text;
}

// The logged form of a file error: "Error Code 2 - No such file or directory: /tmp/a".
std::u16string IOErrorLogText(std::u16string_view FileName, std::u16string_view ErrorText) {
    std::u16string Text(ErrorText);
    Text += u": ";
    Text += FileName;
    return Text;
}

std::u16string IOErrorWindowText(std::u16string_view FileName, std::u16string_view ErrorText) {
    std::u16string Text(ErrorText);
    Text += u'\n';
    // The name goes through ReplaceParams, so it stands quoted on its own line: "No such file or
    // directory\n'/tmp/a'".
    Text += ReplaceParams(u"%1", {FileName});
    return Text;
}

} // namespace

std::u16string_view MsgButtonCaption(TMsgButton Button) {
    static constexpr std::array<std::u16string_view, MsgButtonCount> Captions = {
        u"OK",      u"&Yes",       u"Yes to &All", u"&Retry",     u"&Ignore", u"&Abort",
        u"&Delete", u"Delete All", u"&No",         u"N&o to All", u"Cancel"};
    // The captions are listed in the order of the TMsgButton values, as indices.
    return Captions.at(static_cast<size_t>(Button));
}

std::u16string_view MessageLevelCaption(TMessageLevel Level) {
    static constexpr std::array<std::u16string_view, 7> Captions = {
        u"Confirm", u"Debug", u"Information", u"Warning", u"Error", u"Fatal Error", u""};
    // Indexed by the level's value, mlConfirmation first; the seventh, mlNone, has an empty
    // caption.
    return Captions.at(static_cast<size_t>(Level));
}

namespace {

// The length of the longest run of digits at Pos that numbers a parameter (1..Count), and
// that number; 0 when there is none. With one parameter "%12" is the parameter and a "2".
std::pair<size_t, size_t> ParamNumberAt(std::u16string_view Text, size_t Pos, size_t Count) {
    // With Count 12, "%123" reads 1, then 12, stops at 123 > 12 and gives (2, 12), so the "3"
    // stays as text; "%0" and "%01" stop at once and give no number.
    std::pair<size_t, size_t> Found{0, 0};
    size_t Value = 0;
    for (size_t Digit = Pos; Digit < Text.size() && Text[Digit] >= u'0' && Text[Digit] <= u'9';
         ++Digit) {
        Value = Value * 10 + static_cast<size_t>(Text[Digit] - u'0');
        if (Value == 0 || Value > Count) {
            break;
        }
        Found = {Digit + 1 - Pos, Value};
    }
    return Found;
}

} // namespace

std::u16string ReplaceParams(std::u16string_view Text,
                             std::span<const std::u16string_view> Params) {
    // One pass, so that a parameter holding "%2" is never replaced in its turn.
    std::u16string Result;
    Result.reserve(Text.size());
    size_t Pos = 0;
    while (Pos < Text.size()) {
        // A character that does not open a valid placeholder, including a lone '%', is copied as
        // it is.
        const char16_t Character = Text[Pos++];
        const auto [Length, Number] = Character == u'%' ? ParamNumberAt(Text, Pos, Params.size())
                                                        : std::pair<size_t, size_t>{};
        if (Number == 0) {
            Result += Character;
            continue;
        }
        Result += u'\'';
        Result += Params[Number - 1];
        Result += u'\'';
        // Skips the digits of the placeholder just replaced.
        Pos += Length;
    }
    return Result;
}

void ShowMessage(TMessageLevel Level, std::u16string_view Text, TMsgParams Params) {
    const std::u16string Message = ReplaceParams(Text, Params);
    // Logged before it is shown, so the log holds it whatever the window does.
    MainLogAdd(Message, Level);
    if (MessageWindow) {
        MessageWindow(Level, Message, MsgButtons({TMsgButton::Ok}));
        return;
    }
    // Console form: "Warning: text" on standard output.
    std::u16string Line(MessageLevelCaption(Level));
    Line += u": ";
    Line += Message;
    WriteConsoleLine(Line);
}

void Information(std::u16string_view Text) {
    ShowMessage(mlInformation, Text);
}

void Warning(std::u16string_view Text, TMsgParams Params) {
    ShowMessage(mlWarning, Text, Params);
}

void ErrorMessage(std::u16string_view Text, TMsgParams Params) {
    ShowMessage(mlError, Text, Params);
}

void ErrorCode(int Code) {
    if (Code != 0) {
        // 0 means no error.
        ErrorMessage(ErrorCodeToText(Code));
    }
}

void ExceptionMessage(const std::exception& E, std::u16string_view SenderClass) {
    std::u16string Text = Utf8ToUtf16(E.what());
    if (!SenderClass.empty()) {
        // Only the appended placeholder is replaced: the message may contain "%1" of its own.
        Text += ReplaceParams(u" in class %1", {SenderClass});
    }
    // Only logged, at the fatal level; nothing is shown.
    MainLogAdd(Text, mlFatalError);
}

bool ErrorRetry(std::u16string_view Text) {
    MainLogAdd(Text, mlError);
    if (MessageWindow) {
        // Any button other than Ignore counts as a retry.
        return MessageWindow(mlError, Text, MsgButtons({TMsgButton::Retry, TMsgButton::Ignore})) !=
               TMsgButton::Ignore;
    }
    WriteConsoleLine(Joined(u"Error: ", Text));
    // In the console the error is printed and false returned, so nothing is repeated.
    return false;
}

TMsgButton Confirm(std::u16string_view Text, TMsgButtons Buttons) {
    MainLogAdd(Text, mlConfirmation);
    if (MessageWindow) {
        return MessageWindow(mlConfirmation, Text, Buttons);
    }
    const bool Destructive = (Buttons & MsgDestructive) != 0;
    std::optional<TMsgButton> Taken;
    for (int Index = 0; Index < MsgButtonCount; ++Index) {
        // {Yes, No} sets bits 1 and 8: normally the first set bit wins and gives Yes; destructive,
        // each set bit overwrites and gives No. Bit 15 lies beyond the loop, and an empty set
        // gives Ok.
        if ((Buttons & (1u << Index)) != 0 && (Destructive || !Taken))
            Taken = static_cast<TMsgButton>(Index);
    }
    return Taken.value_or(TMsgButton::Ok);
}

void IOError(std::u16string_view FileName, int Code) {
    IOErrorMessage(FileName, ErrorCodeToText(Code));
}

void IOErrorMessage(std::u16string_view FileName, std::u16string_view ErrorText) {
    // The log gets "ErrorText: FileName"; the window shows the two on separate lines.
    const std::u16string Logged = IOErrorLogText(FileName, ErrorText);
    MainLogAdd(Logged, mlError);
    if (MessageWindow) {
        MessageWindow(mlError, IOErrorWindowText(FileName, ErrorText),
                      MsgButtons({TMsgButton::Ok}));
        return;
    }
    // Line breaks in the error text are flattened for the console line.
    WriteConsoleLine(Joined(u"I/O Error: ", OneLineText(Logged)));
}

bool IOErrorRetry(std::u16string& FileName, int Code) {
    return IOErrorMessageRetry(FileName, ErrorCodeToText(Code));
}

bool IOErrorMessageRetry(std::u16string& FileName, std::u16string_view ErrorText) {
    const std::u16string Logged = IOErrorLogText(FileName, ErrorText);
    MainLogAdd(Logged, mlError);
    if (MessageWindow) {
        return MessageWindow(mlError, IOErrorWindowText(FileName, ErrorText),
                             MsgButtons({TMsgButton::Retry, TMsgButton::Ignore})) ==
               TMsgButton::Retry;
    }
    const std::u16string Line = Joined(u"I/O Error: ", OneLineText(Logged));
    // Where no one can answer, Ignore is taken and logged, and standard input is not read.
    if (!TerminalCanAnswer()) {
        WriteConsoleLine(Line);
        MainLogAdd(u"Ignored: no one can answer here.", mlInformation);
        return false;
    }
    // The question goes to standard error, which was checked to be a terminal, while standard
    // output may be redirected.
    WriteConsoleLine(stderr, Utf16ToUtf8(Line) + "\nPress [R]etry or [I]gnore.");
    std::string Answer;
    // End of input counts as Ignore.
    return ReadConsoleLine(Answer) && IsRetryAnswer(Answer);
}

bool IsRetryAnswer(std::string_view Answer) {
    return !Answer.empty() && (Answer.front() == 'R' || Answer.front() == 'r');
}

void FileReport(TMessageLevel Level, std::u16string_view Text) {
    // Warnings and above are shown and logged through ShowMessage; lower levels are only logged.
    if (Level >= mlWarning) {
        ShowMessage(Level, Text);
    } else {
        MainLogAdd(Text, Level);
    }
}

bool FileRetryQuestion(std::u16string_view FileName, int Code) {
    // A copy, as IOErrorRetry takes a name it may change; a corrected name is not passed back.
    std::u16string Name(FileName);
    return IOErrorRetry(Name, Code);
}

std::u16string OneLineText(std::u16string_view Text) {
    // CR LF is replaced first so that it becomes one " - ": "a\r\nb" gives "a - b", where handling
    // CR alone first would give "a -  - b".
    std::u16string Line = ReplaceAll(std::u16string(Text), u"\r\n", u" - ");
    Line = ReplaceAll(std::move(Line), u"\r", u" - ");
    Line = ReplaceAll(std::move(Line), u"\n", u" - ");
    // A text ending in a line break ends in " - ", and trimming leaves "a -" for "a\n".
    return Trim(Line);
}
