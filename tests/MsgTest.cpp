#include "uLog.h"
#include "uMsg.h"
#include "uUnicode.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_view_literals;

struct ReplaceCase {
    std::u16string_view Text;
    std::vector<std::u16string_view> Params;
    std::u16string_view Expected;
};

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
        SCOPED_TRACE(Utf16ToUtf8(Row.Text));
        EXPECT_EQ(ReplaceParams(Row.Text, Row.Params), Row.Expected);
    }
}

struct OneLineCase {
    std::u16string_view Input;
    std::u16string_view Expected;
};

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
    EXPECT_EQ(ErrorCodeToText(2), u"Error Code 2 - No such file or directory");
    EXPECT_EQ(ErrorCodeToText(13), u"Error Code 13 - Permission denied");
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

// Captures standard output, feeds standard input and logs into a file of its own at every
// level, so that each report can be checked on all three.
class MsgConsoleTest : public testing::Test {
protected:
    void SetUp() override {
        FFolder = std::filesystem::temp_directory_path() /
                  ("tallix-msg-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(FFolder);
        std::filesystem::create_directories(FFolder);
        FLogName = FFolder / "Msg.log";
        FLog = std::make_unique<TLog>(Utf8ToUtf16(FLogName.string()), mlConfirmation, true);
        MainLog = FLog.get();
        FSavedOut = std::cout.rdbuf(FOut.rdbuf());
        FSavedIn = std::cin.rdbuf(FIn.rdbuf());
    }

    void TearDown() override {
        std::cout.rdbuf(FSavedOut);
        std::cin.rdbuf(FSavedIn);
        MainLog = nullptr;
        FLog.reset();
        MessageWindow = nullptr;
        std::filesystem::remove_all(FFolder);
    }

    void Answer(const std::string& Lines) {
        FIn.str(Lines);
        FIn.clear();
    }

    std::string TakeOutput() {
        std::string Text = FOut.str();
        FOut.str({});
        return Text;
    }

    // Type and message of the entries after "Started Version", one per line.
    std::string TakeLogEntries() {
        FLog->Flush();
        std::ifstream File(FLogName, std::ios::binary);
        std::string Line;
        std::string Entries;
        size_t Index = 0;
        while (std::getline(File, Line)) {
            if (++Index <= 2 + FEntriesTaken) {
                continue;
            }
            ++FEntriesTaken;
            Entries += Line.substr(Line.find('\t') + 1);
            Entries.back() = '\n';
        }
        return Entries;
    }

private:
    std::filesystem::path FFolder;
    std::filesystem::path FLogName;
    std::unique_ptr<TLog> FLog;
    std::ostringstream FOut;
    std::istringstream FIn;
    std::streambuf* FSavedOut = nullptr;
    std::streambuf* FSavedIn = nullptr;
    size_t FEntriesTaken = 0;
};

struct ReportCase {
    std::string_view Name;
    std::function<void()> Report;
    std::string_view Output;
    std::string_view Logged;
};

const ReportCase ReportCases[] = {
    {"Warning", [] { Warning(u"Forcing close file %1.", {u"C:\\a.txt"}); },
     "Warning: Forcing close file 'C:\\a.txt'.\n", "W\tForcing close file 'C:\\\\a.txt'.\n"},
    {"Information", [] { Information(u"Done %1"); }, "Information: Done %1\n", "I\tDone %1\n"},
    {"ErrorMessage",
     [] {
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
         EXPECT_EQ(Confirm(u"Sure?", MsgButtons({TMsgButton::No, TMsgButton::Yes})),
                   TMsgButton::Yes);
     },
     "", "C\tSure?\n"},
    {"Confirm without buttons", [] { EXPECT_EQ(Confirm(u"Sure?", 0), TMsgButton::Ok); }, "",
     "C\tSure?\n"},
};

TEST_F(MsgConsoleTest, ReportsAreLoggedThenWritten) {
    for (const ReportCase& Row : ReportCases) {
        SCOPED_TRACE(Row.Name);
        Row.Report();
        EXPECT_EQ(TakeOutput(), Row.Output);
        EXPECT_EQ(TakeLogEntries(), Row.Logged);
    }
}

struct RetryCase {
    std::string_view Answer;
    bool Retry;
};

const RetryCase RetryCases[] = {
    {"r\n", true},  {"R\n", true},       {"retry\n", true}, {"Rubbish", true}, {"\n", false},
    {"i\n", false}, {"Ignore\n", false}, {" r\n", false},   {"", false},
};

TEST_F(MsgConsoleTest, RetryQuestionReadsOneLine) {
    for (const RetryCase& Row : RetryCases) {
        SCOPED_TRACE(Row.Answer);
        Answer(std::string(Row.Answer));
        std::u16string FileName = u"/data/x.ini";
        EXPECT_EQ(IOErrorRetry(FileName, 2), Row.Retry);
        EXPECT_EQ(TakeOutput(), "I/O Error: Error Code 2 - No such file or directory: /data/x.ini\n"
                                "Press [R]etry or [I]gnore.\n");
        EXPECT_EQ(TakeLogEntries(), "E\tError Code 2 - No such file or directory: /data/x.ini\n");
    }
}

TEST_F(MsgConsoleTest, RetryQuestionTakesOneLinePerQuestion) {
    Answer("i\nr\n");
    std::u16string FileName = u"a";
    EXPECT_FALSE(IOErrorMessageRetry(FileName, u"Locked"));
    EXPECT_TRUE(IOErrorMessageRetry(FileName, u"Locked"));
    EXPECT_FALSE(IOErrorMessageRetry(FileName, u"Locked"));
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

const TMsgButtons RetryIgnore = MsgButtons({TMsgButton::Retry, TMsgButton::Ignore});
const TMsgButtons OkOnly = MsgButtons({TMsgButton::Ok});

int RetryOf(std::u16string_view ErrorText) {
    std::u16string FileName = u"/a/b.txt";
    return IOErrorMessageRetry(FileName, ErrorText);
}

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
         IOErrorMessage(u"/a/b.txt", u"Full");
         return 0;
     },
     0, mlError, u"Full\n'/a/b.txt'", OkOnly},
    {"warning", TMsgButton::Ok,
     [] {
         Warning(u"Close %1", {u"f"});
         return 0;
     },
     0, mlWarning, u"Close 'f'", OkOnly},
    {"confirm", TMsgButton::No,
     [] {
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
        MessageWindow = [&](TMessageLevel ShownLevel, std::u16string_view ShownText,
                            TMsgButtons ShownButtons) {
            ++Calls;
            Level = ShownLevel;
            Text = ShownText;
            Buttons = ShownButtons;
            return Row.Choice;
        };
        EXPECT_EQ(Row.Report(), Row.Result);
        EXPECT_EQ(Calls, 1);
        EXPECT_EQ(Level, Row.Level);
        EXPECT_EQ(Text, Row.Text);
        EXPECT_EQ(Buttons, Row.Buttons);
        EXPECT_EQ(TakeOutput(), "");
    }
}

} // namespace
