// Whole-process cost of `TallixCLine "1+2*3"` next to a trivial C++ program that prints
// "7", built with the same compiler and flags, and of TallixCLine on 100 KB expressions
// next to awk evaluating the same: wall time per run and peak memory.
#include <benchmark/benchmark.h>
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

void Measure(benchmark::State& State, const char* Path, std::vector<char*> Argv) {
    long PeakKiB = 0;
    long PageFaults = 0;
    for (auto _ : State) {
        const TRun Run = RunOnce(Path, Argv);
        PeakKiB = std::max(PeakKiB, Run.PeakKiB);
        PageFaults += Run.PageFaults;
    }
    if (PeakKiB < 0)
        State.SkipWithError("the program could not be started");
    State.counters["PeakMiB"] = static_cast<double>(PeakKiB) / 1024;
    State.counters["PageFaults"] =
        benchmark::Counter(static_cast<double>(PageFaults), benchmark::Counter::kAvgIterations);
}

void BM_TrivialProgram(benchmark::State& State) {
    Measure(State, TRIVIAL_PROGRAM_PATH, {});
}
BENCHMARK(BM_TrivialProgram)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_TallixCLine(benchmark::State& State) {
    char Expression[] = "1+2*3";
    Measure(State, TALLIXCLINE_PATH, {Expression});
}
BENCHMARK(BM_TallixCLine)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5);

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

void MeasureTallixCLine(benchmark::State& State, std::string Expression) {
    Measure(State, TALLIXCLINE_PATH, {Expression.data()});
}

void MeasureAwk(benchmark::State& State, const std::string& Expression) {
    std::string Program = "BEGIN{print(" + Expression + ")}";
    Measure(State, "awk", {Program.data()});
}

void BM_TallixCLineFlatChain(benchmark::State& State) {
    MeasureTallixCLine(State, FlatChain());
}
BENCHMARK(BM_TallixCLineFlatChain)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_AwkFlatChain(benchmark::State& State) {
    MeasureAwk(State, FlatChain());
}
BENCHMARK(BM_AwkFlatChain)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_TallixCLineSinSum(benchmark::State& State) {
    MeasureTallixCLine(State, SinSum());
}
BENCHMARK(BM_TallixCLineSinSum)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_AwkSinSum(benchmark::State& State) {
    MeasureAwk(State, SinSum());
}
BENCHMARK(BM_AwkSinSum)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
