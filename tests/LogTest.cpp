// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSupport.h"
#include "uLog.h"
#include "uMainLog.h"
#include "uMsg.h"
#include "uUnicode.h"

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Written only at the very start of a new log, directly before the header; EntriesOf skips the
// line that begins with it.
const std::string Mark = "\xEF\xBB\xBF";
// Every line ends in CRLF. The leading ';' lets EntriesOf skip the header even when no Mark comes
// before it.
const std::string Header = ";Local Date Time\tType\tMessage\r\n";
// 2010-05-17 09:04:05.120 in days since 30 December 1899.
const double SampleTime = 40315 + 32645120.0 / 86400000.0;

// Sets the last change of Path to noon of a local day.
void SetChangeDay(const fs::path& Path, int Year, int Month, int Day) {
    // Zero-initialised, so the minutes and seconds that are not set below stay 0.
    std::tm Local{};
    Local.tm_year = Year - 1900;
    Local.tm_mon = Month - 1;
    Local.tm_mday = Day;
    // Noon keeps the stamp inside the wanted local day even when a daylight-saving shift moves the
    // clock by an hour.
    Local.tm_hour = 12;
    // -1 lets mktime decide for itself whether daylight saving applies on that day.
    Local.tm_isdst = -1;
    // Access and modification times get the same whole second, with no nanoseconds.
    const timespec Times[2] = {{std::mktime(&Local), 0}, {std::mktime(&Local), 0}};
    // ASSERT_EQ inside a void helper returns only from this helper; the calling test goes on, but
    // it is marked as failed.
    ASSERT_EQ(utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
}

// The entries of a log text without their time stamps: "I\tStarted Version 1.0\n...".
std::string EntriesOf(const std::string& Text) {
    std::string Entries;
    // Lines are split on '\n' only, so each line still ends in the '\r' of its CRLF.
    std::istringstream Lines(Text);
    std::string Line;
    while (std::getline(Lines, Line)) {
        // Skips the first line, which holds Mark and the header together, and a header line
        // written without Mark.
        if (Line.rfind(Mark, 0) == 0 || Line.front() == ';') {
            continue;
        }
        // Cuts the time stamp up to the first tab. For example, "<stamp>\tW\tx\r" becomes
        // "W\tx\r".
        Entries += Line.substr(Line.find('\t') + 1);
        // Turns the trailing '\r' into '\n', so the result compares with plain "\n"-separated
        // text.
        Entries.back() = '\n';
    }
    return Entries;
}

// Each test runs in its own folder and resets the program's globals (MainLog, MessageWindow, file
// callbacks, ProgramVersion) in TearDown, so no test sees another test's log or callbacks.
class LogTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep concurrent runs, and the tests within one run, in
        // separate folders.
        FFolder = fs::temp_directory_path() /
                  ("tallix-log-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier run with the same process id and test name left behind.
        fs::remove_all(FFolder);
        fs::create_directories(FFolder);
        // The "Started Version 1.2.3" entry that every log below begins with is built from this
        // value.
        ProgramVersion = u"1.2.3";
        // The program's callbacks, when a test sets them, ask here and are told to ignore.
        MessageWindow = [](TMessageLevel, std::u16string_view, TMsgButtons) {
            return TMsgButton::Ignore;
        };
    }

    void TearDown() override {
        MainLog = nullptr;
        MessageWindow = nullptr;
        // Clears any file logger and retry question that a test installed, so later tests write
        // files without them.
        SetFileCallbacks(nullptr, nullptr);
        ProgramVersion.clear();
        fs::remove_all(FFolder);
    }

    // Path serves the test's own file reads and writes; Name gives the same path as UTF-16, which
    // is the form TLog takes.
    fs::path Path(const std::string& Name) const { return FFolder / Name; }
    std::u16string Name(const std::string& Name) const { return Utf8ToUtf16(Path(Name).string()); }

    fs::path FFolder;
};

