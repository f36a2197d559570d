#include "uFile.h"
#include "uLog.h"
#include "uMsg.h"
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
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TShown {
    TMessageLevel Level;
    std::string Text;
    bool Question;
};

// Real files in a fresh folder; reports are caught by a message window that answers every
// retry question with Answer.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string Template = (fs::temp_directory_path() / "tallix-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template + "/";
        MessageWindow = [this](TMessageLevel Level, std::u16string_view Text, TMsgButtons Buttons) {
            const bool Question = (Buttons & MsgButtons({TMsgButton::Retry})) != 0;
            Shown.push_back({Level, Utf16ToUtf8(Text), Question});
            if (!Question)
                return TMsgButton::Ok;
            const TMsgButton Given = Answers.empty() ? TMsgButton::Ignore : Answers.front();
            if (!Answers.empty())
                Answers.erase(Answers.begin());
            return Given;
        };
    }
    void TearDown() override {
        MessageWindow = nullptr;
        std::error_code Error;
        fs::permissions(Folder, fs::perms::owner_all, Error);
        fs::remove_all(Folder, Error);
    }

    std::string Path(std::string_view Name) const { return Folder + std::string(Name); }
    std::u16string Name(std::string_view Name) const { return Utf8ToUtf16(Path(Name)); }

    void Put(std::string_view Name, std::string_view Bytes) const {
        std::ofstream(Path(Name), std::ios::binary).write(Bytes.data(), Bytes.size());
    }
    std::string Get(std::string_view Name) const {
        std::ifstream In(Path(Name), std::ios::binary);
        return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    }
    int Questions() const {
        return static_cast<int>(
            std::count_if(Shown.begin(), Shown.end(), [](const TShown& S) { return S.Question; }));
    }
    std::string LastText() const { return Shown.empty() ? "" : Shown.back().Text; }
    std::vector<std::string> Listing() const {
        std::vector<std::string> Names;
        for (const auto& Entry : fs::directory_iterator(Folder))
            Names.push_back(Entry.path().filename().string());
        std::sort(Names.begin(), Names.end());
        return Names;
    }

    std::string Folder;
    std::vector<TShown> Shown;
    std::vector<TMsgButton> Answers;
};

// Every line of the file as UTF-8, each followed by ";".
std::string ReadLines(TFile& File) {
    std::string Lines;
    std::u16string Line;
    while (File.Readln(Line))
        Lines += Utf16ToUtf8(Line) + ";";
    return Lines;
}

struct MarkCase {
    std::string_view Bytes;
    TFileCharset Charset;
    int64_t Size;
};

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
    // The first matching mark wins: UTF-32LE starts like UTF-16LE.
    {std::string_view("\xFF\xFE\x00\x00"
                      "ab",
                      6),
     fcUTF16LE, 4},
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
     fcBOCU1, 3},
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

TEST_F(FileTest, DetectsEveryByteOrderMark) {
    for (const MarkCase& Row : MarkCases) {
        SCOPED_TRACE(::testing::PrintToString(Row.Bytes));
        Put("marked", Row.Bytes);
        TFile File;
        ASSERT_TRUE(File.Open(Name("marked"), fmReadOnly));
        EXPECT_EQ(File.Charset(), Row.Charset);
        EXPECT_EQ(File.FileSize(), Row.Size);
        EXPECT_EQ(File.FilePos(), 0);
        EXPECT_EQ(File.Eof(), Row.Size == 0);
        EXPECT_TRUE(File.Close());
    }
    EXPECT_TRUE(Shown.empty());
}

struct LinesCase {
    std::string_view Bytes;
    std::string_view Lines;
};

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
        std::u16string Line = u"x";
        EXPECT_FALSE(File.Readln(Line));
        EXPECT_TRUE(Line.empty());
        File.Close();
    }
    EXPECT_TRUE(Shown.empty());
}

TEST_F(FileTest, ByteStringLinesAreAnsi) {
    Put("utf8", "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\xC4\x8D\r\nx");
    TFile File;
    ASSERT_TRUE(File.Open(Name("utf8"), fmReadOnly));
    std::string Line;
    EXPECT_TRUE(File.Readln(Line));
    EXPECT_EQ(Line, "\xE9\x80?");
    EXPECT_TRUE(File.Readln(Line));
    EXPECT_EQ(Line, "x");
    EXPECT_FALSE(File.Readln(Line));
    File.Close();

    Put("raw", "\xE9\r\n");
    ASSERT_TRUE(File.Open(Name("raw"), fmReadOnly));
    EXPECT_TRUE(File.ReadlnNoConversion(Line));
    EXPECT_EQ(Line, "\xE9");
    File.Close();
}

