// SPDX-License-Identifier: GPL-3.0-or-later
// TallixCLine as a whole process: exact standard output and error for a table of
// inputs, and arguments that are not text at all.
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

TOutcome RunProgram(const std::vector<std::string>& Arguments) {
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

    // The plain locale, so that character codes in messages are written without grouping.
    std::vector<std::string> Environment{"LC_ALL=C"};
    for (char** Variable = environ; *Variable != nullptr; ++Variable)
        if (!std::string_view(*Variable).starts_with("LC_ALL="))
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

} // namespace
