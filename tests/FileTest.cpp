// SPDX-License-Identifier: GPL-3.0-or-later
#include "uErrorText.h"
#include "uFile.h"
#include "uUnicode.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One report that reached the fixture's callbacks; Question is true only for entries recorded by
// the retry callback, so Questions() can count how often a file asked.
struct TShown {
    TMessageLevel Level;
    std::string Text;
    bool Question;
};

// Real files in a fresh folder. The files' callbacks record what they report (debug entries
// apart) and answer each retry question with the next of Answers, true for Retry.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer of a
        // non-const string; a null result means no folder was made and the test cannot go on.
        std::string Template = (fs::temp_directory_path() / "tallix-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        // The trailing slash lets Path() join a name straight onto Folder without a separator.
        Folder = Template + "/";
        SetFileCallbacks(
            [this](TMessageLevel Level, std::u16string_view Text) {
                // Debug entries go to their own list, so tests that count Shown are not disturbed
                // by the log of every operation.
                if (Level == mlDebug)
                    Debug.push_back(Utf16ToUtf8(Text));
                else
                    Shown.push_back({Level, Utf16ToUtf8(Text), false});
            },
            [this](std::u16string_view FileName, int Code) {
                // A retry question is recorded as an error whose text is the error code's text, a
                // colon and the file name, which is the form the tests compare against, such as
                // "Error Code 2 - No such file or directory: ...".
                Shown.push_back(
                    {mlError, Utf16ToUtf8(ErrorCodeToText(Code) + u": " + std::u16string(FileName)),
                     true});
                // With no answers left the question gets false, so a test that sets no Answers
                // gives up at the first question; Answers = {true} means one retry and then false.
                const bool Given = !Answers.empty() && Answers.front();
                if (!Answers.empty())
                    Answers.erase(Answers.begin());
                // The answer is taken from the front and removed, so consecutive questions use the
                // answers in order.
                return Given;
            });
    }
    // The callbacks capture this, so they are cleared before the fixture goes away and cannot be
    // called on a destroyed object.
    void TearDown() override {
        SetFileCallbacks(nullptr, nullptr);
        std::error_code Error;
        // One test takes rights away from the folder; restoring owner_all first lets remove_all
        // enter and delete it. Errors are ignored so cleanup never fails the test.
        fs::permissions(Folder, fs::perms::owner_all, Error);
        fs::remove_all(Folder, Error);
    }

    // Full path as UTF-8 for the standard library and shell commands.
    std::string Path(std::string_view Name) const { return Folder + std::string(Name); }
    // The same path as UTF-16, the form TFile::Open takes.
    std::u16string Name(std::string_view Name) const { return Utf8ToUtf16(Path(Name)); }

    void Put(std::string_view Name, std::string_view Bytes) const {
        // Writing with an explicit size keeps embedded zero bytes, which the byte tables of
        // charsets with NULs need.
        std::ofstream(Path(Name), std::ios::binary).write(Bytes.data(), Bytes.size());
    }
    std::string Get(std::string_view Name) const {
        std::ifstream In(Path(Name), std::ios::binary);
        // Reads every byte through the stream buffer, with no newline translation, so the result
        // can be compared byte for byte.
        return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    }
    // Counts only entries made by the retry callback, across everything recorded since the last
    // Shown.clear().
    int Questions() const {
        return static_cast<int>(
            std::count_if(Shown.begin(), Shown.end(), [](const TShown& S) { return S.Question; }));
    }
    // Returns an empty string when nothing was reported, so starts_with checks on it simply fail.
    std::string LastText() const { return Shown.empty() ? "" : Shown.back().Text; }
    // Used to prove that no copy such as ".~name" or any other file was left behind.
    std::vector<std::string> Listing() const {
        std::vector<std::string> Names;
        for (const auto& Entry : fs::directory_iterator(Folder))
            Names.push_back(Entry.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted before being compared
        // with a sorted vector.
        std::sort(Names.begin(), Names.end());
        return Names;
    }

    // Ends with "/"; set once in SetUp and removed in TearDown.
    std::string Folder;
    std::vector<TShown> Shown;
    std::vector<std::string> Debug;
    // Consumed from the front by the retry callback; each test sets it before the Open that is
    // expected to ask.
    std::vector<bool> Answers;
};

// Runs Action with writes beyond Bytes failing as on a full disk.
template <typename TAction>
auto WithFileSizeLimit(rlim_t Bytes, TAction Action) {
    // The current limits are saved so the exact previous soft and hard values come back after
    // Action.
    rlimit Saved{};
    getrlimit(RLIMIT_FSIZE, &Saved);
    rlimit Small = Saved;
    Small.rlim_cur = Bytes;
    // By default SIGXFSZ ends the process when a write passes the limit; ignoring it makes such a
    // write fail with an error instead, which is what a full disk looks like to the file code.
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, so it can be raised back again without privileges.
    setrlimit(RLIMIT_FSIZE, &Small);
    const auto Result = Action();
    // The limit is restored before the old handler, so no write can pass the limit while the
    // default action is active again.
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);
    return Result;
}

// Every line of the file as UTF-8, each followed by ";".
std::string ReadLines(TFile& File) {
    std::string Lines;
    std::u16string Line;
    while (File.Readln(Line))
        Lines += Utf16ToUtf8(Line) + ";";
    return Lines;
}

// Size is the number of bytes left after the mark, which is what TFile reports as its file size.
struct MarkCase {
    std::string_view Bytes;
    TFileCharset Charset;
    int64_t Size;
};

// Literals are split after a mark because a hex escape takes every following hex digit: written as
// one literal, the last escape would swallow "ab". Rows with zero bytes give the length
// explicitly, since a string_view made from a plain literal stops at the first NUL.
const MarkCase MarkCases[] = {
    {"\xEF\xBB\xBF"
     "ab",
     fcUTF8, 2},
    {"\xFE\xFF"
     "ab",
     fcUTF16BE, 2},
    {"\xFF\xFE"
     "ab",
     fcUTF16LE, 2},
    {std::string_view("\x00\x00\xFE\xFF"
                      "ab",
                      6),
     fcUTF32BE, 2},
    // The longest matching mark wins: UTF-32LE starts like UTF-16LE.
    {std::string_view("\xFF\xFE\x00\x00"
                      "ab",
                      6),
     fcUTF32LE, 2},
    {"+/v8ab", fcUTF7a, 2},
    {"+/v9ab", fcUTF7b, 2},
    {"+/v+ab", fcUTF7c, 2},
    {"+/v/ab", fcUTF7d, 2},
    {"\xF7\x64\x4C"
     "ab",
     fcUTF1, 2},
    {"\xDD\x73\x66\x73"
     "ab",
     fcUTFEBCDIC, 2},
    {"\x0E\xFE\xFF"
     "ab",
     fcSCSU, 2},
    {"\xFB\xEE\x28"
     "ab",
     fcBOCU1, 2},
    {"\xFB\xEE\x28\xFF"
     "ab",
     fcBOCU1b, 2},
    {"\x84\x31\x95\x33"
     "ab",
     fcGB18030, 2},
    {"\xFF\xFE", fcUTF16LE, 0},
    // Truncated marks are data of the default charset.
    {"\xEF\xBB", fcAnsi, 2},
    {std::string_view("\x00\x00\xFE", 3), fcAnsi, 3},
    {"+/v", fcAnsi, 3},
    {"\xFE", fcAnsi, 1},
    {"", fcAnsi, 0},
};