TEST_F(FileTest, UnsupportedCharsetConsumesTheLineWithAWarning) {
    Put("be", std::string_view("\xFE\xFF\0a\0\n\0b", 8));
    TFile File;
    ASSERT_TRUE(File.Open(Name("be"), fmReadOnly));
    std::u16string Line = u"x";
    EXPECT_TRUE(File.Readln(Line));
    EXPECT_EQ(Line, u"");
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Level, mlWarning);
    EXPECT_EQ(Shown[0].Text, "Unsupported charset in file '" + Path("be") + "'");
    EXPECT_TRUE(File.Readln(Line));
    EXPECT_EQ(Shown.size(), 2u);
    EXPECT_FALSE(File.Readln(Line));
    File.Close();

    // The byte-string form cannot hold UTF-16 either.
    Put("le", std::string_view("\xFF\xFE"
                               "a\0",
                               4));
    ASSERT_TRUE(File.Open(Name("le"), fmReadOnly));
    std::string Bytes = "x";
    EXPECT_TRUE(File.Readln(Bytes));
    EXPECT_EQ(Bytes, "");
    EXPECT_EQ(Shown.size(), 3u);
    File.Close();
}

struct WriteCase {
    TFileCharset Charset;
    std::u16string_view Text;
    std::string_view Bytes;
};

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

TEST_F(FileTest, UnsupportedCharsetWritesOnlyItsMark) {
    TFile File;
    File.SetCharset(fcUTF16BE);
    ASSERT_TRUE(File.Open(Name("be"), fmRewrite));
    EXPECT_FALSE(File.Writeln(u"a"));
    EXPECT_FALSE(File.Write(std::string_view("a")));
    EXPECT_TRUE(File.Close());
    EXPECT_EQ(Get("be"), "\xFE\xFF");
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[0].Text, "Unsupported charset in file '" + Path("be") + "'");
}

TEST_F(FileTest, AppendAddsAtTheEndAndMarksOnlyANewFile) {
    TFile File;
    ASSERT_TRUE(File.Open(Name("log"), fmAppend));
    File.Writeln(u"one");
    File.Close();
    ASSERT_TRUE(File.Open(Name("log"), fmAppend));
    EXPECT_EQ(File.FilePos(), 8);
    File.Writeln(u"two");
    File.Close();
    EXPECT_EQ(Get("log"), "\xEF\xBB\xBFone\r\ntwo\r\n");
}

TEST_F(FileTest, ClosingTwiceWarns) {
    TFile File;
    ASSERT_TRUE(File.Open(Name("twice"), fmRewrite));
    EXPECT_TRUE(File.Close());
    EXPECT_FALSE(File.Close());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Level, mlWarning);
    EXPECT_EQ(Shown[0].Text, "Cannot again close file '" + Path(".~twice") + "'.");
}

TEST_F(FileTest, ReopeningClosesTheFirstFileNormally) {
    TFile File;
    ASSERT_TRUE(File.Open(Name("first"), fmRewrite));
    File.Writeln(u"1");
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
        EXPECT_EQ(File.TempFileName(), Name(".~target"));
        File.Writeln(u"new");
        EXPECT_EQ(Get("target"), "old");
    }
    // Destroying the open object closes it forced: the target keeps its content.
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, "Forcing close of file '" + Path(".~target") + "'.");
    EXPECT_EQ(Get("target"), "old");

    // The copy left behind is stale and gives way to the next rewrite.
    TFile File;
    ASSERT_TRUE(File.Open(Name("target"), fmRewrite));
    File.Writeln(u"new");
    EXPECT_TRUE(File.Close());
    EXPECT_EQ(Get("target"), "\xEF\xBB\xBFnew\r\n");
    EXPECT_EQ(Listing(), std::vector<std::string>{"target"});
}

