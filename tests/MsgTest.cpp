// SPDX-License-Identifier: GPL-3.0-or-later
#include "uFile.h"
#include "uLog.h"
#include "uMsg.h"
#include "uUnicode.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <memory>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_view_literals;

// Text with placeholders, the parameters to put in, and the expected result.
struct ReplaceCase {
    std::u16string_view Text;
    std::vector<std::u16string_view> Params;
    std::u16string_view Expected;
};

// Placeholders are "%" and a single digit from 1 to 9, so "%12" becomes 'a' followed by 2, while
// "%0" and "%01" stay as written. Each parameter is wrapped in single quotes. A placeholder
// without a parameter stays as it is, and a repeated one is replaced each time.
const ReplaceCase ReplaceCases[] = {
    {u"Forcing close file %1.", {u"C:\\a.txt"}, u"Forcing close file 'C:\\a.txt'."},
    {u"%1 and %1", {u"x"}, u"'x' and 'x'"},
    {u"File %1 of %2", {u"a"}, u"File 'a' of %2"},
    {u"%2-%1", {u"a", u"b"}, u"'b'-'a'"},
    {u"No placeholder", {u"a"}, u"No placeholder"},
    {u"100% %", {u"a"}, u"100% %"},
    {u"%12", {u"a"}, u"'a'2"},
    {u"%0 %01", {u"a"}, u"%0 %01"},
    {u"%1", {}, u"%1"},
    {u"", {u"a"}, u""},
    // A parameter is never read for placeholders of its own.
    {u"%1 %2", {u"%2", u"b"}, u"'%2' 'b'"},
};

TEST(MsgTest, ReplaceParamsQuotesEachParameter) {
    for (const ReplaceCase& Row : ReplaceCases) {
        // The trace names the failing row by its text, converted to UTF-8 for output.
        SCOPED_TRACE(Utf16ToUtf8(Row.Text));
        EXPECT_EQ(ReplaceParams(Row.Text, Row.Params), Row.Expected);
    }
}

struct OneLineCase {
    std::u16string_view Input;
    std::u16string_view Expected;
};

// Each "\r", "\n" or "\r\n" becomes " - "; "\n\r" counts as two breaks. Then spaces, tabs,
// vertical tabs and NULs are trimmed from both ends. Example: "\r\n" → " - " → "-". In "\0
// \tText\x0B\r" the vertical tab survives because a break follows it. That row needs the sv
// suffix, or the view would stop at the leading NUL.
const OneLineCase OneLineCases[] = {
    {u"a\r\nb", u"a - b"},
    {u"a\rb\nc", u"a - b - c"},
    {u"a\n\rb", u"a -  - b"},
    {u" \t\x0B\r\nText\r\n \t", u"- Text -"},
    {u"\0 \tText\x0B\r"sv, u"Text\x0B -"},
    {u"\r\n", u"-"},
    {u" \t", u""},
};

TEST(MsgTest, OneLineTextJoinsLines) {
    for (const OneLineCase& Row : OneLineCases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        EXPECT_EQ(OneLineText(Row.Input), Row.Expected);
    }
}

TEST(MsgTest, ErrorCodeToTextUsesThePlatformText) {
    // Codes 2 and 13 use the platform's wording for ENOENT and EACCES.
    EXPECT_EQ(ErrorCodeToText(2), u"Error Code 2 - No such file or directory");
    EXPECT_EQ(ErrorCodeToText(13), u"Error Code 13 - Permission denied");
    // Zero, negative and unknown codes still give the "Error Code N - " prefix followed by some
    // text, with no trailing newline or space.
    for (const int Code : {0, -1, 123456}) {
        const std::u16string Text = ErrorCodeToText(Code);
        SCOPED_TRACE(Utf16ToUtf8(Text));
        const std::u16string Start = u"Error Code " + Utf8ToUtf16(std::to_string(Code)) + u" - ";
        EXPECT_EQ(Text.rfind(Start, 0), 0u);
        EXPECT_GT(Text.size(), Start.size());
        EXPECT_NE(Text.back(), u'\n');
        EXPECT_NE(Text.back(), u' ');
    }
}