TEST_F(LogTest, NewLogHasMarkHeaderAndStartAndEnd) {
    {
        // The last argument is direct writing: with true, each entry reaches the file at once.
        // Leaving the scope destroys the log, which writes "Finished".
        TLog Log(Name("Tallix.log"), mlInformation, true);
        EXPECT_TRUE(Log.Opened());
        EXPECT_EQ(Log.FileName(), Name("Tallix.log"));
        EXPECT_EQ(Log.LoggingLevel(), mlInformation);
    }
    const std::string Text = ReadFile(Path("Tallix.log"));
    // The time stamps come from the real clock, so only their shape is matched: date, time and
    // three digits of milliseconds.
    const std::regex Expected(
        Mark + Header +
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\tI\tStarted Version 1\\.2\\.3\r\n"
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\tI\tFinished\r\n");
    EXPECT_TRUE(std::regex_match(Text, Expected)) << Text;
}

TEST_F(LogTest, ReopenedLogAppendsWithoutHeader) {
    { TLog Log(Name("A.log"), mlInformation, true); }
    { TLog Log(Name("A.log"), mlInformation, true); }
    const std::string Text = ReadFile(Path("A.log"));
    // The file must begin with Mark and the header, as written by the first opening.
    EXPECT_EQ(Text.rfind(Mark + Header, 0), 0u);
    // Searching from one past the first header's start finds any second header that the reopening
    // might have written.
    EXPECT_EQ(Text.find(Header, Mark.size() + 1), std::string::npos);
    EXPECT_EQ(EntriesOf(Text), "I\tStarted Version 1.2.3\nI\tFinished\n"
                               "I\tStarted Version 1.2.3\nI\tFinished\n");
}

// One message, its level, and the exact line that adding it at SampleTime must append.
struct EntryCase {
    std::u16string_view Line;
    TMessageLevel Level;
    std::string_view Expected;
};

// Tabs, CR and LF are escaped so an entry stays on one line. A backslash is doubled, and control
// character 0x01 becomes the octal "\001". Non-ASCII text is written as UTF-8. The level shows as
// one letter, and an empty message still yields a full line.
const EntryCase EntryCases[] = {
    {u"Tab\tand\r\nbreak", mlWarning, "2010-05-17 09:04:05.120\tW\tTab\\tand\\r\\nbreak\r\n"},
    {u"Czech \u010D\u00E1", mlError, "2010-05-17 09:04:05.120\tE\tCzech \xC4\x8D\xC3\xA1\r\n"},
    {u"back\\slash \x01", mlFatalError, "2010-05-17 09:04:05.120\tF\tback\\\\slash \\001\r\n"},
    {u"", mlConfirmation, "2010-05-17 09:04:05.120\tC\t\r\n"},
    {u"d", mlDebug, "2010-05-17 09:04:05.120\tD\td\r\n"},
    {u"i", mlInformation, "2010-05-17 09:04:05.120\tI\ti\r\n"},
    {u"n", mlNone, "2010-05-17 09:04:05.120\tN\tn\r\n"},
};

TEST_F(LogTest, EntryIsOneEscapedLine) {
    // Confirmation is the lowest level, so every row is accepted. Direct writing makes each Add
    // visible in the file at once.
    TLog Log(Name("E.log"), mlConfirmation, true);
    for (const EntryCase& Row : EntryCases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Line));
        // Remembers the size before the Add, so the check sees only the bytes this entry appended.
        const size_t Before = ReadFile(Path("E.log")).size();
        Log.Add(SampleTime, Row.Line, Row.Level);
        EXPECT_EQ(ReadFile(Path("E.log")).substr(Before), Row.Expected);
    }
}

// A logging level and the letters of the levels it still writes.
struct LevelCase {
    TMessageLevel LoggingLevel;
    std::string_view Written;
};