// Files with a mark of a charset that is not read are refused at once, not line by line.
TEST_F(FileTest, DetectsEveryByteOrderMarkAndOpensOnlyTextCharsets) {
    // Each row checks both the bare detector and a real Open of the same bytes.
    for (const MarkCase& Row : MarkCases) {
        SCOPED_TRACE(::testing::PrintToString(Row.Bytes));
        // Starts at -1 so that a call that leaves it unset makes the size check fail: for the
        // empty row, 0 - (-1) gives 1, not 0.
        int32_t MarkLength = -1;
        EXPECT_EQ(DetectCharset(Row.Bytes, fcAnsi, MarkLength), Row.Charset);
        // Bytes minus mark is the data size, for example 5 bytes with a 3-byte UTF-8 mark leave 2.
        EXPECT_EQ(static_cast<int64_t>(Row.Bytes.size()) - MarkLength, Row.Size);
        Put("marked", Row.Bytes);
        // Cleared per row, so exactly one message is expected from each refused Open and none from
        // each accepted one.
        Shown.clear();
        TFile File;
        if (!IsTextCharset(Row.Charset)) {
            // A refused file must not count as opened, so Opened() is checked as well as the
            // result.
            EXPECT_FALSE(File.Open(Name("marked"), fmReadOnly));
            EXPECT_FALSE(File.Opened());
            ASSERT_EQ(Shown.size(), 1u);
            EXPECT_EQ(Shown[0].Text, "Unsupported charset in file '" + Path("marked") + "'");
            continue;
        }
        ASSERT_TRUE(File.Open(Name("marked"), fmReadOnly));
        EXPECT_EQ(File.Charset(), Row.Charset);
        EXPECT_EQ(File.FileSize(), Row.Size);
        EXPECT_EQ(File.FilePos(), 0);
        // Eof is true at once only when nothing follows the mark, as in the row with a mark alone.
        EXPECT_EQ(File.Eof(), Row.Size == 0);
        EXPECT_TRUE(File.Close());
        EXPECT_TRUE(Shown.empty());
    }
}

// Lines is the expected UTF-8 text with each line followed by ";", the form ReadLines builds.
struct LinesCase {
    std::string_view Bytes;
    std::string_view Lines;
};

// Per these rows a carriage return directly before more text is dropped, not taken as a line end,
// while a final one alone ends the last line; an empty file and a mark alone both give no lines at
// all.
const LinesCase LinesCases[] = {
    {"\xEF\xBB\xBF"
     "a\r\nb",
     "a;b;"},
    {"a\r\nb\r\n", "a;b;"},
    {"a\rb\n", "ab;"},
    {"a\r", "a;"},
    {"\n\n", ";;"},
    {"", ""},
    {"\xEF\xBB\xBF", ""},
    {"\xEF\xBB\xBF"
     "a\xFF"
     "b\xC3\n\xE2\x82\xAC",
     "a\xEF\xBF\xBD"
     "b\xEF\xBF\xBD;\xE2\x82\xAC;"},
    {"\x80\xE9\x81", "\xE2\x82\xAC\xC3\xA9\xC2\x81;"},
    {std::string_view("\xFF\xFE"
                      "a\0\r\0\n\0b\0",
                      10),
     "a;b;"},
    // Only whole code units end a line: 0D 01 is the letter U+010D.
    {std::string_view("\xFF\xFE\x0D\x01\n\0", 6), "\xC4\x8D;"},
    {std::string_view("\xFF\xFE"
                      "a\0b",
                      5),
     "a;"},
    {std::string_view("\xFF\xFE"
                      "\x3D\xD8\x00\xDE",
                      6),
     "\xF0\x9F\x98\x80;"},
};

TEST_F(FileTest, ReadsLinesInEachCharset) {
    for (const LinesCase& Row : LinesCases) {
        SCOPED_TRACE(::testing::PrintToString(Row.Bytes));
        Put("lines", Row.Bytes);
        TFile File;
        ASSERT_TRUE(File.Open(Name("lines"), fmReadOnly));
        EXPECT_EQ(ReadLines(File), Row.Lines);
        // The line starts non-empty to show that a Readln past the end clears it as well as
        // returning false.
        std::u16string Line = u"x";
        EXPECT_FALSE(File.Readln(Line));
        EXPECT_TRUE(Line.empty());
        File.Close();
    }
    EXPECT_TRUE(Shown.empty());
}

// Lines holds ANSI bytes, each line followed by ";".
struct ByteLinesCase {
    std::string_view Bytes;
    std::string_view Lines;
};

// Characters without an ANSI byte come back as "?", as the third character of the first and third
// rows shows.
const ByteLinesCase ByteLinesCases[] = {
    {"\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\xC4\x8D\r\nx", "\xE9\x80?;x;"},
    {"\xE9\r\n", "\xE9;"},
    {std::string_view("\xFF\xFE\xE9\0\xAC\x20\x0D\x01\r\0\n\0x\0", 14), "\xE9\x80?;x;"},
};

// The byte-string form gives ANSI for every charset that the text form reads.
TEST_F(FileTest, ByteStringLinesAreAnsi) {
    for (const ByteLinesCase& Row : ByteLinesCases) {
        SCOPED_TRACE(::testing::PrintToString(Row.Bytes));
        Put("bytes", Row.Bytes);
        TFile File;
        ASSERT_TRUE(File.Open(Name("bytes"), fmReadOnly));
        std::string Lines;
        std::string Line;
        while (File.Readln(Line))
            Lines += Line + ";";
        EXPECT_EQ(Lines, Row.Lines);
        File.Close();
    }
    EXPECT_TRUE(Shown.empty());

    Put("raw", "\xE9\r\n");
    TFile File;
    ASSERT_TRUE(File.Open(Name("raw"), fmReadOnly));
    std::string Line;
    // The raw form hands back the bytes of the line unchanged, here a single byte that is not
    // valid UTF-8.
    EXPECT_TRUE(File.ReadlnNoConversion(Line));
    EXPECT_EQ(Line, "\xE9");
    File.Close();
}

