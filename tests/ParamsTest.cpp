// SPDX-License-Identifier: GPL-3.0-or-later
#include "uFiles.h"
#include "uLog.h"
#include "uMainLog.h"
#include "uParams.h"
#include "uUnicode.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// One row: a command line and the items that SplitCommandLine must return for it, in order.
struct SplitCase {
    std::u16string_view CommandLine;
    std::vector<std::u16string_view> Items;
};

// Blanks end an item only outside double quotes, and the quotes stay inside the item. An unclosed
// quote runs to the end of the line, and a tab does not split an item. Runs of blanks produce no
// empty items, so an empty line gives no items at all.
const SplitCase SplitCases[] = {
    {u"", {}},
    {u"/usr/bin/Tallix", {u"/usr/bin/Tallix"}},
    {u"  Tallix   -Exit  ", {u"Tallix", u"-Exit"}},
    {u"Tallix \"a b\" c", {u"Tallix", u"\"a b\"", u"c"}},
    {u"Tallix /Log=\"De bug\"x y", {u"Tallix", u"/Log=\"De bug\"x", u"y"}},
    {u"Tallix \"open", {u"Tallix", u"\"open"}},
    {u"\"/opt/My Apps/Tallix\" -Minimized", {u"\"/opt/My Apps/Tallix\"", u"-Minimized"}},
    {u"Tallix a\tb", {u"Tallix", u"a\tb"}},
};

TEST(ParamsTest, SplitsAtBlanksOutsideQuotes) {
    for (const SplitCase& Row : SplitCases) {
        // Names the row in a failure message, because every row runs inside one test.
        SCOPED_TRACE(Utf16ToUtf8(Row.CommandLine));
        const std::vector<std::u16string> Items = SplitCommandLine(Row.CommandLine);
        EXPECT_EQ(std::vector<std::u16string>(Row.Items.begin(), Row.Items.end()), Items);
    }
}

// A table of recording handlers; warnings of the console variant are captured.
class ParamsDispatchTest : public testing::Test {
protected:
    // The parameter registry is shared by all tests, so it is cleared first. Stdout is captured
    // from the start so that warnings from ReadCommandLine never reach the console.
    void SetUp() override {
        ClearParameters();
        testing::internal::CaptureStdout();
    }

    void TearDown() override {
        // This ends the capture left open by SetUp or Run, since every capture must be ended. The
        // window hooks are global; BuiltInParameters sets them, so they are reset to null here for
        // the tests that follow.
        testing::internal::GetCapturedStdout();
        ClearParameters();
        MinimizeMainWindow = nullptr;
        TerminateApplication = nullptr;
    }

    // The handler looks up the name through Parameters()[Index] rather than Name. The recorded
    // name is therefore the one the registry stored after normalising it; NamesLoseTheirBlanks
    // shows this.
    void Record(std::u16string_view Name) {
        RegisterParameter(
            Name, u"records its calls", [this](std::u16string_view Value, size_t Index) {
                FCalls += Utf16ToUtf8(Parameters()[Index].Name) + "(" + Utf16ToUtf8(Value) + ") ";
            });
    }

    // The calls and the console lines that one command line caused.
    std::string Run(std::u16string_view CommandLine) {
        // Anything captured before this call is dropped, so only the output of this command line
        // is returned. Capture restarts afterwards so that TearDown still has one to end. Handler
        // calls come before warnings in the result whatever their order on the line: "/Log /x
        // /Help" gives "Log() Help() Warning...".
        FCalls.clear();
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        ReadCommandLine(CommandLine);
        const std::string Written = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        return FCalls + Written;
    }

    // Handler calls of the current Run, each as "Name(Value) ".
    std::string FCalls;
};

struct DispatchCase {
    std::u16string_view CommandLine;
    std::string_view Expected;
};