TEST_F(FileTest, ProtectedReadAndWriteStartsFromTheTarget) {
    Put("rw", "\xEF\xBB\xBF"
              "abc\r\n");
    fs::permissions(Path("rw"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    TFile File;
    ASSERT_TRUE(File.Open(Name("rw"), fmReadAndWrite));
    EXPECT_EQ(File.Charset(), fcUTF8);
    std::u16string Line;
    EXPECT_TRUE(File.Readln(Line));
    EXPECT_EQ(Line, u"abc");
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
    fs::rename(Path("dir"), Path("moved"));
    EXPECT_FALSE(File.Close());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Level, mlError);
    EXPECT_EQ(Shown[0].Text,
              "Error Code 2 - No such file or directory\n'" + Path("dir/target") + "'");
    EXPECT_EQ(Get("moved/target"), "old");
    EXPECT_FALSE(fs::exists(Path("moved/.~target")));
    EXPECT_FALSE(fs::exists(Path("dir")));
}

TEST_F(FileTest, ProtectedRewriteWithAFailedWriteKeepsTheTarget) {
    Put("target", "old");
    TFile File;
    ASSERT_TRUE(File.Open(Name("target"), fmRewrite));
    File.WriteNoConversion(std::string(200000, 'x'));
    // Writes beyond the file size limit fail as a full disk would.
    rlimit Saved{};
    getrlimit(RLIMIT_FSIZE, &Saved);
    rlimit Small = Saved;
    Small.rlim_cur = 1000;
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &Small);
    const bool Closed = File.Close();
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);

    EXPECT_FALSE(Closed);
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(Get("target"), "old");
    EXPECT_EQ(Listing(), std::vector<std::string>{"target"});
}

TEST_F(FileTest, ProtectedRewriteNeverFollowsAPlantedLink) {
    Put("victim", "keep");
    Put("target", "old");
    fs::create_symlink(Path("victim"), Path(".~target"));
    TFile File;
    ASSERT_TRUE(File.Open(Name("target"), fmRewrite));
    File.Writeln(u"new");
    EXPECT_TRUE(File.Close());
    EXPECT_EQ(Get("victim"), "keep");
    EXPECT_EQ(Get("target"), "\xEF\xBB\xBFnew\r\n");
    EXPECT_FALSE(fs::is_symlink(Path("target")));
}

TEST_F(FileTest, ProtectedRewriteThroughALinkUpdatesTheLinkedFile) {
    Put("real", "old");
    fs::create_symlink(Path("real"), Path("link"));
    TFile File;
    ASSERT_TRUE(File.Open(Name("link"), fmRewrite));
    File.Writeln(u"new");
    EXPECT_TRUE(File.Close());
    EXPECT_TRUE(fs::is_symlink(Path("link")));
    EXPECT_EQ(Get("real"), "\xEF\xBB\xBFnew\r\n");
}

TEST_F(FileTest, DeleteAfterClose) {
    Put("plain", "x");
    TFile File;
    File.SetDeleteAfterClose(true);
    File.SetProtection(false);
    ASSERT_TRUE(File.Open(Name("plain"), fmReadOnly));
    EXPECT_TRUE(File.Close());
    EXPECT_FALSE(fs::exists(Path("plain")));

    // A protected rewrite that is deleted never reaches its target.
    Put("target", "old");
    File.SetProtection(true);
    ASSERT_TRUE(File.Open(Name("target"), fmRewrite));
    File.Writeln(u"new");
    EXPECT_TRUE(File.Close());
    EXPECT_EQ(Listing(), std::vector<std::string>{"target"});
    EXPECT_EQ(Get("target"), "old");
}

TEST_F(FileTest, WritersExcludeWritersButNotReaders) {
    Put("shared", "abc");
    TFile Writer;
    Writer.SetProtection(false);
    ASSERT_TRUE(Writer.Open(Name("shared"), fmAppend));
    TFile Reader;
    EXPECT_TRUE(Reader.Open(Name("shared"), fmReadOnly));
    EXPECT_TRUE(Shown.empty());

    TFile Second;
    Second.SetProtection(false);
    Answers = {TMsgButton::Retry};
    EXPECT_FALSE(Second.Open(Name("shared"), fmReadAndWrite));
    EXPECT_EQ(Questions(), 2);
    EXPECT_EQ(LastText(), "Error Code 16 - Device or resource busy\n'" + Path("shared") + "'");

    // Protected writers of one target are refused through their copy.
    TFile First;
    ASSERT_TRUE(First.Open(Name("target"), fmRewrite));
    TFile Other;
    EXPECT_FALSE(Other.Open(Name("target"), fmRewrite));
    EXPECT_EQ(Questions(), 3);
    First.Writeln(u"1");
    EXPECT_TRUE(First.Close());
    EXPECT_EQ(Get("target"), "\xEF\xBB\xBF"
                             "1\r\n");
    Writer.Close();
    EXPECT_TRUE(Second.Open(Name("shared"), fmReadAndWrite));
    Second.Close();
    Reader.Close();
}

