// SPDX-License-Identifier: GPL-3.0-or-later
// TallixCLine as a whole process: exact standard output and error for a table of
// inputs, and arguments that are not text at all.
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct TOutcome {
    std::string Out;
    std::string Err;
    int ExitCode = -1;
};

std::string ReadFile(const std::filesystem::path& Path) {
    std::ifstream File(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

// Where the program looks for the desktop's settings: a folder of the test's own, so that
// the user's stored definitions do not reach the cases.
std::filesystem::path ConfigHome() {
    return std::filesystem::temp_directory_path() /
           ("tallix-cline-config-" + std::to_string(getpid()));
}

// Locale: the variables that choose the program's locale.
TOutcome RunProgram(const std::vector<std::string>& Arguments,
                    const std::vector<std::string>& Locale = {"LC_ALL=C"}) {
    std::filesystem::path Folder =
        std::filesystem::temp_directory_path() / ("tallix-cline-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder);
    std::string OutPath = (Folder / "out").string(), ErrPath = (Folder / "err").string();

    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&Actions, 2, ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> Argv{const_cast<char*>(TALLIXCLINE_PATH)};
    for (const std::string& Argument : Arguments)
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);

    // By default the plain locale, so that the numbers in messages are written without grouping.
    std::vector<std::string> Environment = Locale;
    Environment.push_back("XDG_CONFIG_HOME=" + ConfigHome().string());
    for (char** Variable = environ; *Variable != nullptr; ++Variable)
        if (!std::string_view(*Variable).starts_with("LC_ALL=") &&
            !std::string_view(*Variable).starts_with("LOCPATH=") &&
            !std::string_view(*Variable).starts_with("XDG_CONFIG_HOME="))
            Environment.emplace_back(*Variable);
    std::vector<char*> Envp;
    for (std::string& Variable : Environment)
        Envp.push_back(Variable.data());
    Envp.push_back(nullptr);

    TOutcome Outcome;
    pid_t Child;
    if (posix_spawn(&Child, TALLIXCLINE_PATH, &Actions, nullptr, Argv.data(), Envp.data()) == 0) {
        int Status = 0;
        waitpid(Child, &Status, 0);
        Outcome.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    }
    posix_spawn_file_actions_destroy(&Actions);
    Outcome.Out = ReadFile(OutPath);
    Outcome.Err = ReadFile(ErrPath);
    std::filesystem::remove_all(Folder);
    return Outcome;
}

// A case file: "$ input" starts a case; the lines after it are the expected standard
// output, except lines starting with "! ", which are expected on standard error;
// lines starting with "# " are comments.
struct TCase {
    std::string Input;
    std::string Out;
    std::string Err;
};

std::vector<TCase> ReadCases(const char* Path) {
    std::vector<TCase> Cases;
    std::istringstream Text(ReadFile(Path));
    for (std::string Line; std::getline(Text, Line);) {
        if (Line.starts_with("$ "))
            Cases.push_back({Line.substr(2), "", ""});
        else if (Line.starts_with("# ") || Cases.empty())
            continue;
        else if (Line.starts_with("! "))
            Cases.back().Err += Line.substr(2) + '\n';
        else
            Cases.back().Out += Line + '\n';
    }
    return Cases;
}

TEST(ConsoleProgram, WritesTheResultLineThenTheMessages) {
    std::vector<TCase> Cases = ReadCases(CONSOLE_CASES);
    ASSERT_FALSE(Cases.empty());
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Input);
        TOutcome Outcome = RunProgram({Case.Input});
        EXPECT_EQ(Outcome.Out, Case.Out);
        EXPECT_EQ(Outcome.Err, Case.Err);
        EXPECT_EQ(Outcome.ExitCode, 0);
    }
}

TEST(ConsoleProgram, UsesOnlyTheFirstArgument) {
    EXPECT_EQ(RunProgram({}).Out, "\n");
    EXPECT_EQ(RunProgram({""}).Out, "\n");
    EXPECT_EQ(RunProgram({"1", "+", "2"}).Out, "1\n");
}

TEST(ConsoleProgram, ReportsBytesThatAreNotTextAsIllegalCharacters) {
    TOutcome Outcome = RunProgram({"1\xff+\x01"
                                   "2"});
    EXPECT_EQ(Outcome.Out,
              "3\n"
              "[Error] (1, 2..3): Illegal character in input file: '\xef\xbf\xbd' ($FFFD)\n"
              "[Error] (1, 4..5): Illegal character in input file: '\x01' ($1)\n");
}

// The result keeps its fixed form; the positions in the messages are grouped as the locale
// groups digits (Finnish: a narrow no-break space). The locale is compiled from the system's
// sources into a private folder; without them the test is skipped.
TEST(ConsoleProgram, GroupsMessagePositionsAsTheLocaleDoes) {
    const std::filesystem::path Folder = std::filesystem::temp_directory_path() /
                                         ("tallix-cline-locale-" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder);
    const std::string Command =
        "localedef -i fi_FI -f UTF-8 '" + (Folder / "fi_FI.UTF-8").string() + "' >/dev/null 2>&1";
    const bool Compiled = std::system(Command.c_str()) == 0;
    TOutcome Outcome;
    if (Compiled)
        Outcome = RunProgram({std::string(999, ' ') + "1.5)"},
                             {"LC_ALL=fi_FI.UTF-8", "LOCPATH=" + Folder.string()});
    std::filesystem::remove_all(Folder);
    if (!Compiled)
        GTEST_SKIP() << "localedef or the fi_FI locale sources are not available";
    EXPECT_EQ(Outcome.Out,
              "1.5\n[Error] (1, 1\u202F003..1\u202F004): Line too long, unused chars\n");
}