// The levels rise from C to N, and a log writes its own level and every level above it. For
// example, mlWarning keeps W, E, F and N, and mlNone keeps only N.
const LevelCase LevelCases[] = {
    {mlConfirmation, "CDIWEFN"}, {mlDebug, "DIWEFN"}, {mlInformation, "IWEFN"},
    {mlWarning, "WEFN"},         {mlError, "EFN"},    {mlNone, "N"},
};

TEST_F(LogTest, EntriesBelowTheLevelAreDropped) {
    for (const LevelCase& Row : LevelCases) {
        SCOPED_TRACE(Row.Written);
        // Each row starts with a new file, so its Mark, header and Started entry are written
        // again.
        fs::remove(Path("L.log"));
        {
            // Opened at Information so the Started entry is always present; the row's level
            // applies only from the next line on.
            TLog Log(Name("L.log"), mlInformation, true);
            Log.SetLoggingLevel(Row.LoggingLevel);
            // Walks every level by its number, which assumes the enum values run without gaps from
            // mlConfirmation to mlNone.
            for (int Level = mlConfirmation; Level <= mlNone; ++Level) {
                // Each message is its level's first letter, so an accepted Warning adds the line
                // "W\tW".
                const std::u16string_view Letter =
                    MessageLevelName(static_cast<TMessageLevel>(Level)).substr(0, 1);
                // Both Add overloads are checked, one with the current time and one with a given
                // time, so each accepted level yields two lines.
                Log.Add(Letter, static_cast<TMessageLevel>(Level));
                Log.Add(SampleTime, Letter, static_cast<TMessageLevel>(Level));
            }
            // MainLogAccepts reads the level of whatever log MainLog points at. It is cleared
            // again before Log is destroyed, so it never points at a dead log.
            MainLog = &Log;
            EXPECT_EQ(MainLogAccepts(mlInformation), Row.LoggingLevel <= mlInformation);
            MainLog = nullptr;
            // mlNone before destruction drops the Information-level "Finished" entry, which is why
            // Expected ends without it.
            Log.SetLoggingLevel(mlNone);
        }
        std::string Expected = "I\tStarted Version 1.2.3\n";
        for (const char Letter : Row.Written) {
            Expected +=
                std::string(1, Letter) + "\t" + Letter + "\n" + Letter + "\t" + Letter + "\n";
        }
        EXPECT_EQ(EntriesOf(ReadFile(Path("L.log"))), Expected);
    }
}

TEST_F(LogTest, WithoutDirectWriteEntriesWaitForFlush) {
    // With direct writing off, entries wait in memory until Flush.
    TLog Log(Name("B.log"), mlInformation, false);
    Log.Add(SampleTime, u"first", mlWarning);
    // Only Mark and the header are on disk at this point. Even the Started entry waits for the
    // flush.
    EXPECT_EQ(ReadFile(Path("B.log")), Mark + Header);
    Log.Flush();
    EXPECT_EQ(EntriesOf(ReadFile(Path("B.log"))), "I\tStarted Version 1.2.3\nW\tfirst\n");
    Log.Add(SampleTime, u"second", mlError);
    Log.Flush();
    EXPECT_EQ(EntriesOf(ReadFile(Path("B.log"))),
              "I\tStarted Version 1.2.3\nW\tfirst\nE\tsecond\n");
}

TEST_F(LogTest, MainLogAddNeedsAMainLog) {
    // With no MainLog set, the entry goes nowhere and MainLogAccepts answers false for any level.
    MainLogAdd(u"nowhere", mlFatalError);
    EXPECT_FALSE(MainLogAccepts(mlFatalError));
    TLog Log(Name("M.log"), mlDebug, true);
    MainLog = &Log;
    EXPECT_TRUE(MainLogAccepts(mlDebug));
    // A log at mlDebug accepts Debug but not Confirmation, which is the only level below it.
    EXPECT_FALSE(MainLogAccepts(mlConfirmation));
    MainLogAdd(u"here", mlWarning);
    // The file object's own debug entries about the write stay out of the log being written.
    EXPECT_EQ(EntriesOf(ReadFile(Path("M.log"))), "I\tStarted Version 1.2.3\nW\there\n");
    // Adding through MainLogAdd leaves MainLog pointing at the same log.
    EXPECT_EQ(MainLog, &Log);
}