// Files of other programs in charsets that are recognised but not read: every mode that
// reads them or adds to them refuses them at Open with one message and leaves them alone.
TEST_F(FileTest, UnreadableCharsetsAreRefusedAtOpen) {
    // The doubled backslashes reach the shell as \n, which printf turns into line feeds.
    const std::string Text = "a\\nb\\n";
    const struct {
        std::string_view Charset;
        std::string Command;
    } Rows[] = {
        {"UTF-16BE", "{ printf '\\376\\377'; printf '" + Text + "' | iconv -t UTF-16BE; }"},
        {"UTF-32LE", "{ printf '\\377\\376\\0\\0'; printf '" + Text + "' | iconv -t UTF-32LE; }"},
        {"UTF-32BE", "{ printf '\\0\\0\\376\\377'; printf '" + Text + "' | iconv -t UTF-32BE; }"},
        {"UTF-7", "printf '+/v8" + Text + "'"},
    };
    for (const auto& Row : Rows) {
        SCOPED_TRACE(Row.Charset);
        // The path is quoted for the shell; a non-zero status means printf or iconv failed and the
        // row cannot be tested.
        ASSERT_EQ(std::system((Row.Command + " > '" + Path("other") + "'").c_str()), 0);
        // Kept to prove that no refused Open changed a single byte.
        const std::string Before = Get("other");
        // Every mode that reads the file or adds to it is tried; fmRewrite is absent because it
        // does not read what is there.
        for (const TFileMode Mode : {fmReadOnly, fmReadAndWrite, fmAppend}) {
            Shown.clear();
            TFile File;
            EXPECT_FALSE(File.Open(Name("other"), Mode));
            std::u16string Line;
            // Reading and writing on a refused file fail without a further message, so Shown still
            // holds only the refusal.
            EXPECT_FALSE(File.Readln(Line));
            EXPECT_FALSE(File.Writeln(u"x"));
            ASSERT_EQ(Shown.size(), 1u);
            EXPECT_EQ(Shown[0].Text, "Unsupported charset in file '" + Path("other") + "'");
        }
        EXPECT_EQ(Get("other"), Before);
        // No copy of a protected mode is left in the folder after the refusal.
        EXPECT_EQ(Listing(), std::vector<std::string>{"other"});
    }
}

struct WriteCase {
    TFileCharset Charset;
    std::u16string_view Text;
    std::string_view Bytes;
};

// An empty Write before each Writeln checks that writing nothing changes nothing; the UTF-8 rows
// show that a new UTF-8 file gets its mark, even when its only line is empty.
const WriteCase WriteCases[] = {
    {fcUTF8, u"a\u010D",
     "\xEF\xBB\xBF"
     "a\xC4\x8D\r\n"},
    {fcAnsi, u"\u20AC\u00E9\u010D\U0001F600", "\x80\xE9??\r\n"},
    {fcUTF16LE, u"a\u010D",
     std::string_view("\xFF\xFE"
                      "a\0\x0D\x01\r\0\n\0",
                      10)},
    {fcUTF8, u"", "\xEF\xBB\xBF\r\n"},
};

// Each row opens with fmRewrite, so the file is replaced each time and holds only that row's
// bytes.
TEST_F(FileTest, WritesLinesInEachCharset) {
    for (const WriteCase& Row : WriteCases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Text));
        TFile File;
        File.SetCharset(Row.Charset);
        ASSERT_TRUE(File.Open(Name("written"), fmRewrite));
        EXPECT_TRUE(File.Write(u""));
        EXPECT_TRUE(File.Writeln(Row.Text));
        EXPECT_TRUE(File.Close());
        EXPECT_EQ(Get("written"), Row.Bytes);
    }
    EXPECT_TRUE(Shown.empty());
}

TEST_F(FileTest, WritesByteStringsFromAnsi) {
    // One ANSI byte, converted into each target charset.
    const std::pair<TFileCharset, std::string_view> Rows[] = {
        {fcAnsi, "\xE9\r\n"},
        {fcUTF8, "\xEF\xBB\xBF\xC3\xA9\r\n"},
        {fcUTF16LE, std::string_view("\xFF\xFE\xE9\0\r\0\n\0", 8)},
    };
    for (const auto& [Charset, Bytes] : Rows) {
        TFile File;
        File.SetCharset(Charset);
        ASSERT_TRUE(File.Open(Name("bytes"), fmRewrite));
        EXPECT_TRUE(File.Writeln(std::string_view("\xE9")));
        File.Close();
        EXPECT_EQ(Get("bytes"), Bytes);
    }
}

// A protected rewrite replaces its target only when every conversion and every write
// succeeded: in any charset, chosen before or after Open, and not on a full disk.
TEST_F(FileTest, ProtectedRewriteKeepsTheTargetWhenAnyWriteFails) {
    // Every value from fcAnsi to fcGB18030 is tried, with and without a full disk at Close, and
    // with the charset chosen before or after Open.
    for (int Charset = fcAnsi; Charset <= fcGB18030; ++Charset) {
        for (const bool DiskFull : {false, true}) {
            for (const bool SetAfterOpen : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << "charset " << Charset << (DiskFull ? " full" : "")
                             << (SetAfterOpen ? " set after open" : ""));
                const auto Wanted = static_cast<TFileCharset>(Charset);
                const bool Text = IsTextCharset(Wanted);
                // The charset that fails to convert is chosen only after Open.
                if (SetAfterOpen && Text)
                    continue;
                Put("target", "old");
                Shown.clear();
                TFile File;
                // When the charset is to be set after Open, the file first opens as UTF-8, which
                // always succeeds.
                File.SetCharset(SetAfterOpen ? fcUTF8 : Wanted);
                const bool Opened = File.Open(Name("target"), fmRewrite);
                File.SetCharset(Wanted);
                // Three writes: a line, 200000 characters with no line end and a byte-string line,
                // so the read back joins the x's and the last character into one line.
                const bool Written = File.Writeln(u"new \u20AC") &&
                                     File.Write(std::u16string(200000, u'x')) &&
                                     File.Writeln(std::string_view("\xE9"));
                const bool Closed =
                    DiskFull ? WithFileSizeLimit(1000, [&] { return File.Close(); }) : File.Close();
                // Open succeeds for text charsets, and for the others only when opened as UTF-8
                // first; Writeln then fails once the unreadable charset is in place.
                EXPECT_EQ(Opened, Text || SetAfterOpen);
                EXPECT_EQ(Written, Text);
                EXPECT_EQ(Closed, Text && !DiskFull);
                if (Closed) {
                    TFile Back;
                    ASSERT_TRUE(Back.Open(Name("target"), fmReadOnly));
                    EXPECT_EQ(ReadLines(Back),
                              "new \xE2\x82\xAC;" + std::string(200000, 'x') + "\xC3\xA9;");
                    Back.Close();
                } else {
                    // Every failure must leave the old content in place, byte for byte.
                    EXPECT_EQ(Get("target"), "old");
                }
                // Neither success nor failure leaves the temporary copy behind.
                EXPECT_EQ(Listing(), std::vector<std::string>{"target"});
                // The charset is refused once, not line by line; the full disk asks.
                const auto Unsupported =
                    std::count_if(Shown.begin(), Shown.end(), [](const TShown& S) {
                        return S.Text.starts_with("Unsupported charset in file");
                    });
                EXPECT_EQ(Unsupported, Text ? 0 : 1);
                // The full disk asks one retry question; with no Answers set it is answered false
                // and Close fails.
                EXPECT_EQ(Questions(), Text && DiskFull ? 1 : 0);
            }
        }
    }
}

// Exists false removes the file so Open must create it; Before is the content put there first,
// After the whole file after one Writeln.
struct AppendCase {
    std::string_view Name;
    bool Exists;
    std::string_view Before;
    std::string_view After;
};