TEST(ConsoleProgram, SurvivesHostileArguments) {
    std::mt19937 Random(20261216);
    std::string Bytes(128 * 1024 - 1, '\0');
    for (char& Byte : Bytes)
        Byte = static_cast<char>(1 + Random() % 255);
    std::string Illegal(100'000, '?');
    std::string Controls;
    for (char C = 1; C < 32; ++C)
        Controls += C;
    for (const std::string& Argument : {Bytes, Illegal, Controls}) {
        TOutcome Outcome = RunProgram({Argument});
        EXPECT_EQ(Outcome.ExitCode, 0);
        EXPECT_FALSE(Outcome.Out.empty());
    }
    TOutcome Outcome = RunProgram({Illegal});
    EXPECT_NE(
        Outcome.Out.find("[Fatal Error] (1, 100..101): Compilation terminated; too many errors\n"),
        std::string::npos);
}

TEST(ConsoleProgram, ReportsTooDeepANestingOnStandardError) {
    // Unclosed, to fit the length limit of one argument: each group reports its ")".
    TOutcome Deepest = RunProgram({std::string(100'000, '(') + "1"});
    EXPECT_EQ(Deepest.Out.substr(0, 2), "1\n");
    EXPECT_EQ(Deepest.Err, "");

    TOutcome TooDeep = RunProgram({std::string(100'001, '(') + "1"});
    EXPECT_EQ(TooDeep.Out, "\n");
    EXPECT_EQ(TooDeep.Err, "Error: Expression nested more than 100000 levels deep\n");
    EXPECT_EQ(TooDeep.ExitCode, 0);
}

// The desktop's settings file, as the desktop writes it, with its stored definitions.
class StoredDefinitions : public testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(ConfigHome()); }

    std::filesystem::path Write(const std::string& Section) {
        const std::filesystem::path Folder = ConfigHome() / "Orvane" / "Tallix";
        std::filesystem::create_directories(Folder);
        const std::filesystem::path File = Folder / "Tallix.ini";
        std::ofstream(File, std::ios::binary)
            << "\xEF\xBB\xBF\r\n[Favorites]\r\nCount=0\r\n\r\n[Definitions]\r\n"
            << Section;
        return File;
    }
};

TEST_F(StoredDefinitions, AreReadWhenTheTextNamesThemAndNeverWritten) {
    const std::filesystem::path File =
        Write("Count=4\r\nName0=r\r\nText0=r := 1+2\r\nValue0=3\r\nName1=area\r\n"
              "Text1=area(w;h) := w*h\r\nName2=k\r\nText2=k := 5\r\nValue2=5\r\n"
              "Name3=scale\r\nText3=scale(a) := a*k\r\n");
    const std::string Before = ReadFile(File);
    const auto Time = std::filesystem::last_write_time(File);
    EXPECT_EQ(RunProgram({"r*2 + area(2;3)"}).Out, "12\n");
    EXPECT_EQ(RunProgram({"k := 100; scale(2) + k"}).Out, "110\n");
    EXPECT_EQ(RunProgram({"r := 3; 2*r"}).Out, "6\n");
    EXPECT_EQ(RunProgram({"1+2*3"}).Out, "7\n");
    EXPECT_EQ(ReadFile(File), Before);
    EXPECT_EQ(std::filesystem::last_write_time(File), Time);
}

TEST_F(StoredDefinitions, CreateNothingWhenThereAreNone) {
    EXPECT_EQ(RunProgram({"r := 3\nh := 10\nr*r*h"}).Out, "90\n");
    EXPECT_EQ(RunProgram({"foo"}).Out, "\n[Error] (1, 1..4): Undeclared identifier 'foo'\n");
    EXPECT_FALSE(std::filesystem::exists(ConfigHome()));
}

// Damaged, hand-edited, cyclic, huge or not text at all: each bad entry is skipped without
// a word, and the sound ones work.
TEST_F(StoredDefinitions, SkipBadEntriesSilently) {
    const std::string Sections[] = {
        "Count=4294967297\r\nName0=r\r\nText0=r := 2\r\nValue0=2\r\n",
        "Count=6\r\nName0=pi\r\nText0=pi := 3\r\nValue0=3\r\nName1=g\r\nText1=g() := h()\r\n"
        "Name2=h\r\nText2=h() := g()\r\nName3=q\r\nText3=q := \xff\xfe\r\nValue3=1\r\n"
        "Name4=big\r\nText4=big := " +
            std::string(1'000'000, '(') + "\r\nName5=r\r\nText5=r := 2\r\nValue5=2\r\n",
        "Count=1\r\nName0=r\r\nText0=r := 2\r\nValue0=2\r\n[Definitions]\r\nCount=0\r\n",
        "Count=2\r\nName0=r\r\nText0=r := 1\r\nValue0=nan(\r\nName1=r\r\nText1=r := 2\r\n"
        "Value1=2\r\nName1=x\r\n",
    };
    for (const std::string& Section : Sections) {
        SCOPED_TRACE(Section.substr(0, 60));
        Write(Section);
        EXPECT_EQ(RunProgram({"r*pi/pi"}).Out, "2\n");
    }
}

} // namespace