// The size of the existing log, whether an archive of its change day already exists, and whether
// opening must archive it.
struct RotationCase {
    std::string_view Name;
    size_t Size;
    bool ArchiveExists;
    bool Archived;
};

// 4194304 bytes is 4 × 1024 × 1024. A log of exactly that size stays in place, one byte more is
// archived, and an existing archive for the same day blocks archiving.
const RotationCase RotationCases[] = {
    {"at the threshold", 4194304, false, false},
    {"one byte above", 4194305, false, true},
    {"archive of that day exists", 4194305, true, false},
};

TEST_F(LogTest, LargeLogIsArchivedUnderItsChangeDate) {
    for (const RotationCase& Row : RotationCases) {
        SCOPED_TRACE(Row.Name);
        fs::remove(Path("Big.log"));
        fs::remove(Path("Big_2010-05-17.log"));
        // A valid start (Mark and header) padded with 'x' to the exact size of the row.
        std::string Big = Mark + Header;
        Big.resize(Row.Size, 'x');
        WriteFile(Path("Big.log"), Big);
        // The archive name is taken from the change day of the log, so that day is fixed here.
        SetChangeDay(Path("Big.log"), 2010, 5, 17);
        if (Row.ArchiveExists) {
            WriteFile(Path("Big_2010-05-17.log"), "old");
        }
        { TLog Log(Name("Big.log"), mlInformation, true); }
        const std::string Current = ReadFile(Path("Big.log"));
        if (Row.Archived) {
            // The archive holds the old content byte for byte, and the log starts again as a new
            // file.
            EXPECT_EQ(ReadFile(Path("Big_2010-05-17.log")), Big);
            EXPECT_EQ(Current.rfind(Mark + Header, 0), 0u);
            EXPECT_EQ(EntriesOf(Current), "I\tStarted Version 1.2.3\nI\tFinished\n");
        } else {
            // When nothing is archived, the old content stays at the front and the new entries are
            // appended after it.
            EXPECT_EQ(Current.substr(0, Big.size()), Big);
            // The search starts past the first header, so it finds only a header added by this
            // opening.
            EXPECT_EQ(Current.find(Header, Header.size()), std::string::npos);
            EXPECT_EQ(fs::exists(Path("Big_2010-05-17.log")), Row.ArchiveExists);
        }
    }
}

TEST_F(LogTest, UnopenableNameGetsAttemptNumbers) {
    // Directories cannot be opened as files, so the first two names fail.
    fs::create_directory(Path("X.log"));
    fs::create_directory(Path("X1.log"));
    {
        TLog Log(Name("X.log"), mlInformation, true);
        EXPECT_TRUE(Log.Opened());
        // Each failed attempt appends its number to the name before the extension. X.log fails,
        // attempt 1 gives X1.log, which fails, and attempt 2 gives X12.log.
        EXPECT_EQ(Log.FileName(), Name("X12.log"));
    }
    EXPECT_EQ(EntriesOf(ReadFile(Path("X12.log"))), "I\tStarted Version 1.2.3\nI\tFinished\n");
}

TEST_F(LogTest, LogStaysSilentAfterNineFailedNames) {
    std::string Inserted;
    // Builds the nine blocked names Y.log, Y1.log, Y12.log … Y12345678.log.
    for (int Attempt = 1; Attempt <= 9; ++Attempt) {
        fs::create_directory(Path("Y" + Inserted + ".log"));
        Inserted += static_cast<char>('0' + Attempt);
    }
    TLog Log(Name("Y.log"), mlInformation, true);
    // After nine failed names the log stays closed, and later Add and Flush calls write nothing.
    EXPECT_FALSE(Log.Opened());
    Log.Add(u"dropped", mlFatalError);
    Log.Flush();
    EXPECT_FALSE(fs::exists(Path("Y123456789.log")));
    // The folder holds only the nine directories: no tenth name was tried and no file was made.
    EXPECT_EQ(std::distance(fs::directory_iterator(FFolder), fs::directory_iterator()), 9);
}

