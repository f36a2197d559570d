// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-process cost of `TallixCLine "1+2*3"` next to a trivial C++ program that prints
// "7", built and linked as TallixCLine is (the C library shared, the C++ runtime linked in), and of
// TallixCLine on 100 KB expressions next to awk evaluating the same: wall time per run, page faults
// and peak memory.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct TRun {
    long PeakKiB = -1;
    // As the kernel counts them for the child: the few of the spawn before the program
    // starts are included, alike for every program.
    long PageFaults = 0;
};

// Runs the program once with its output discarded.
TRun RunOnce(const char* Path, std::vector<char*> Argv) {
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    Argv.insert(Argv.begin(), const_cast<char*>(Path));
    Argv.push_back(nullptr);
    pid_t Child;
    TRun Run;
    if (posix_spawnp(&Child, Path, &Actions, nullptr, Argv.data(), environ) == 0) {
        int Status = 0;
        rusage Usage{};
        wait4(Child, &Status, 0, &Usage);
        Run = {Usage.ru_maxrss, Usage.ru_minflt + Usage.ru_majflt};
    }
    posix_spawn_file_actions_destroy(&Actions);
    return Run;
}

double Milliseconds(std::chrono::steady_clock::duration Time) {
    return std::chrono::duration<double, std::milli>(Time).count();
}

// Runs the program and its yardstick in turn, so that both see the same minutes of a
// machine whose speed wanders: the benchmark's time is the program's; the counters give
// the yardstick's, the ratio of the two, and the page faults and peak memory of each.
void SideBySide(benchmark::State& State, const char* Path, std::vector<char*> Argv,
                const char* YardstickPath, std::vector<char*> YardstickArgv) {
    std::chrono::steady_clock::duration Total{}, YardstickTotal{};
    long PeakKiB = 0, PageFaults = 0, YardstickPageFaults = 0;
    for (auto _ : State) {
        const auto Start = std::chrono::steady_clock::now();
        const TRun Run = RunOnce(Path, Argv);
        const auto Middle = std::chrono::steady_clock::now();
        const TRun Yardstick = RunOnce(YardstickPath, YardstickArgv);
        const auto End = std::chrono::steady_clock::now();
        if (Run.PeakKiB < 0 || Yardstick.PeakKiB < 0) {
            State.SkipWithError("a program could not be started");
            return;
        }
        State.SetIterationTime(std::chrono::duration<double>(Middle - Start).count());
        Total += Middle - Start;
        YardstickTotal += End - Middle;
        PeakKiB = std::max(PeakKiB, Run.PeakKiB);
        PageFaults += Run.PageFaults;
        YardstickPageFaults += Yardstick.PageFaults;
    }
    const double Runs = static_cast<double>(State.iterations());
    State.counters["YardstickMs"] = Milliseconds(YardstickTotal) / Runs;
    State.counters["Ratio"] = Milliseconds(Total) / Milliseconds(YardstickTotal);
    State.counters["PageFaults"] = static_cast<double>(PageFaults) / Runs;
    State.counters["YardstickPageFaults"] = static_cast<double>(YardstickPageFaults) / Runs;
    State.counters["PageFaultRatio"] =
        static_cast<double>(PageFaults) / static_cast<double>(std::max(YardstickPageFaults, 1L));
    State.counters["PeakMiB"] = static_cast<double>(PeakKiB) / 1024;
}

void BM_TallixCLineAgainstTrivialProgram(benchmark::State& State) {
    char Expression[] = "1+2*3";
    SideBySide(State, TALLIXCLINE_PATH, {Expression}, TRIVIAL_PROGRAM_PATH, {});
}
BENCHMARK(BM_TallixCLineAgainstTrivialProgram)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5);

// "1+2-3*4/5+6…" and "sin(1)*sqrt(1)+sin(2)*sqrt(2)+…", each of at least 100,000 characters.
std::string FlatChain() {
    static constexpr char Operators[] = "+-*/";
    std::string Text = "1";
    for (int I = 1; Text.size() < 100'000; ++I) {
        Text += Operators[(I - 1) % 4];
        Text += static_cast<char>('1' + I % 9);
    }
    return Text;
}

std::string SinSum() {
    std::string Text = "sin(1)*sqrt(1)";
    for (int I = 2; Text.size() < 100'000; ++I)
        Text += "+sin(" + std::to_string(I) + ")*sqrt(" + std::to_string(I) + ")";
    return Text;
}

// TallixCLine on the expression next to awk printing the same.
void AgainstAwk(benchmark::State& State, std::string Expression) {
    std::string Program = "BEGIN{print(" + Expression + ")}";
    SideBySide(State, TALLIXCLINE_PATH, {Expression.data()}, "awk", {Program.data()});
}

void BM_FlatChainAgainstAwk(benchmark::State& State) {
    AgainstAwk(State, FlatChain());
}
BENCHMARK(BM_FlatChainAgainstAwk)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_SinSumAgainstAwk(benchmark::State& State) {
    AgainstAwk(State, SinSum());
}
BENCHMARK(BM_SinSumAgainstAwk)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