// What is appended is written in the charset of the file: that of its mark, the default
// charset without one; the chosen charset's mark begins a new file.
const AppendCase AppendCases[] = {
    {"new file", false, "", "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\r\n"},
    {"empty file", true, "", "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\r\n"},
    {"only a mark", true, "\xEF\xBB\xBF", "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\r\n"},
    {"UTF-8", true, "\xEF\xBB\xBFone\r\n", "\xEF\xBB\xBFone\r\n\xC3\xA9\xE2\x82\xAC\r\n"},
    {"ANSI", true, "caf\xE9\r\n", "caf\xE9\r\n\xE9\x80\r\n"},
    {"UTF-16LE", true, std::string_view("\xFF\xFEo\0\r\0\n\0", 8),
     std::string_view("\xFF\xFEo\0\r\0\n\0\xE9\0\xAC\x20\r\0\n\0", 16)},
};

TEST_F(FileTest, AppendWritesInTheCharsetOfTheFile) {
    for (const AppendCase& Row : AppendCases) {
        SCOPED_TRACE(Row.Name);
        std::error_code Error;
        fs::remove(Path("log"), Error);
        if (Row.Exists)
            Put("log", Row.Before);
        TFile File;
        ASSERT_TRUE(File.Open(Name("log"), fmAppend));
        // An append opens positioned at the end, so FilePos equals FileSize from the start.
        EXPECT_EQ(File.FilePos(), File.FileSize());
        EXPECT_TRUE(File.Writeln(u"\u00E9\u20AC"));
        EXPECT_TRUE(File.Close());
        EXPECT_EQ(Get("log"), Row.After);
    }
    EXPECT_TRUE(Shown.empty());
}

// By default a rewrite goes through a copy, so the warning names ".~twice", not the target.
TEST_F(FileTest, ClosingTwiceWarns) {
    TFile File;
    ASSERT_TRUE(File.Open(Name("twice"), fmRewrite));
    EXPECT_TRUE(File.Close());
    EXPECT_FALSE(File.Close());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Level, mlWarning);
    // The second Close returns false and adds just this warning, with no retry question.
    EXPECT_EQ(Shown[0].Text, "Cannot again close file '" + Path(".~twice") + "'.");
}

TEST_F(FileTest, ReopeningClosesTheFirstFileNormally) {
    TFile File;
    ASSERT_TRUE(File.Open(Name("first"), fmRewrite));
    File.Writeln(u"1");
    // Opening again while open closes the first file; the first file's content shows that its line
    // was committed.
    ASSERT_TRUE(File.Open(Name("second"), fmRewrite));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, "Forcing close file '" + Path("second") + "'.");
    EXPECT_EQ(Get("first"), "\xEF\xBB\xBF"
                            "1\r\n");
    File.Close();
}

TEST_F(FileTest, ProtectedRewriteNeverLosesTheTarget) {
    Put("target", "old");
    {
        TFile File;
        ASSERT_TRUE(File.Open(Name("target"), fmRewrite));
        // The copy sits in the target's own folder, named by the prefix ".~" before the target's
        // name.
        EXPECT_EQ(File.TempFileName(), Name(".~target"));
        File.Writeln(u"new");
        // While the copy is open the target still holds its old content.
        EXPECT_EQ(Get("target"), "old");
    }
    // Destroying the open object closes it forced: the target keeps its content.
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, "Forcing close of file '" + Path(".~target") + "'.");
    EXPECT_EQ(Get("target"), "old");

    // The copy left behind is stale and gives way to the next rewrite.
    TFile File;
    // A new rewrite of the same target succeeds although a copy was left by the forced close.
    ASSERT_TRUE(File.Open(Name("target"), fmRewrite));
    File.Writeln(u"new");
    EXPECT_TRUE(File.Close());
    EXPECT_EQ(Get("target"), "\xEF\xBB\xBFnew\r\n");
    EXPECT_EQ(Listing(), std::vector<std::string>{"target"});
}