TEST_F(FileTest, AFolderOrAMissingFileGivesTheRetryQuestion) {
    fs::create_directory(Path("dir"));
    const struct {
        std::string_view Name;
        TFileMode Mode;
        bool Protection;
        std::string_view Error;
    } Rows[] = {
        {"dir", fmReadOnly, false, "Error Code 21 - Is a directory"},
        {"dir", fmRewrite, false, "Error Code 21 - Is a directory"},
        {"dir", fmRewrite, true, "Error Code 21 - Is a directory"},
        {"dir/", fmReadAndWrite, true, "Error Code 21 - Is a directory"},
        {"missing", fmReadOnly, false, "Error Code 2 - No such file or directory"},
        {"no/such", fmRewrite, true, "Error Code 2 - No such file or directory"},
    };
    for (const auto& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        Shown.clear();
        TFile File;
        File.SetProtection(Row.Protection);
        EXPECT_FALSE(File.Open(Name(Row.Name), Row.Mode));
        EXPECT_FALSE(File.Opened());
        ASSERT_EQ(Questions(), 1);
        EXPECT_TRUE(LastText().starts_with(Row.Error)) << LastText();
        std::string Line;
        EXPECT_FALSE(File.Readln(Line));
    }
    EXPECT_EQ(Listing(), std::vector<std::string>{"dir"});
}