// The content of a log at the old place and the content expected at the new place after the
// takeover.
struct OldLogCase {
    std::string_view Name;
    std::string Old;
    std::string New;
};

// In the older format a line "S\tVersion 1.0" turns into "Version 1.0\tI\tStarted": the text after
// the letter moves into the first column, S reads as Started, F as Finished, and any other letter
// stays as the message. A log already in the current format is moved unchanged, and one without
// Mark gets none added.
const OldLogCase OldLogCases[] = {
    {"older format", "S\tVersion 1.0\r\nX\tSomething\tmore\r\nF\t\r\nSF\r\n",
     Mark + Header +
         "Version 1.0\tI\tStarted\r\nSomething\tmore\tI\tX\r\n\tI\tFinished\r\n"
         "\tI\tStartedFinished\r\n"},
    {"current format", Mark + Header + "2010-05-17 09:04:05.120\tI\tFinished\r\n",
     Mark + Header + "2010-05-17 09:04:05.120\tI\tFinished\r\n"},
    {"current format without mark", Header, Header},
};

TEST_F(LogTest, OlderLogIsTakenOver) {
    for (const OldLogCase& Row : OldLogCases) {
        SCOPED_TRACE(Row.Name);
        fs::create_directories(Path("Log"));
        // Each row starts with no file at the new place, so the takeover writes it from scratch.
        fs::remove(Path("Log/Tallix.log"));
        WriteFile(Path("Tallix.log"), Row.Old);
        TakeOverOldLog(Name("Tallix.log"), Name("Log/Tallix.log"));
        // The old file is gone after the takeover.
        EXPECT_FALSE(fs::exists(Path("Tallix.log")));
        EXPECT_EQ(ReadFile(Path("Log/Tallix.log")), Row.New);
    }
}

TEST_F(LogTest, MissingOrEmptyOlderLogIsLeftAlone) {
    // A missing old log creates nothing at the new place.
    TakeOverOldLog(Name("Tallix.log"), Name("New.log"));
    EXPECT_FALSE(fs::exists(Path("New.log")));
    WriteFile(Path("Tallix.log"), "");
    TakeOverOldLog(Name("Tallix.log"), Name("New.log"));
    // An empty old log is neither moved nor deleted.
    EXPECT_TRUE(fs::exists(Path("Tallix.log")));
    EXPECT_FALSE(fs::exists(Path("New.log")));
}

// Whether entries are written directly, and whether the program's own file logger and retry
// question are installed.
struct FailedWriteCase {
    std::string_view Name;
    bool DirectWrite;
    bool ProgramCallbacks;
};

// The disk fills in the middle of an entry, then space comes back. Asking the program's
// retry question logs into this very log, which must not write into itself meanwhile.
const FailedWriteCase FailedWriteCases[] = {
    {"direct", true, false},
    {"flushed", false, false},
    {"direct, asking through the program", true, true},
};