TEST_F(FileTest, ProtectedReadAndWriteStartsFromTheTarget) {
    Put("rw", "\xEF\xBB\xBF"
              "abc\r\n");
    // Unusual permissions, checked at the end, show that committing the copy keeps the target's
    // permissions.
    fs::permissions(Path("rw"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    TFile File;
    ASSERT_TRUE(File.Open(Name("rw"), fmReadAndWrite));
    // fmReadAndWrite reads the existing mark, so the file stays UTF-8.
    EXPECT_EQ(File.Charset(), fcUTF8);
    std::u16string Line;
    EXPECT_TRUE(File.Readln(Line));
    EXPECT_EQ(Line, u"abc");
    // Written after the first line is read, so the new line comes after the old one.
    File.Writeln(u"def");
    EXPECT_TRUE(File.Close());
    EXPECT_EQ(Get("rw"), "\xEF\xBB\xBF"
                         "abc\r\ndef\r\n");
    EXPECT_EQ(fs::status(Path("rw")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileTest, ProtectedRewriteWhoseFolderIsGoneReportsThePath) {
    fs::create_directory(Path("dir"));
    Put("dir/target", "old");
    TFile File;
    ASSERT_TRUE(File.Open(Name("dir/target"), fmRewrite));
    File.Writeln(u"new");
    // The folder is moved while the copy is open, so the target cannot be reached by its original
    // path at Close.
    fs::rename(Path("dir"), Path("moved"));
    EXPECT_FALSE(File.Close());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Level, mlError);
    // The error names the target path as given at Open, not the copy.
    EXPECT_EQ(Shown[0].Text, "Error Code 2 - No such file or directory: " + Path("dir/target"));
    EXPECT_EQ(Get("moved/target"), "old");
    // No copy remains in the moved folder, and the old folder was not made again.
    EXPECT_FALSE(fs::exists(Path("moved/.~target")));
    EXPECT_FALSE(fs::exists(Path("dir")));
}

TEST_F(FileTest, ProtectedRewriteNeverFollowsAPlantedLink) {
    Put("victim", "keep");
    Put("target", "old");
    // A link already sitting at the copy's name must not be written through.
    fs::create_symlink(Path("victim"), Path(".~target"));
    TFile File;
    ASSERT_TRUE(File.Open(Name("target"), fmRewrite));
    File.Writeln(u"new");
    EXPECT_TRUE(File.Close());
    EXPECT_EQ(Get("victim"), "keep");
    EXPECT_EQ(Get("target"), "\xEF\xBB\xBFnew\r\n");
    // The target ends as a regular file, not the planted link renamed over it.
    EXPECT_FALSE(fs::is_symlink(Path("target")));
}

TEST_F(FileTest, ProtectedRewriteThroughALinkUpdatesTheLinkedFile) {
    Put("real", "old");
    fs::create_symlink(Path("real"), Path("link"));
    TFile File;
    ASSERT_TRUE(File.Open(Name("link"), fmRewrite));
    File.Writeln(u"new");
    EXPECT_TRUE(File.Close());
    // The link stays a link; the file it points to gets the new content.
    EXPECT_TRUE(fs::is_symlink(Path("link")));
    EXPECT_EQ(Get("real"), "\xEF\xBB\xBFnew\r\n");
}

TEST_F(FileTest, DeleteAfterClose) {
    Put("plain", "x");
    TFile File;
    File.SetDeleteAfterClose(true);
    // Unprotected, so the file opened is the one deleted at Close.
    File.SetProtection(false);
    ASSERT_TRUE(File.Open(Name("plain"), fmReadOnly));
    EXPECT_TRUE(File.Close());
    EXPECT_FALSE(fs::exists(Path("plain")));

    // A protected rewrite that is deleted never reaches its target.
    Put("target", "old");
    // Delete-after-close stays set from the first open, so it also applies to this rewrite.
    File.SetProtection(true);
    ASSERT_TRUE(File.Open(Name("target"), fmRewrite));
    File.Writeln(u"new");
    EXPECT_TRUE(File.Close());
    // The deleted file is the copy: the target keeps "old" and no copy remains.
    EXPECT_EQ(Listing(), std::vector<std::string>{"target"});
    EXPECT_EQ(Get("target"), "old");
}

TEST_F(FileTest, WritersExcludeWritersButNotReaders) {
    Put("shared", "abc");
    TFile Writer;
    Writer.SetProtection(false);
    // An open writer must not keep a reader out, so the Reader's Open below succeeds without any
    // message.
    ASSERT_TRUE(Writer.Open(Name("shared"), fmAppend));
    TFile Reader;
    EXPECT_TRUE(Reader.Open(Name("shared"), fmReadOnly));
    EXPECT_TRUE(Shown.empty());

    TFile Second;
    Second.SetProtection(false);
    // The first question is answered Retry and the second, with Answers empty, gives up, hence two
    // questions.
    Answers = {true};
    EXPECT_FALSE(Second.Open(Name("shared"), fmReadAndWrite));
    EXPECT_EQ(Questions(), 2);
    EXPECT_EQ(LastText(), "Error Code 16 - Device or resource busy: " + Path("shared"));

    // Protected writers of one target are refused through their copy.
    TFile First;
    // A protected writer; the next rewrite of the same target clashes on the copy and asks once,
    // answered false.
    ASSERT_TRUE(First.Open(Name("target"), fmRewrite));
    TFile Other;
    EXPECT_FALSE(Other.Open(Name("target"), fmRewrite));
    EXPECT_EQ(Questions(), 3);
    First.Writeln(u"1");
    EXPECT_TRUE(First.Close());
    EXPECT_EQ(Get("target"), "\xEF\xBB\xBF"
                             "1\r\n");
    Writer.Close();
    // Once the writer has closed, the same object can open the file it could not open before.
    EXPECT_TRUE(Second.Open(Name("shared"), fmReadAndWrite));
    Second.Close();
    Reader.Close();
}

// A missing file may appear, so it gets the retry question; a folder, a pipe or a device
// where a file belongs is refused at once with what it is, and never waited for.
TEST_F(FileTest, OnlyRegularFilesAreOpened) {
    fs::create_directory(Path("dir"));
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    // This local Folder hides the fixture's member, but Path() still uses the member.
    const std::string Folder = "Error Code 21 - Is a directory: " + Path("dir");
    const std::string Pipe = "Not a regular file but a named pipe: " + Path("fifo");
    const std::string Device = "Not a regular file but a device: ";
    const struct {
        std::string Name;
        TFileMode Mode;
        bool Protection;
        std::string Report;
        bool Question;
    } Rows[] = {
        {Path("dir"), fmReadOnly, false, Folder, false},
        {Path("dir"), fmRewrite, false, Folder, false},
        {Path("dir"), fmRewrite, true, Folder, false},
        {Path("dir/"), fmReadAndWrite, true, Folder, false},
        {Path("fifo"), fmReadOnly, false, Pipe, false},
        {Path("fifo"), fmAppend, false, Pipe, false},
        {Path("fifo"), fmRewrite, false, Pipe, false},
        {Path("fifo"), fmRewrite, true, Pipe, false},
        {Path("fifo"), fmReadAndWrite, true, Pipe, false},
        {"/dev/zero", fmReadOnly, false, Device + "/dev/zero", false},
        {"/dev/null", fmAppend, false, Device + "/dev/null", false},
        {Path("missing"), fmReadOnly, false,
         "Error Code 2 - No such file or directory: " + Path("missing"), true},
        {Path("no/such"), fmRewrite, true,
         "Error Code 2 - No such file or directory: " + Path("no/.~such"), true},
    };
    for (const auto& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        Shown.clear();
        TFile File;
        File.SetProtection(Row.Protection);
        // Each row must fail, report once, and ask a question only for the missing file.
        EXPECT_FALSE(File.Open(Utf8ToUtf16(Row.Name), Row.Mode));
        EXPECT_FALSE(File.Opened());
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(Shown[0].Text, Row.Report);
        EXPECT_EQ(Shown[0].Question, Row.Question);
        std::string Line;
        EXPECT_FALSE(File.Readln(Line));
    }
    // No failed Open created anything in the folder.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"dir", "fifo"}));
}

TEST_F(FileTest, AFileWithoutReadPermissionIsRefused) {
    Put("secret", "x");
    fs::permissions(Path("secret"), fs::perms::none);
    // The temporary folder allows only its owner; others_exec lets the unprivileged child reach
    // the file inside.
    fs::permissions(Folder, fs::perms::owner_all | fs::perms::others_exec);
    // Root reads everything, so the attempt is made as an ordinary user in a child process.
    const bool AsRoot = geteuid() == 0;
    // As an ordinary user the test runs in this process; only root forks and drops its rights.
    const pid_t Child = AsRoot ? fork() : 0;
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        // The group is dropped before the user, since after setuid the process would no longer
        // have the right to change its group.
        if (AsRoot && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        TFile File;
        const bool Opened = File.Open(Name("secret"), fmReadOnly);
        const bool Denied =
            Questions() == 1 && LastText().starts_with("Error Code 13 - Permission denied");
        if (AsRoot)
            _exit(Opened ? 1 : Denied ? 0 : 2);
        EXPECT_FALSE(Opened);
        EXPECT_TRUE(Denied);
        return;
    }
    // The parent only checks the child's exit code; the child's reports never reach the parent's
    // Shown.
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0);
}

TEST_F(FileTest, BlockOperationsWarnAboutShortTransfers) {
    Put("ten", "0123456789");
    const TFileCounters Before = FileCounters();
    TFile File;
    File.SetProtection(false);
    ASSERT_TRUE(File.Open(Name("ten"), fmReadOnly));
    char Buf[16] = {};
    // Reading 3 bytes from position 4 leaves the position at 7.
    ASSERT_TRUE(File.Seek(4));
    EXPECT_TRUE(File.BlockRead(Buf, 3));
    EXPECT_EQ(std::string(Buf, 3), "456");
    EXPECT_EQ(File.FilePos(), 7);
    EXPECT_TRUE(Shown.empty());
    File.SeekBegin();
    // Asking for 16 of 10 bytes reads the 10, moves to the end, warns and returns false.
    EXPECT_FALSE(File.BlockRead(Buf, 16));
    EXPECT_EQ(File.FilePos(), 10);
    EXPECT_TRUE(File.Eof());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Level, mlWarning);
    EXPECT_EQ(Shown[0].Text, "Reading only 10 bytes/16 bytes from " + Path("ten"));
    const TFileCounters After = FileCounters();
    // The charset detection reads four bytes too.
    EXPECT_EQ(After.ReadCalls - Before.ReadCalls, 3u);
    EXPECT_EQ(After.ReadBytes - Before.ReadBytes, 4u + 3u + 10u);

    // A negative position is refused and the position stays at the end.
    EXPECT_FALSE(File.Seek(-1));
    EXPECT_EQ(File.FilePos(), 10);
    // Writing to a file opened for reading is a platform error.
    EXPECT_FALSE(File.BlockWrite("x", 1));
    // The platform error is asked as a retry question; with no Answers it is answered false.
    EXPECT_EQ(Questions(), 1);
    File.Close();
}

TEST_F(FileTest, FillWriteWritesZerosInPieces) {
    TFile File;
    File.SetProtection(false);
    File.SetCharset(fcAnsi);
    ASSERT_TRUE(File.Open(Name("zeros"), fmRewrite));
    const TFileCounters Before = FileCounters();
    EXPECT_TRUE(File.FillWrite(200000));
    const TFileCounters After = FileCounters();
    // The 200000 zero bytes go out in two write calls, not in one and not byte by byte.
    EXPECT_EQ(After.WriteCalls - Before.WriteCalls, 2u);
    EXPECT_EQ(After.WriteBytes - Before.WriteBytes, 200000u);
    // FileSize counts what was written even before Close.
    EXPECT_EQ(File.FileSize(), 200000);
    File.Close();
    EXPECT_EQ(Get("zeros"), std::string(200000, '\0'));
}

TEST_F(FileTest, PositionsBeyond32Bits) {
    // 4 GiB plus 16 bytes, beyond any position that fits in 32 bits.
    constexpr int64_t Size = (int64_t{4} << 30) + 16;
    Put("sparse", "");
    // resize_file makes the file this large without writing the bytes.
    fs::resize_file(Path("sparse"), Size);
    TFile File;
    File.SetProtection(false);
    ASSERT_TRUE(File.Open(Name("sparse"), fmReadAndWrite));
    EXPECT_EQ(File.FileSize(), Size);
    ASSERT_TRUE(File.Seek(Size - 8));
    EXPECT_TRUE(File.BlockWrite("abcd", 4));
    // "ef" and a two-byte line end fill the last four bytes after "abcd", so the size stays Size.
    EXPECT_TRUE(File.Writeln(u"ef"));
    EXPECT_EQ(File.FileSize(), Size);
    ASSERT_TRUE(File.Seek(Size - 10));
    std::string Line;
    EXPECT_TRUE(File.Readln(Line));
    // Traced from Size - 10: two untouched zero bytes, "abcd", then "ef" up to the line end.
    EXPECT_EQ(Line, std::string("\0\0abcdef", 8));
    EXPECT_TRUE(File.Eof());
    ASSERT_TRUE(File.Seek(Size + 4));
    // Truncate sets the end at the current position, here 4 bytes past the old end, so the file
    // grows.
    EXPECT_TRUE(File.Truncate());
    EXPECT_TRUE(File.Close());
    EXPECT_EQ(fs::file_size(Path("sparse")), static_cast<uintmax_t>(Size + 4));
    EXPECT_TRUE(Shown.empty());
}

// Lines of every length around the 128 KiB window written and read back.
TEST_F(FileTest, LinesCrossTheTextWindow) {
    // A fixed seed gives the same lines on every run.
    std::mt19937 Random(7);
    std::vector<std::u16string> Lines;
    for (int I = 0; I < 300; ++I) {
        // Every 50th line has 140000 characters, longer than the window; the others are random
        // lengths below 3000, zero included.
        const std::size_t Length = I % 50 == 0 ? 140000 : Random() % 3000;
        Lines.emplace_back(Length, static_cast<char16_t>(u'a' + I % 26));
        if (Length > 0)
            Lines.back()[Length / 2] = u'\u010D';
    }
    for (TFileCharset Charset : {fcUTF8, fcUTF16LE, fcAnsi}) {
        SCOPED_TRACE(Charset);
        TFile File;
        File.SetCharset(Charset);
        // The same object writes and then reads the file back, in each charset in turn.
        ASSERT_TRUE(File.Open(Name("long"), fmRewrite, SequentialScan));
        for (const std::u16string& Line : Lines)
            ASSERT_TRUE(File.Writeln(Line));
        EXPECT_TRUE(File.Close());
        ASSERT_TRUE(File.Open(Name("long"), fmReadOnly, SequentialScan));
        std::u16string Line;
        for (const std::u16string& Expected : Lines) {
            ASSERT_TRUE(File.Readln(Line));
            std::u16string Wanted = Expected;
            if (Charset == fcAnsi && !Wanted.empty())
                Wanted[Wanted.size() / 2] = u'?';
            ASSERT_EQ(Line, Wanted);
        }
        // After the last line nothing more is read.
        EXPECT_FALSE(File.Readln(Line));
        File.Close();
    }
}

// Text writes at random places of an existing file match the same writes on a copy in memory.
TEST_F(FileTest, TextWritesAtAnyPositionReachTheFile) {
    // The file and a copy in memory get the same writes; the file must match the copy after each
    // step.
    std::string Model(400000, '.');
    Put("model", Model);
    TFile File;
    File.SetProtection(false);
    ASSERT_TRUE(File.Open(Name("model"), fmReadAndWrite));
    std::mt19937 Random(11);
    for (int I = 0; I < 200; ++I) {
        // Positions reach past the 400000-byte end, so some writes grow the file and leave a gap
        // of zero bytes, which the model fills with '\0'.
        const std::size_t Pos = Random() % 450000;
        const std::string Piece(Random() % 20000, static_cast<char>('A' + I % 26));
        ASSERT_TRUE(File.Seek(static_cast<int64_t>(Pos)));
        ASSERT_TRUE(File.WriteNoConversion(Piece));
        if (Model.size() < Pos + Piece.size())
            Model.resize(Pos + Piece.size(), '\0');
        Model.replace(Pos, Piece.size(), Piece);
        // Every 7th step a block write follows at the current position, just after the piece,
        // mixing block writes with buffered text writes.
        if (I % 7 == 0) {
            const std::string Block = "block";
            File.BlockWrite(Block.data(), 5);
            Model.resize(std::max(Model.size(), Pos + Piece.size() + 5), '\0');
            Model.replace(Pos + Piece.size(), 5, Block);
        }
        ASSERT_EQ(File.FileSize(), static_cast<int64_t>(Model.size()));
    }
    File.SeekBegin();
    std::string Whole;
    // The model holds no line ends, so the whole file comes back as a single line.
    EXPECT_TRUE(File.ReadlnNoConversion(Whole));
    EXPECT_EQ(Whole, Model);
    EXPECT_TRUE(File.Close());
    EXPECT_EQ(Get("model"), Model);
}

TEST_F(FileTest, FlushReachesTheDiskBeforeClose) {
    TFile File;
    File.SetProtection(false);
    File.SetCharset(fcAnsi);
    ASSERT_TRUE(File.Open(Name("flushed"), fmRewrite));
    File.Write(u"abc");
    // The written text is still held by the object, so the file on disk is empty until the flush.
    EXPECT_EQ(Get("flushed"), "");
    EXPECT_TRUE(File.FlushFileBuffers());
    EXPECT_EQ(Get("flushed"), "abc");
    File.Close();
}

TEST_F(FileTest, CloseSetsTheWriteTimeOnRequest) {
    Put("dated", "x");
    // A day back, so that any new write time set by Close is clearly later.
    const auto Old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const bool ChangeDate : {false, true}) {
        fs::last_write_time(Path("dated"), Old);
        TFile File;
        File.SetProtection(false);
        ASSERT_TRUE(File.Open(Name("dated"), fmReadAndWrite));
        // Close(false) must leave the old time, Close(true) must set a newer one.
        File.Close(ChangeDate);
        EXPECT_EQ(fs::last_write_time(Path("dated")) > Old, ChangeDate);
    }
}