// These rows show the matching rules. A name matches case-insensitively after at most one "/" or
// "-", and one "=" after the name is dropped: "/Log==x" gives "=x", and "--Log" is illegal as
// "-Log". Items that are only a prefix or an empty quote pair are ignored silently. In the row for
// "/Log=\"Fatal Error\"" wrapped in quotes, the inner quotes close the outer ones. The blank then
// splits the item, so "Error\"" is reported as illegal.
const DispatchCase DispatchCases[] = {
    {u"Tallix", ""},
    {u"Tallix /Log=Debug -logdebug LOG=debug", "Log(Debug) Log(debug) Log(debug) "},
    {u"Tallix Helpme", "Help(me) "},
    {u"Tallix \"a b\"", "Warning: Illegal 'a b' command line parameter.\n"},
    {u"Tallix x", "Warning: Illegal 'x' command line parameter.\n"},
    {u"Tallix / - \"\" \"/\"", ""},
    {u"Tallix --Log", "Warning: Illegal '-Log' command line parameter.\n"},
    {u"Tallix /Log=\"Fatal Error\"", "Log(Fatal Error) "},
    {u"Tallix \"/Log=\"Fatal Error\"\"",
     "Log(Fatal) Warning: Illegal 'Error\"' command line parameter.\n"},
    {u"Tallix /Log==x \"-Log\"", "Log(=x) Log() "},
    // Registration order decides between names that begin alike: "Log" before "Lo".
    {u"Tallix /LogLevel=1", "Log(Level=1) "},
    {u"Tallix Lo=1", "Lo(1) "},
    {u"Tallix LOGGING", "Log(GING) "},
    {u"Tallix /Log /x /Help", "Log() Help() Warning: Illegal 'x' command line parameter.\n"},
};

// Registration order is Log, Help, Lo. The first name that an item begins with takes it, and the
// rest of the item becomes the value: "Helpme" gives Help(me).
TEST_F(ParamsDispatchTest, ItemsReachTheFirstNameTheyBeginWith) {
    Record(u"Log");
    Record(u"Help");
    Record(u"Lo");
    for (const DispatchCase& Row : DispatchCases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.CommandLine));
        EXPECT_EQ(Run(Row.CommandLine), Row.Expected);
    }
}

TEST_F(ParamsDispatchTest, NamesLoseTheirBlanks) {
    // Every blank in a name is removed. The value ":2" keeps its colon because only "=" is
    // stripped after the name.
    Record(u" Log Level ");
    EXPECT_EQ(Parameters().front().Name, u"LogLevel");
    EXPECT_EQ(Run(u"Tallix -loglevel:2"), "LogLevel(:2) ");
}

TEST_F(ParamsDispatchTest, HandlerExceptionIsLoggedAndProcessingGoesOn) {
    // The exception stays inside ReadCommandLine and prints nothing to stdout. Both "-Fail" items
    // run, and "-Next=1" between them is still dispatched.
    RegisterParameter(u"Fail", u"",
                      [](std::u16string_view, size_t) { throw std::runtime_error("broken"); });
    Record(u"Next");
    EXPECT_EQ(Run(u"Tallix -Fail -Next=1 -Fail"), "Next(1) ");
}

TEST_F(ParamsDispatchTest, HandlerMayRegisterParameters) {
    // The registry grows by 20 entries while ReadCommandLine is dispatching. The later "-More"
    // still reaches a More handler, and only one call is recorded.
    RegisterParameter(u"Add", u"", [this](std::u16string_view, size_t) {
        for (int Count = 0; Count < 20; ++Count) {
            Record(u"More");
        }
    });
    EXPECT_EQ(Run(u"Tallix -Add -More"), "More() ");
}

TEST_F(ParamsDispatchTest, BareItemsGoToFileAndNumberHandlers) {
    // Bare names are taken against the program's folder.
    const std::string Existing = "tallix-params-" + std::to_string(getpid()) + ".txt";
    const std::filesystem::path ExistingPath =
        std::filesystem::path(Utf16ToUtf8(ExeDir())) / Existing;
    { std::ofstream(ExistingPath) << "x"; }
    Record(u"Log");
    Record(u"--file");
    Record(u"--number");
    // The indexes are registration positions: "--file" is second and "--number" is third.
    EXPECT_EQ(FileParameterIndex(), 1);
    EXPECT_EQ(NumberParameterIndex(), 2);

    EXPECT_EQ(Run(u"Tallix " + Utf8ToUtf16(Existing)), "--file(" + Existing + ") ");
    EXPECT_EQ(Run(u"Tallix \"" + Utf8ToUtf16(Existing) + u"\""), "--file(" + Existing + ") ");
    // The missing-file warning shows ExeDir() joined directly to the bare name.
    EXPECT_EQ(Run(u"Tallix tallix-params-missing-file"),
              "Warning: Command line file '" + Utf16ToUtf8(ExeDir()) +
                  "tallix-params-missing-file' not found.\n");
    // With a file handler a bare number is a file name as well.
    EXPECT_EQ(Run(u"Tallix 12"),
              "Warning: Command line file '" + Utf16ToUtf8(ExeDir()) + "12' not found.\n");
    // A leading "-" or "/" makes an item a parameter, never a bare file or number.
    EXPECT_EQ(Run(u"Tallix -" + Utf8ToUtf16(Existing)),
              "Warning: Illegal '" + Existing + "' command line parameter.\n");
    // The file is removed here only if every expectation before this line has let the test reach
    // it.
    std::filesystem::remove(ExistingPath);
}

