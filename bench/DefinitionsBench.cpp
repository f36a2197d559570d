// SPDX-License-Identifier: GPL-3.0-or-later
// What the user's definitions cost: TallixCLine's start with 1,000 stored definitions next to
// its start with none, and next to another build of it (TALLIX_BASELINE_CLINE, such as the
// one before definitions); a calculation of 1,000 characters with 20 definitions next to the
// same text with their values written in; a chart of a function defined in the text next to
// the body written out. Each pair runs side by side, in the same minutes.
#include "uDriver.h"
#include "uEvaluate.h"
#include "uNamespace.h"
#include "uStoredDefinitions.h"
#include "uUnicode.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

// Runs the program once with its output discarded, XDG_CONFIG_HOME set to ConfigHome.
TClock::duration RunOnce(const char* Path, const std::string& Argument,
                         const std::string& ConfigHome) {
    std::vector<std::string> Environment{"XDG_CONFIG_HOME=" + ConfigHome};
    for (char** Variable = environ; *Variable != nullptr; ++Variable)
        if (!std::string_view(*Variable).starts_with("XDG_CONFIG_HOME="))
            Environment.emplace_back(*Variable);
    std::vector<char*> Envp;
    for (std::string& Variable : Environment)
        Envp.push_back(Variable.data());
    Envp.push_back(nullptr);
    std::string Text = Argument;
    std::vector<char*> Argv{const_cast<char*>(Path), Text.data(), nullptr};
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    const TClock::time_point Start = TClock::now();
    pid_t Child;
    if (posix_spawn(&Child, Path, &Actions, nullptr, Argv.data(), Envp.data()) == 0) {
        int Status = 0;
        waitpid(Child, &Status, 0);
    }
    const TClock::duration Time = TClock::now() - Start;
    posix_spawn_file_actions_destroy(&Actions);
    return Time;
}

// A settings folder whose file stores Count definitions: values r0… and functions f0(a)….
std::string ConfigWith(int Count) {
    const std::filesystem::path Home =
        std::filesystem::temp_directory_path() /
        ("tallix-bench-definitions-" + std::to_string(getpid()) + "-" + std::to_string(Count));
    if (Count > 0) {
        std::filesystem::create_directories(Home / "Orvane" / "Tallix");
        std::ofstream File(Home / "Orvane" / "Tallix" / "Tallix.ini", std::ios::binary);
        File << "\xEF\xBB\xBF\r\n[Definitions]\r\nCount=" << Count << "\r\n";
        for (int I = 0; I < Count; ++I) {
            const std::string N = std::to_string(I);
            if (I % 2 == 0)
                File << "Name" << N << "=r" << N << "\r\nText" << N << "=r" << N << " := " << N
                     << "*2\r\nValue" << N << "=" << 2 * I << "\r\n";
            else
                File << "Name" << N << "=f" << N << "\r\nText" << N << "=f" << N
                     << "(a; b) := a*b + r" << I - 1 << "\r\n";
        }
    }
    return Home.string();
}

double Milliseconds(TClock::duration Time) {
    return std::chrono::duration<double, std::milli>(Time).count();
}

void SideBySide(benchmark::State& State, const char* Path, const std::string& Argument,
                const std::string& Home, const char* OtherPath, const std::string& OtherArgument,
                const std::string& OtherHome) {
    TClock::duration Total{}, OtherTotal{};
    for (auto _ : State) {
        const TClock::duration Time = RunOnce(Path, Argument, Home);
        OtherTotal += RunOnce(OtherPath, OtherArgument, OtherHome);
        Total += Time;
        State.SetIterationTime(std::chrono::duration<double>(Time).count());
    }
    const double Runs = static_cast<double>(State.iterations());
    State.counters["OtherMs"] = Milliseconds(OtherTotal) / Runs;
    State.counters["MoreMs"] = (Milliseconds(Total) - Milliseconds(OtherTotal)) / Runs;
}

void BM_StartupAgainstBaseline(benchmark::State& State) {
    const char* Baseline = std::getenv("TALLIX_BASELINE_CLINE");
    if (Baseline == nullptr) {
        State.SkipWithError("TALLIX_BASELINE_CLINE names no program");
        return;
    }
    const std::string None = ConfigWith(0);
    SideBySide(State, TALLIXCLINE_PATH, "1+2*3", None, Baseline, "1+2*3", None);
}
BENCHMARK(BM_StartupAgainstBaseline)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5);