TEST_F(FileTest, ByteRangeLocks) {
    Put("locked", "0123456789");
    TFile A;
    TFile B;
    A.SetProtection(false);
    ASSERT_TRUE(A.Open(Name("locked"), fmReadAndWrite));
    ASSERT_TRUE(B.Open(Name("locked"), fmReadOnly));
    EXPECT_TRUE(A.Lock(0, 5));
    // Ranges 0 to 4 and 5 to 9 touch but do not overlap, so both locks are granted.
    EXPECT_TRUE(B.Lock(5, 5));
    // A negative start, a zero length and a range whose end passes INT64_MAX are refused with no
    // message and no question.
    EXPECT_FALSE(A.Lock(-1, 5));
    EXPECT_FALSE(A.Lock(0, 0));
    EXPECT_FALSE(A.Lock(INT64_MAX, 2));
    EXPECT_TRUE(Shown.empty());
    // Byte 4 lies in A's range, so B's lock conflicts and asks once, answered false.
    EXPECT_FALSE(B.Lock(4, 1));
    EXPECT_EQ(Questions(), 1);
    EXPECT_TRUE(A.UnLock(0, 5));
    // After A releases its range B can take it.
    EXPECT_TRUE(B.Lock(0, 5));
    A.Close();
    B.Close();
}