// Captures standard output and logs into a file of its own at every level, so that each
// report can be checked on both.
class MsgConsoleTest : public testing::Test {
protected:
    // The folder is named from the process ID and the test name, so concurrent runs do not share a
    // log. Anything left from an earlier run is removed first.
    void SetUp() override {
        FFolder = std::filesystem::temp_directory_path() /
                  ("tallix-msg-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(FFolder);
        std::filesystem::create_directories(FFolder);
        FLogName = FFolder / "Msg.log";
        FLog = std::make_unique<TLog>(Utf8ToUtf16(FLogName.string()), mlConfirmation, true);
        // MainLog is the global log that reports write to; it points at this fixture's log for the
        // test's duration.
        MainLog = FLog.get();
        testing::internal::CaptureStdout();
    }

    void TearDown() override {
        // Ends the capture started in SetUp or by the last TakeOutput.
        testing::internal::GetCapturedStdout();
        // MainLog is cleared before the log is destroyed, so no report can reach a freed log.
        MainLog = nullptr;
        FLog.reset();
        // Cleared because a test may have set a window callback that captures locals which no
        // longer exist.
        MessageWindow = nullptr;
        std::filesystem::remove_all(FFolder);
    }

    std::string TakeOutput() {
        // Capture is restarted at once, so each call returns only what was written since the
        // previous one.
        std::string Text = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        return Text;
    }

    // Type and message of the entries after "Started Version", one per line.
    std::string TakeLogEntries() {
        // Flushed so that buffered entries are in the file before it is read.
        FLog->Flush();
        std::ifstream File(FLogName, std::ios::binary);
        std::string Line;
        std::string Entries;
        size_t Index = 0;
        while (std::getline(File, Line)) {
            // The first two lines are skipped, and so is every entry an earlier call already
            // returned; FEntriesTaken carries that count across calls.
            if (++Index <= 2 + FEntriesTaken) {
                continue;
            }
            ++FEntriesTaken;
            // Keeps the part after the first tab, which is the type letter, a tab and the message.
            Entries += Line.substr(Line.find('\t') + 1);
            // getline leaves the "\r" of the log's "\r\n" line ends; it is replaced with "\n".
            Entries.back() = '\n';
        }
        return Entries;
    }

private:
    std::filesystem::path FFolder;
    std::filesystem::path FLogName;
    std::unique_ptr<TLog> FLog;
    size_t FEntriesTaken = 0;
};

struct ReportCase {
    std::string_view Name;
    std::function<void()> Report;
    std::string_view Output;
    std::string_view Logged;
};

// Each row is a report call with its expected console output and new log entries. The console
// shows the level caption; the log shows a type letter and escapes backslashes, tabs and line
// breaks. ErrorCode(0) reports nothing. ExceptionMessage and Confirm write only to the log.
// Without a window, Confirm answers on its own.
const ReportCase ReportCases[] = {
    {"Warning", [] { Warning(u"Forcing close file %1.", {u"C:\\a.txt"}); },
     "Warning: Forcing close file 'C:\\a.txt'.\n", "W\tForcing close file 'C:\\\\a.txt'.\n"},
    {"Information", [] { Information(u"Done %1"); }, "Information: Done %1\n", "I\tDone %1\n"},
    {"ErrorMessage",
     [] {
         // Two placeholders filled in order, each quoted.
         ErrorMessage(u"Bad %1 in %2", {u"x", u"y"});
     },
     "Error: Bad 'x' in 'y'\n", "E\tBad 'x' in 'y'\n"},
    {"ShowMessage", [] { ShowMessage(mlFatalError, u"Out of memory"); },
     "Fatal Error: Out of memory\n", "F\tOut of memory\n"},
    {"ShowMessage debug", [] { ShowMessage(mlDebug, u"Tab\there"); }, "Debug: Tab\there\n",
     "D\tTab\\there\n"},
    {"ErrorCode 0", [] { ErrorCode(0); }, "", ""},
    {"ErrorCode 2", [] { ErrorCode(2); }, "Error: Error Code 2 - No such file or directory\n",
     "E\tError Code 2 - No such file or directory\n"},
    {"IOError", [] { IOError(u"/x/a.txt", 13); },
     "I/O Error: Error Code 13 - Permission denied: /x/a.txt\n",
     "E\tError Code 13 - Permission denied: /x/a.txt\n"},
    {"IOErrorMessage", [] { IOErrorMessage(u"/tmp/a b", u"Disk\r\nfull\rnow\n"); },
     "I/O Error: Disk - full - now - : /tmp/a b\n", "E\tDisk\\r\\nfull\\rnow\\n: /tmp/a b\n"},
    {"ErrorRetry", [] { EXPECT_FALSE(ErrorRetry(u"Copy failed")); }, "Error: Copy failed\n",
     "E\tCopy failed\n"},
    {"ExceptionMessage", [] { ExceptionMessage(std::runtime_error("Boom %1")); }, "",
     "F\tBoom %1\n"},
    {"ExceptionMessage with sender",
     [] { ExceptionMessage(std::runtime_error("Boom %1"), u"TfMain"); }, "",
     "F\tBoom %1 in class 'TfMain'\n"},
    {"Confirm",
     [] {
         // Yes is expected although it is listed second.
         EXPECT_EQ(Confirm(u"Sure?", MsgButtons({TMsgButton::No, TMsgButton::Yes})),
                   TMsgButton::Yes);
     },
     "", "C\tSure?\n"},
    {"Confirm of a destructive question takes the safe answer",
     [] {
         // A destructive question takes the safe answer, No.
         EXPECT_EQ(Confirm(u"Delete?", DestructiveButtons({TMsgButton::Yes, TMsgButton::No})),
                   TMsgButton::No);
     },
     "", "C\tDelete?\n"},
    {"Confirm without buttons", [] { EXPECT_EQ(Confirm(u"Sure?", 0), TMsgButton::Ok); }, "",
     "C\tSure?\n"},
};

TEST_F(MsgConsoleTest, ReportsAreLoggedThenWritten) {
    for (const ReportCase& Row : ReportCases) {
        SCOPED_TRACE(Row.Name);
        Row.Report();
        // Both checks take only what this row produced, so a failing row does not spill into the
        // next.
        EXPECT_EQ(TakeOutput(), Row.Output);
        EXPECT_EQ(TakeLogEntries(), Row.Logged);
    }
}

struct RetryAnswerCase {
    std::string_view Answer;
    bool Retry;
};

// A retry is any answer whose first character is r or R; empty input or a leading space means
// Ignore.
const RetryAnswerCase RetryAnswerCases[] = {
    {"r", true}, {"R", true},  {"retry", true},   {"Rubbish", true},
    {"", false}, {"i", false}, {"Ignore", false}, {" r", false},
};

TEST(MsgTest, RetryAnswerBeginsWithR) {
    for (const RetryAnswerCase& Row : RetryAnswerCases) {
        SCOPED_TRACE(Row.Answer);
        EXPECT_EQ(IsRetryAnswer(Row.Answer), Row.Retry);
    }
}

// What a child process showed and how it ended.
struct TChildRun {
    int Exit = -1;
    std::string Output;
};

// Reads until read returns zero or an error, then reaps the child. Exit stays -1 if the child did
// not end normally, for example when its alarm killed it.
TChildRun Collect(pid_t Child, int Output) {
    TChildRun Run;
    char Buffer[4096];
    for (ssize_t Got; (Got = read(Output, Buffer, sizeof(Buffer))) > 0;)
        Run.Output.append(Buffer, static_cast<size_t>(Got));
    close(Output);
    int Status = 0;
    if (waitpid(Child, &Status, 0) == Child && WIFEXITED(Status))
        Run.Exit = WEXITSTATUS(Status);
    return Run;
}

// Runs Questions in a child whose standard input, output and error are a terminal on which
// Typed has been typed; its exit code holds one bit per question, set for a retry. The child
// ends only when told, after its questions were seen: what a terminal shows after its last
// program has gone may be lost.
TChildRun OnTerminal(int Questions, std::string_view Typed) {
    // forkpty makes the pseudo-terminal the child's standard input, output and error.
    int Terminal = -1;
    const pid_t Child = forkpty(&Terminal, nullptr, nullptr, nullptr);
    if (Child == 0) {
        // The alarm ends a child that hangs waiting for input.
        alarm(10);
        int Bits = 0;
        for (int Question = 0; Question < Questions; ++Question) {
            std::u16string FileName = u"/data/x.ini";
            // Earlier answers move into higher bits: Ignore then Retry gives 0b01.
            Bits = Bits * 2 + (IOErrorRetry(FileName, 2) ? 1 : 0);
        }
        std::string End;
        // Holding the child until the parent's final newline keeps the terminal open while its
        // output is read.
        std::getline(std::cin, End);
        _exit(Bits);
    }
    // Typed ahead, an echo would land in the middle of the question.
    termios Settings{};
    tcgetattr(Terminal, &Settings);
    Settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(Terminal, TCSANOW, &Settings);
    // All answers are typed before any question appears; the child reads them from the terminal's
    // buffer.
    EXPECT_EQ(write(Terminal, Typed.data(), Typed.size()), static_cast<ssize_t>(Typed.size()));
    std::string Shown;
    // Counts how many questions have appeared, using their closing "[I]gnore.".
    const auto Asked = [&] {
        int Count = 0;
        for (size_t At = Shown.find("[I]gnore."); At != std::string::npos;
             At = Shown.find("[I]gnore.", At + 1))
            ++Count;
        return Count;
    };
    char Buffer[4096];
    // Reading stops once every question has been seen, or when the terminal fails or closes.
    for (ssize_t Got; Asked() < Questions && (Got = read(Terminal, Buffer, sizeof(Buffer))) > 0;)
        Shown.append(Buffer, static_cast<size_t>(Got));
    // This newline answers the child's final getline, letting it exit.
    EXPECT_EQ(write(Terminal, "\n", 1), 1);
    TChildRun Run = Collect(Child, Terminal);
    // Output read before the release goes in front of what Collect read afterwards.
    Run.Output.insert(0, Shown);
    return Run;
}

struct TerminalCase {
    std::string_view Typed;
    int Questions;
    int Retries;
};

// Typed text, number of questions, expected retry bits; an empty line counts as Ignore.
const TerminalCase TerminalCases[] = {
    {"r\n", 1, 1}, {"Retry\n", 1, 1}, {"i\n", 1, 0}, {"\n", 1, 0}, {"i\nr\n", 2, 0b01},
};

// On a terminal the question is asked on standard error and one line answers it.
TEST(MsgTest, RetryQuestionIsAskedOnATerminal) {
    for (const TerminalCase& Row : TerminalCases) {
        SCOPED_TRACE(Row.Typed);
        const TChildRun Run = OnTerminal(Row.Questions, Row.Typed);
        EXPECT_EQ(Run.Exit, Row.Retries);
        // The terminal turns each "\n" into "\r\n", so the expected output uses those line ends.
        EXPECT_NE(Run.Output.find("I/O Error: Error Code 2 - No such file or directory: "
                                  "/data/x.ini\r\nPress [R]etry or [I]gnore.\r\n"),
                  std::string::npos)
            << Run.Output;
    }
}

// Standard input a pipe that never ends, as in "(sleep 30) | TallixCLine": a file that
// cannot be opened takes Ignore at once through the program's callbacks, the report goes to
// standard output, the log notes the answer, and the waiting input stays unread.
TEST(MsgTest, WithoutATerminalIgnoreIsTakenAtOnce) {
    // A per-process folder holds the child's log.
    const std::string Folder =
        (std::filesystem::temp_directory_path() / ("tallix-msg-pipe-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(Folder);
    int Input[2];
    int Output[2];
    ASSERT_EQ(pipe(Input), 0);
    ASSERT_EQ(pipe(Output), 0);
    // "r\n" is put in the pipe before the fork. The parent keeps its write end open, so the
    // child's input never ends and is never read.
    ASSERT_EQ(write(Input[1], "r\n", 2), 2);
    const pid_t Child = fork();
    if (Child == 0) {
        alarm(10);
        dup2(Input[0], STDIN_FILENO);
        dup2(Output[1], STDOUT_FILENO);
        // The child closes the ends it does not use, so it sees the other side of each pipe alone.
        close(Input[1]);
        close(Output[0]);
        TLog Log(Utf8ToUtf16(Folder + "/Pipe.log"), mlInformation, true);
        MainLog = &Log;
        // The file callbacks route TFile's open failure into the report and retry question being
        // tested.
        SetFileCallbacks(FileReport, FileRetryQuestion);
        TFile File;
        const bool Opened = File.Open(u"/nonexistent/x", fmReadOnly);
        MainLog = nullptr;
        // _exit does not flush stdio, so the report would be lost without this flush.
        std::fflush(stdout);
        // Exit code 0 means the open failed, which is what the test expects.
        _exit(Opened ? 1 : 0);
    }
    // Without this close, Collect would never see end of file, because the parent would still hold
    // the write end.
    close(Output[1]);
    const TChildRun Run = Collect(Child, Output[0]);
    EXPECT_EQ(Run.Exit, 0);
    EXPECT_EQ(Run.Output, "I/O Error: Error Code 2 - No such file or directory: /nonexistent/x\n");
    char Left[4] = {};
    // Both bytes are still in the pipe, so the child answered without reading standard input.
    EXPECT_EQ(read(Input[0], Left, sizeof(Left)), 2);
    EXPECT_EQ(std::string(Left), "r\n");
    close(Input[0]);
    close(Input[1]);
    std::ifstream LogFile(Folder + "/Pipe.log");
    const std::string Logged{std::istreambuf_iterator<char>(LogFile),
                             std::istreambuf_iterator<char>()};
    // Log lines carry a leading field before the type letter and end with "\r\n".
    EXPECT_NE(Logged.find("\tE\tError Code 2 - No such file or directory: /nonexistent/x\r\n"),
              std::string::npos);
    EXPECT_NE(Logged.find("\tI\tIgnored: no one can answer here.\r\n"), std::string::npos);
    std::filesystem::remove_all(Folder);
}

struct WindowCase {
    std::string_view Name;
    TMsgButton Choice;
    std::function<int()> Report;
    int Result;
    TMessageLevel Level;
    std::u16string_view Text;
    TMsgButtons Buttons;
};

// Button sets shared by the window cases below.
const TMsgButtons RetryIgnore = MsgButtons({TMsgButton::Retry, TMsgButton::Ignore});
const TMsgButtons OkOnly = MsgButtons({TMsgButton::Ok});

// Asks the retry question for the fixed file "/a/b.txt" with the given error text; returns 1 for
// Retry and 0 otherwise.
int RetryOf(std::u16string_view ErrorText) {
    std::u16string FileName = u"/a/b.txt";
    return IOErrorMessageRetry(FileName, ErrorText);
}

// Each row gives the button the window returns, the report to make, its expected result, and what
// the window should be shown. I/O errors show the error text, a newline and the quoted file name.
// A closed window (Cancel) counts as Ignore for an I/O question but as Retry for ErrorRetry.
const WindowCase WindowCases[] = {
    {"retry chosen", TMsgButton::Retry, [] { return RetryOf(u"Locked"); }, 1, mlError,
     u"Locked\n'/a/b.txt'", RetryIgnore},
    {"ignore chosen", TMsgButton::Ignore, [] { return RetryOf(u"Locked"); }, 0, mlError,
     u"Locked\n'/a/b.txt'", RetryIgnore},
    {"window closed", TMsgButton::Cancel, [] { return RetryOf(u"Locked"); }, 0, mlError,
     u"Locked\n'/a/b.txt'", RetryIgnore},
    {"error retry", TMsgButton::Retry, [] { return int{ErrorRetry(u"Copy")}; }, 1, mlError, u"Copy",
     RetryIgnore},
    {"error retry closed", TMsgButton::Cancel, [] { return int{ErrorRetry(u"Copy")}; }, 1, mlError,
     u"Copy", RetryIgnore},
    {"error retry ignored", TMsgButton::Ignore, [] { return int{ErrorRetry(u"Copy")}; }, 0, mlError,
     u"Copy", RetryIgnore},
    {"I/O error", TMsgButton::Ok,
     [] {
         // A plain I/O error offers only OK and returns nothing; 0 fills the result column.
         IOErrorMessage(u"/a/b.txt", u"Full");
         return 0;
     },
     0, mlError, u"Full\n'/a/b.txt'", OkOnly},
    {"warning", TMsgButton::Ok,
     [] {
         // The warning's placeholder is filled before the window sees the text.
         Warning(u"Close %1", {u"f"});
         return 0;
     },
     0, mlWarning, u"Close 'f'", OkOnly},
    {"confirm", TMsgButton::No,
     [] {
         // Confirm returns the button the window chose, converted to int for comparison.
         return static_cast<int>(
             Confirm(u"Delete?", MsgButtons({TMsgButton::Yes, TMsgButton::No})));
     },
     static_cast<int>(TMsgButton::No), mlConfirmation, u"Delete?",
     MsgButtons({TMsgButton::Yes, TMsgButton::No})},
};

TEST_F(MsgConsoleTest, MessageWindowReplacesTheConsole) {
    for (const WindowCase& Row : WindowCases) {
        SCOPED_TRACE(Row.Name);
        int Calls = 0;
        TMessageLevel Level = mlNone;
        std::u16string Text;
        TMsgButtons Buttons = 0;
        // The lambda records what it was shown and answers with the row's choice; it captures
        // locals, so TearDown clears it.
        MessageWindow = [&](TMessageLevel ShownLevel, std::u16string_view ShownText,
                            TMsgButtons ShownButtons) {
            ++Calls;
            Level = ShownLevel;
            Text = ShownText;
            Buttons = ShownButtons;
            return Row.Choice;
        };
        EXPECT_EQ(Row.Report(), Row.Result);
        // Each report opens the window exactly once and writes nothing to the console.
        EXPECT_EQ(Calls, 1);
        EXPECT_EQ(Level, Row.Level);
        EXPECT_EQ(Text, Row.Text);
        EXPECT_EQ(Buttons, Row.Buttons);
        EXPECT_EQ(TakeOutput(), "");
    }
}

} // namespace