// "f999(3; r500)" with 1,000 stored next to "3*1000+998" with none.
void BM_StartupWithThousandStored(benchmark::State& State) {
    const std::string Stored = ConfigWith(1000), None = ConfigWith(0);
    SideBySide(State, TALLIXCLINE_PATH, "f999(3; r500)", Stored, TALLIXCLINE_PATH, "3*1000+1996",
               None);
    std::filesystem::remove_all(Stored);
}
BENCHMARK(BM_StartupWithThousandStored)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5);

// 20 definitions, then an expression that uses them, 1,000 characters in all; and the same
// expression with each name replaced by its value.
std::u16string WithDefinitions(bool Written) {
    const auto ValueOf = [](int I) { return Utf8ToUtf16(std::to_string(I * 3 + 1)) + u".25"; };
    std::u16string Definitions, Expression, WrittenIn;
    for (int I = 0; I < 20; ++I)
        Definitions += u"v" + Utf8ToUtf16(std::to_string(I)) + u" := " + ValueOf(I) + u"; ";
    for (int I = 0; Definitions.size() + Expression.size() < 1000; I = (I + 1) % 20) {
        const std::u16string Operator = I % 2 == 0 ? u"*" : u"+";
        Expression += u"v" + Utf8ToUtf16(std::to_string(I)) + Operator;
        WrittenIn += ValueOf(I) + Operator;
    }
    return Written ? WrittenIn + u"1" : Definitions + Expression + u"1";
}

void BM_KeyPressWithDefinitions(benchmark::State& State) {
    RegisterFunctions();
    const std::u16string Defined = WithDefinitions(false), Written = WithDefinitions(true);
    TClock::duration Total{}, OtherTotal{};
    for (auto _ : State) {
        const TClock::time_point Start = TClock::now();
        benchmark::DoNotOptimize(Calculate(Defined));
        const TClock::time_point Middle = TClock::now();
        benchmark::DoNotOptimize(Calculate(Written));
        OtherTotal += TClock::now() - Middle;
        Total += Middle - Start;
        State.SetIterationTime(std::chrono::duration<double>(Middle - Start).count());
    }
    State.counters["WrittenUs"] = Milliseconds(OtherTotal) * 1000 / State.iterations();
    State.counters["Ratio"] = Milliseconds(Total) / Milliseconds(OtherTotal);
}
BENCHMARK(BM_KeyPressWithDefinitions)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A chart's 1,000 columns of a function defined in the text, and of its body written out.
void BM_ChartOfDefinedFunction(benchmark::State& State) {
    RegisterFunctions();
    const TCalculation Defined =
        Calculate(u"bump(a; w) := exp(0-a*a/w)*sin(a*3); bump(x; 2) + bump(x-1; 0.5)");
    const TCalculation Written =
        Calculate(u"exp(0-x*x/2)*sin(x*3) + exp(0-(x-1)*(x-1)/0.5)*sin((x-1)*3)");
    const TPreparedExpression A(Defined.Expression, Defined.Context),
        B(Written.Expression, Written.Context);
    TClock::duration Total{}, OtherTotal{};
    for (auto _ : State) {
        const TClock::time_point Start = TClock::now();
        for (int I = 0; I < 1000; ++I)
            benchmark::DoNotOptimize(A.Evaluate(I / 100.0L - 5));
        const TClock::time_point Middle = TClock::now();
        for (int I = 0; I < 1000; ++I)
            benchmark::DoNotOptimize(B.Evaluate(I / 100.0L - 5));
        OtherTotal += TClock::now() - Middle;
        Total += Middle - Start;
        State.SetIterationTime(std::chrono::duration<double>(Middle - Start).count());
    }
    State.counters["WrittenUs"] = Milliseconds(OtherTotal) * 1000 / State.iterations();
    State.counters["Ratio"] = Milliseconds(Total) / Milliseconds(OtherTotal);
}
BENCHMARK(BM_ChartOfDefinedFunction)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