TEST_F(FileTest, LogsEveryOperationAtDebugLevel) {
    Put("logged", "\xEF\xBB\xBF"
                  "abcdef");
    TFile File;
    File.Open(Name("logged"), fmReadOnly);
    char Buf[4];
    File.BlockRead(Buf, 2);
    File.Close();
    // The second entry is the four bytes read to detect the charset at Open.
    EXPECT_EQ(Debug, (std::vector<std::string>{"Opening for Read Only " + Path("logged"),
                                               "Reading 4 bytes from " + Path("logged"),
                                               "Reading 2 bytes from " + Path("logged"),
                                               "Closing " + Path("logged")}));
}

// Without callbacks a file logs nothing and takes Ignore for every retry question.
TEST_F(FileTest, WithoutCallbacksNothingIsLoggedOrAsked) {
    Put("busy", "x");
    // Objects made with null callbacks report nothing, even while the fixture's callbacks are set.
    TFile Writer(nullptr, nullptr);
    Writer.SetProtection(false);
    ASSERT_TRUE(Writer.Open(Name("busy"), fmAppend));
    TFile Silent(nullptr, nullptr);
    Silent.SetProtection(false);
    // The busy file and the missing file would normally ask; here each is given up at once.
    EXPECT_FALSE(Silent.Open(Name("busy"), fmReadAndWrite));
    EXPECT_FALSE(Silent.Open(Name("missing"), fmReadOnly));
    // Closing an object that is not open fails without the warning.
    EXPECT_FALSE(Silent.Close());
    Writer.Close();
    EXPECT_TRUE(Shown.empty());
    EXPECT_TRUE(Debug.empty());
}

TEST_F(FileTest, ANameWithANullCharacterIsRefused) {
    Put("a", "x");
    TFile File;
    // The name carries a NUL in its middle, which is refused as an invalid argument.
    EXPECT_FALSE(File.Open(Name("a") + std::u16string(1, u'\0') + u"b", fmReadOnly));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_TRUE(Shown[0].Text.starts_with("Error Code 22 - Invalid argument")) << Shown[0].Text;
}

TEST_F(FileTest, ModeNames) {
    EXPECT_EQ(FileModeName(fmReadOnly), u"Read Only");
    EXPECT_EQ(FileModeName(fmRewrite), u"Rewrite");
    EXPECT_EQ(FileModeName(fmAppend), u"Append");
    EXPECT_EQ(FileModeName(fmReadAndWrite), u"Read And Write");
}

// Files of other programs: printf writes the bytes, iconv converts them.
TEST_F(FileTest, ReadsAndWritesWhatOtherProgramsWrite) {
    // Octal escapes for the shell's printf: the first line ends with CR LF, the second with LF
    // alone.
    const std::string Text = "caf\\303\\251\\r\\nna\\303\\257ve \\342\\202\\254\\n";
    const struct {
        std::string_view Charset;
        std::string Command;
    } Rows[] = {
        {"ansi", "printf '" + Text + "' | iconv -f UTF-8 -t WINDOWS-1252"},
        {"utf8", "printf '\\357\\273\\277" + Text + "'"},
        {"utf16", "{ printf '\\377\\376'; printf '" + Text + "' | iconv -f UTF-8 -t UTF-16LE; }"},
    };
    for (const auto& Row : Rows) {
        SCOPED_TRACE(Row.Charset);
        ASSERT_EQ(std::system((Row.Command + " > '" + Path("other") + "'").c_str()), 0);
        TFile File;
        ASSERT_TRUE(File.Open(Name("other"), fmReadOnly));
        EXPECT_EQ(ReadLines(File), "caf\xC3\xA9;na\xC3\xAFve \xE2\x82\xAC;");
        // The charset found when reading is reused to write a new file of the same kind.
        const TFileCharset Charset = File.Charset();
        File.Close();

        File.SetCharset(Charset);
        ASSERT_TRUE(File.Open(Name("ours"), fmRewrite));
        File.Writeln(u"caf\u00E9 \u20AC");
        File.Close();
        // iconv's UTF-16 takes the mark as the byte order and drops it, while UTF-8 passes the
        // mark through, which is why only the UTF-8 result is expected to begin with it.
        const std::string From = Charset == fcAnsi      ? "WINDOWS-1252"
                                 : Charset == fcUTF16LE ? "UTF-16"
                                                        : "UTF-8";
        const std::string Convert =
            "iconv -f " + From + " -t UTF-8 '" + Path("ours") + "' > '" + Path("back") + "'";
        ASSERT_EQ(std::system(Convert.c_str()), 0);
        const std::string Mark = Charset == fcUTF8 ? "\xEF\xBB\xBF" : "";
        EXPECT_EQ(Get("back"), Mark + "caf\xC3\xA9 \xE2\x82\xAC\r\n");
    }
}

