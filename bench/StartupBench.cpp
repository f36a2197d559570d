// Whole-process cost of `TallixCLine "1+2*3"` next to a trivial C++ program that prints
// "7", built with the same compiler and flags: wall time per run and peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Runs the program once with its output discarded; returns its peak resident memory in KiB.
long RunOnce(const char* Path, std::vector<char*> Argv) {
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    Argv.insert(Argv.begin(), const_cast<char*>(Path));
    Argv.push_back(nullptr);
    pid_t Child;
    long PeakKiB = -1;
    if (posix_spawn(&Child, Path, &Actions, nullptr, Argv.data(), environ) == 0) {
        int Status = 0;
        rusage Usage{};
        wait4(Child, &Status, 0, &Usage);
        PeakKiB = Usage.ru_maxrss;
    }
    posix_spawn_file_actions_destroy(&Actions);
    return PeakKiB;
}

void Measure(benchmark::State& State, const char* Path, std::vector<char*> Argv) {
    long PeakKiB = 0;
    for (auto _ : State)
        PeakKiB = std::max(PeakKiB, RunOnce(Path, Argv));
    if (PeakKiB < 0)
        State.SkipWithError("the program could not be started");
    State.counters["PeakMiB"] = static_cast<double>(PeakKiB) / 1024;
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

} // namespace