TEST_F(ParamsDispatchTest, BareNumbersWithoutFileHandler) {
    // With no "--file" handler, a bare "12" goes to "--number". "x1" is not a number, and "/3" has
    // a prefix, so both are reported as illegal parameters.
    Record(u"--number");
    EXPECT_EQ(FileParameterIndex(), -1);
    EXPECT_EQ(Run(u"Tallix 12 x1 /3"),
              "--number(12) Warning: Illegal 'x1' command line parameter.\n"
              "Warning: Illegal '3' command line parameter.\n");
}

TEST_F(ParamsDispatchTest, BuiltInParameters) {
    // Registers Help, Minimized and Exit. Each of the last two calls its global hook once, and
    // either prefix works.
    RegisterBuiltInParameters();
    int Minimized = 0;
    int Terminated = 0;
    MinimizeMainWindow = [&] { ++Minimized; };
    TerminateApplication = [&] { ++Terminated; };
    EXPECT_EQ(Run(u"Tallix -Minimized /exit"), "");
    EXPECT_EQ(Minimized, 1);
    EXPECT_EQ(Terminated, 1);

    // The help text is one Information line: a header, 78 dashes, then each parameter as name, two
    // tabs and description in registration order, ending with ".".
    EXPECT_EQ(Run(u"Tallix /Help"), "Information: Parameter\tDescription\n" + std::string(78, '-') +
                                        "\nHelp\t\tDisplays this help dialog\n"
                                        "Minimized\t\tMinimizes application\n"
                                        "Exit\t\tExits program\n.\n");
}

TEST_F(ParamsDispatchTest, BuiltInsWithoutWindowDoNothing) {
    // The hooks are null here, so both built-ins must do nothing and print nothing.
    RegisterBuiltInParameters();
    EXPECT_EQ(Run(u"Tallix -Minimized -Exit"), "");
}

TEST_F(ParamsDispatchTest, LogParameterSetsTheLevel) {
    const std::filesystem::path Folder =
        std::filesystem::temp_directory_path() / ("tallix-params-log-" + std::to_string(getpid()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    {
        // The log lives in a fresh temporary folder. MainLog points at it only inside this scope
        // and is reset before the log is destroyed.
        TLog Log(Utf8ToUtf16((Folder / "P.log").string()), mlInformation, true);
        MainLog = &Log;
        RegisterLogParameter();
        EXPECT_EQ(
            Parameters().front().Description,
            u"Logging level: Log[Confirmation|Debug|Information|Warning|Error|Fatal Error|None]");
        // Matching is case-insensitive, and a level may follow "Log" with no "=". "0ff" gives
        // mlNone; a bare "/Log" or an unknown name such as "Verbose" gives mlInformation.
        const std::pair<std::u16string_view, TMessageLevel> Levels[] = {
            {u"Tallix /Log=Debug", mlDebug},   {u"Tallix -log=\"fatal error\"", mlFatalError},
            {u"Tallix Log=0ff", mlNone},       {u"Tallix /Log", mlInformation},
            {u"Tallix LOGwarning", mlWarning}, {u"Tallix /Log=Verbose", mlInformation},
            {u"Tallix /Log=NONE", mlNone},     {u"Tallix /Log=Confirmation", mlConfirmation},
        };
        for (const auto& [CommandLine, Level] : Levels) {
            SCOPED_TRACE(Utf16ToUtf8(CommandLine));
            // Resetting to mlError before each row makes sure the level seen afterwards was set by
            // that row's command line.
            Log.SetLoggingLevel(mlError);
            Run(CommandLine);
            EXPECT_EQ(Log.LoggingLevel(), Level);
        }
        MainLog = nullptr;
    }
    std::filesystem::remove_all(Folder);
}

} // namespace