struct LongLineCase {
    std::string_view Name;
    TFileCharset Charset;
    std::u16string_view Start;
    std::u16string_view Repeated;
    std::size_t Count;
};

// Lines above the limit come in pieces cut between characters: nothing is lost, no
// character is split, and the cut is reported once.
TEST_F(FileTest, LongLinesComeInPieces) {
    // The lines are built around half the limit, so the cut falls where the rows intend.
    constexpr std::size_t Half = MaxLineLength / 2;
    // Each starts so that the limit falls inside a character.
    const LongLineCase Rows[] = {
        {"UTF-8 two-byte letters", fcUTF8, u"a", u"\u00E9", Half + 5},
        {"UTF-8 four-byte letters", fcUTF8, u"ab", u"\U0001F600", Half},
        {"UTF-16LE pairs", fcUTF16LE, u"a", u"\U0001F600", Half / 2 + 7},
        {"ANSI", fcAnsi, u"", u"a", MaxLineLength * 2 + 3},
    };
    for (const LongLineCase& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        std::u16string Line(Row.Start);
        for (std::size_t I = 0; I < Row.Count; ++I)
            Line += Row.Repeated;
        Shown.clear();
        TFile File;
        File.SetCharset(Row.Charset);
        ASSERT_TRUE(File.Open(Name("long"), fmRewrite));
        File.Writeln(Line);
        File.Writeln(u"next");
        ASSERT_TRUE(File.Close());
        ASSERT_TRUE(File.Open(Name("long"), fmReadOnly));
        std::u16string Joined;
        std::u16string Piece;
        int Pieces = 0;
        // Reading stops once the joined pieces reach the line's length, so the following Readln
        // must return "next".
        while (Joined.size() < Line.size() && File.Readln(Piece)) {
            ++Pieces;
            // A replacement character would show a character split between two pieces.
            EXPECT_EQ(Piece.find(ReplacementCharacter), std::u16string::npos);
            Joined += Piece;
        }
        EXPECT_EQ(Joined, Line);
        EXPECT_GE(Pieces, 2);
        EXPECT_TRUE(File.Readln(Piece));
        EXPECT_EQ(Piece, u"next");
        File.Close();
        // The cut is reported once, though the line comes in several pieces.
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(Shown[0].Text, "Lines longer than 4 MiB are read in pieces: " + Path("long"));
    }
}

// A 4 GiB file of zeros without a line end is read in pieces of the limit, so memory stays
// small even under a limit far below the file's size.
TEST_F(FileTest, AFileWithoutLineEndsCannotExhaustMemory) {
    Put("zeros", "");
    fs::resize_file(Path("zeros"), int64_t{4} << 30);
    // Done in a child so that the memory limit does not apply to the test program itself.
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // The sanitizers reserve far more address space than this for themselves.
        const rlimit Memory{512u << 20, 512u << 20};
        setrlimit(RLIMIT_AS, &Memory);
#endif
        TFile File;
        std::u16string Line;
        bool Read = File.Open(Name("zeros"), fmReadOnly, SequentialScan);
        // Each of 8 reads must return exactly MaxLineLength characters, a full piece of zeros.
        for (int I = 0; Read && I < 8; ++I)
            Read = File.Readln(Line) && Line.size() == MaxLineLength;
        // Each zero byte is one character here, so after 8 pieces the position is 8 times
        // MaxLineLength. _exit hands back the result without the child running the test
        // framework's cleanup.
        _exit(Read && File.FilePos() == 8 * MaxLineLength ? 0 : 1);
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0);
}

// Lines added while a file is read are not read: reading ends where the file ended at Open.
TEST_F(FileTest, AGrowingFileEndsWhereItEndedAtOpen) {
    // The last line "thr" has no line end yet when the file is opened.
    Put("growing", "one\ntwo\nthr");
    TFile File;
    ASSERT_TRUE(File.Open(Name("growing"), fmReadOnly));
    std::u16string Line;
    ASSERT_TRUE(File.Readln(Line));
    EXPECT_EQ(Line, u"one");
    {
        // The appended text completes "thr" and adds more than 300000 bytes, none of which may be
        // read.
        std::ofstream More(Path("growing"), std::ios::binary | std::ios::app);
        More << "ee\n" << std::string(300000, 'x') << "\nlast\n";
    }
    std::string Rest;
    while (File.Readln(Line))
        Rest += Utf16ToUtf8(Line) + ";";
    // "thr" ends at the size the file had at Open and is not joined with the appended "ee".
    EXPECT_EQ(Rest, "two;thr;");
    EXPECT_TRUE(File.Eof());
    File.Close();
    EXPECT_TRUE(Shown.empty());
}

// A private mount of a small tmpfs: a disk that really fills. Needs the right to mount;
// the mount disappears with the test program.
class SmallDiskTest : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        // The new mount namespace is made private recursively, so the tmpfs mount stays inside
        // this program and never reaches the rest of the system.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", Folder.c_str(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "no right to mount a tmpfs here";
    }
    void TearDown() override {
        // Detached before the base cleanup, so the base removes the folder left under the mount,
        // not the tmpfs contents.
        umount2(Folder.c_str(), MNT_DETACH);
        FileTest::TearDown();
    }

    // Fills the disk with a file of the given name; its removal frees the space.
    void Fill(std::string_view Name) const {
        std::ofstream Filler(Path(Name), std::ios::binary);
        const std::string Block(4096, 'f');
        // Each block is flushed so that the full disk shows as a failed write; the loop ends at
        // the first failure.
        while (Filler.write(Block.data(), Block.size()))
            Filler.flush();
    }
};

TEST_F(SmallDiskTest, ProtectedRewriteOnAFullDiskKeepsTheTarget) {
    for (const TFileCharset Charset : {fcAnsi, fcUTF8, fcUTF16LE}) {
        SCOPED_TRACE(Charset);
        Put("target", "old");
        // The disk is filled after the target is written, so the target keeps its old content and
        // the copy has no room.
        Fill("filler");
        Shown.clear();
        TFile File;
        File.SetCharset(Charset);
        ASSERT_TRUE(File.Open(Name("target"), fmRewrite));
        // Writeln results are ignored here; what counts is that Close fails and the target is
        // untouched.
        for (int I = 0; I < 1000; ++I)
            File.Writeln(std::u16string(300, u'\u00E9'));
        EXPECT_FALSE(File.Close());
        EXPECT_GE(Questions(), 1);
        EXPECT_EQ(Get("target"), "old");
        // The failed rewrite leaves no copy, only the filler and the target.
        EXPECT_EQ(Listing(), (std::vector<std::string>{"filler", "target"}));

        // With space again the same rewrite goes through.
        fs::remove(Path("filler"));
        // The same object opens again once the filler is gone and the space is free.
        ASSERT_TRUE(File.Open(Name("target"), fmRewrite));
        File.Writeln(u"new");
        EXPECT_TRUE(File.Close());
        EXPECT_EQ(Listing(), std::vector<std::string>{"target"});
        EXPECT_NE(Get("target"), "old");
    }
}

} // namespace