TEST_F(LogTest, AnEntryIsWrittenWholeOrNotAtAll) {
    for (const FailedWriteCase& Row : FailedWriteCases) {
        SCOPED_TRACE(Row.Name);
        fs::remove(Path("F.log"));
        // With ProgramCallbacks, file errors are reported through FileReport, and the retry
        // question goes to MessageWindow, which answers Ignore as set in SetUp.
        SetFileCallbacks(Row.ProgramCallbacks ? TFileLogger(FileReport) : nullptr,
                         Row.ProgramCallbacks ? TFileRetry(FileRetryQuestion) : nullptr);
        {
            TLog Log(Name("F.log"), mlInformation, Row.DirectWrite);
            MainLog = &Log;
            // Writes out the Started entry first, so the size measured next includes it in both
            // write modes.
            Log.Flush();
            rlimit Saved{};
            getrlimit(RLIMIT_FSIZE, &Saved);
            rlimit Small = Saved;
            // Only ten more bytes fit, fewer than one entry needs, since its time stamp alone is
            // 23 characters. The write therefore fails partway through the entry.
            Small.rlim_cur = fs::file_size(Path("F.log")) + 10;
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending
            // the process.
            const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &Small);
            Log.Add(SampleTime, u"lost on the full disk", mlWarning);
            Log.Flush();
            // The limit and the old handler come back before the next entry, so "after" has room.
            setrlimit(RLIMIT_FSIZE, &Saved);
            std::signal(SIGXFSZ, OldHandler);
            Log.Add(SampleTime, u"after", mlError);
            Log.Flush();
            MainLog = nullptr;
        }
        const std::string Text = ReadFile(Path("F.log"));
        // The cut entry leaves no trace, while the entry after it and Finished arrive normally.
        EXPECT_EQ(EntriesOf(Text), "I\tStarted Version 1.2.3\nE\tafter\nI\tFinished\n");
        // "after" follows a full CRLF, so it starts a line of its own rather than continuing a
        // fragment.
        EXPECT_NE(Text.find("\r\n2010-05-17 09:04:05.120\tE\tafter\r\n"), std::string::npos);
    }
}

// A log that an earlier run left in the middle of a line goes on with a new line.
TEST_F(LogTest, ALogLeftInsideALineGoesOnWithANewLine) {
    // The file ends inside a line, with no CRLF.
    WriteFile(Path("Cut.log"), Mark + Header + "2026-12-16");
    {
        TLog Log(Name("Cut.log"), mlInformation, true);
        Log.Add(SampleTime, u"next", mlWarning);
    }
    const std::string Text = ReadFile(Path("Cut.log"));
    // 12 is the 10 characters of the cut line plus the CRLF that the log adds before its first new
    // entry.
    EXPECT_EQ(Text.substr(0, Mark.size() + Header.size() + 12), Mark + Header + "2026-12-16\r\n");
    // Everything after the completed line reads as normal entries.
    EXPECT_EQ(EntriesOf(Text.substr(Mark.size() + Header.size() + 12)),
              "I\tStarted Version 1.2.3\nW\tnext\nI\tFinished\n");
}

// A second program on the same log, whose standard input is a pipe that never ends, takes
// the next name at once instead of waiting for an answer.
TEST_F(LogTest, ASecondProgramOnTheLogTakesTheNextName) {
    // First keeps Two.log in use, so a second opening cannot take that name.
    TLog First(Name("Two.log"), mlInformation, true);
    int Input[2];
    // The parent keeps the write end open until the child has ended, so reading the child's input
    // never reaches end-of-file.
    ASSERT_EQ(pipe(Input), 0);
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        // If the child blocks after all, SIGALRM ends it after 10 seconds. WIFEXITED is then false
        // and the test fails instead of hanging.
        alarm(10);
        dup2(Input[0], STDIN_FILENO);
        close(Input[1]);
        // The child has no message window, but it has the program's file callbacks, so the
        // fixture's Ignore answer plays no part here.
        MessageWindow = nullptr;
        SetFileCallbacks(FileReport, FileRetryQuestion);
        bool Next = false;
        {
            // Second is destroyed at the end of this scope, which writes its Finished entry before
            // the child exits.
            TLog Second(Name("Two.log"), mlInformation, true);
            Next = Second.FileName() == Name("Two1.log");
        }
        // _exit skips atexit handlers and static destructors, so the child does not run the test
        // framework's shutdown a second time.
        _exit(Next ? 0 : 1);
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    close(Input[0]);
    close(Input[1]);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0);
    // Two1.log holds only the second opening's own entries.
    EXPECT_EQ(EntriesOf(ReadFile(Path("Two1.log"))), "I\tStarted Version 1.2.3\nI\tFinished\n");
}

} // namespace