TEST_F(FileTest, AFileWithoutReadPermissionIsRefused) {
    Put("secret", "x");
    fs::permissions(Path("secret"), fs::perms::none);
    fs::permissions(Folder, fs::perms::owner_all | fs::perms::others_exec);
    // Root reads everything, so the attempt is made as an ordinary user in a child process.
    const bool AsRoot = geteuid() == 0;
    const pid_t Child = AsRoot ? fork() : 0;
    ASSERT_GE(Child, 0);
    if (Child == 0) {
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
    ASSERT_TRUE(File.Seek(4));
    EXPECT_TRUE(File.BlockRead(Buf, 3));
    EXPECT_EQ(std::string(Buf, 3), "456");
    EXPECT_EQ(File.FilePos(), 7);
    EXPECT_TRUE(Shown.empty());
    File.SeekBegin();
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

    EXPECT_FALSE(File.Seek(-1));
    EXPECT_EQ(File.FilePos(), 10);
    // Writing to a file opened for reading is a platform error.
    EXPECT_FALSE(File.BlockWrite("x", 1));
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
    EXPECT_EQ(After.WriteCalls - Before.WriteCalls, 2u);
    EXPECT_EQ(After.WriteBytes - Before.WriteBytes, 200000u);
    EXPECT_EQ(File.FileSize(), 200000);
    File.Close();
    EXPECT_EQ(Get("zeros"), std::string(200000, '\0'));
}

TEST_F(FileTest, PositionsBeyond32Bits) {
    constexpr int64_t Size = (int64_t{4} << 30) + 16;
    Put("sparse", "");
    fs::resize_file(Path("sparse"), Size);
    TFile File;
    File.SetProtection(false);
    ASSERT_TRUE(File.Open(Name("sparse"), fmReadAndWrite));
    EXPECT_EQ(File.FileSize(), Size);
    ASSERT_TRUE(File.Seek(Size - 8));
    EXPECT_TRUE(File.BlockWrite("abcd", 4));
    EXPECT_TRUE(File.Writeln(u"ef"));
    EXPECT_EQ(File.FileSize(), Size);
    ASSERT_TRUE(File.Seek(Size - 10));
    std::string Line;
    EXPECT_TRUE(File.Readln(Line));
    EXPECT_EQ(Line, std::string("\0\0abcdef", 8));
    EXPECT_TRUE(File.Eof());
    ASSERT_TRUE(File.Seek(Size + 4));
    EXPECT_TRUE(File.Truncate());
    EXPECT_TRUE(File.Close());
    EXPECT_EQ(fs::file_size(Path("sparse")), static_cast<uintmax_t>(Size + 4));
    EXPECT_TRUE(Shown.empty());
}

// Lines of every length around the 128 KiB window written and read back.
TEST_F(FileTest, LinesCrossTheTextWindow) {
    std::mt19937 Random(7);
    std::vector<std::u16string> Lines;
    for (int I = 0; I < 300; ++I) {
        const std::size_t Length = I % 50 == 0 ? 140000 : Random() % 3000;
        Lines.emplace_back(Length, static_cast<char16_t>(u'a' + I % 26));
        if (Length > 0)
            Lines.back()[Length / 2] = u'\u010D';
    }
    for (TFileCharset Charset : {fcUTF8, fcUTF16LE, fcAnsi}) {
        SCOPED_TRACE(Charset);
        TFile File;
        File.SetCharset(Charset);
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
        EXPECT_FALSE(File.Readln(Line));
        File.Close();
    }
}

// Text writes at random places of an existing file match the same writes on a copy in memory.
TEST_F(FileTest, TextWritesAtAnyPositionReachTheFile) {
    std::string Model(400000, '.');
    Put("model", Model);
    TFile File;
    File.SetProtection(false);
    ASSERT_TRUE(File.Open(Name("model"), fmReadAndWrite));
    std::mt19937 Random(11);
    for (int I = 0; I < 200; ++I) {
        const std::size_t Pos = Random() % 450000;
        const std::string Piece(Random() % 20000, static_cast<char>('A' + I % 26));
        ASSERT_TRUE(File.Seek(static_cast<int64_t>(Pos)));
        ASSERT_TRUE(File.WriteNoConversion(Piece));
        if (Model.size() < Pos + Piece.size())
            Model.resize(Pos + Piece.size(), '\0');
        Model.replace(Pos, Piece.size(), Piece);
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
    EXPECT_EQ(Get("flushed"), "");
    EXPECT_TRUE(File.FlushFileBuffers());
    EXPECT_EQ(Get("flushed"), "abc");
    File.Close();
}

TEST_F(FileTest, CloseSetsTheWriteTimeOnRequest) {
    Put("dated", "x");
    const auto Old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const bool ChangeDate : {false, true}) {
        fs::last_write_time(Path("dated"), Old);
        TFile File;
        File.SetProtection(false);
        ASSERT_TRUE(File.Open(Name("dated"), fmReadAndWrite));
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
    EXPECT_TRUE(B.Lock(5, 5));
    EXPECT_FALSE(A.Lock(-1, 5));
    EXPECT_FALSE(A.Lock(0, 0));
    EXPECT_FALSE(A.Lock(INT64_MAX, 2));
    EXPECT_TRUE(Shown.empty());
    EXPECT_FALSE(B.Lock(4, 1));
    EXPECT_EQ(Questions(), 1);
    EXPECT_TRUE(A.UnLock(0, 5));
    EXPECT_TRUE(B.Lock(0, 5));
    A.Close();
    B.Close();
}

TEST_F(FileTest, LogsEveryOperationAtDebugLevel) {
    Put("logged", "\xEF\xBB\xBF"
                  "abcdef");
    {
        TLog Log(Name("debug.log"), mlDebug, true);
        MainLog = &Log;
        TFile File;
        File.Open(Name("logged"), fmReadOnly);
        char Buf[4];
        File.BlockRead(Buf, 2);
        File.Close();
        MainLog = nullptr;
    }
    const std::string Log = Get("debug.log");
    for (const std::string& Entry : {"\tD\tOpening for Read Only " + Path("logged") + "\r\n",
                                     "\tD\tReading 4 bytes from " + Path("logged") + "\r\n",
                                     "\tD\tReading 2 bytes from " + Path("logged") + "\r\n",
                                     "\tD\tClosing " + Path("logged") + "\r\n"})
        EXPECT_NE(Log.find(Entry), std::string::npos) << Entry;
}

TEST_F(FileTest, ANameWithANullCharacterIsRefused) {
    Put("a", "x");
    TFile File;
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
        const TFileCharset Charset = File.Charset();
        File.Close();

        File.SetCharset(Charset);
        ASSERT_TRUE(File.Open(Name("ours"), fmRewrite));
        File.Writeln(u"caf\u00E9 \u20AC");
        File.Close();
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

} // namespace
