// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one log entry written directly to a file, and of a dropped one.
#include "uLog.h"
#include "uUnicode.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// A log on the disk of the temporary folder, removed when the benchmark ends.
class TBenchLog {
public:
    // The process id in the folder name gives each running benchmark process its own folder, so
    // one process never clears or deletes the log of another.
    explicit TBenchLog(bool DirectWrite)
        : FFolder(std::filesystem::temp_directory_path() /
                  ("tallix-log-bench-" + std::to_string(getpid()))) {
        // This clears anything left under the same name by an earlier run, so each benchmark
        // starts with an empty log file.
        std::filesystem::remove_all(FFolder);
        std::filesystem::create_directories(FFolder);
        // The log is kept at mlInformation, the level each entry's own level is checked against;
        // BM_AddBelowLevel adds an mlDebug entry to time the dropped case.
        FLog = std::make_unique<TLog>(Utf8ToUtf16((FFolder / "Bench.log").string()), mlInformation,
                                      DirectWrite);
    }
    ~TBenchLog() {
        // The log is destroyed before its folder is removed, so the log lets go of its file before
        // the file is deleted.
        FLog.reset();
        std::filesystem::remove_all(FFolder);
    }
    TLog& Log() { return *FLog; }

private:
    std::filesystem::path FFolder;
    std::unique_ptr<TLog> FLog;
};

void BM_AddDirect(benchmark::State& State) {
    TBenchLog Bench(true);
    const std::u16string Line =
        u"Opening for Read Only /home/user/.config/Orvane/Tallix/Tallix.ini";
    for (auto _ : State) {
        Bench.Log().Add(Line, mlInformation);
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_AddDirect)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AddDirectEscaped(benchmark::State& State) {
    TBenchLog Bench(true);
    // Unlike the plain line of BM_AddDirect, this one holds a line break, a tab and a letter
    // outside ASCII.
    const std::u16string Line = u"Line one\r\nLine two\twith a tab and a \u010Dech letter";
    for (auto _ : State) {
        Bench.Log().Add(Line, mlWarning);
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_AddDirectEscaped)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AddBuffered(benchmark::State& State) {
    // With direct writing off, Flush runs every 4,096 entries, so its cost is part of the timing
    // and each entry carries about 1/4096 of one flush.
    TBenchLog Bench(false);
    const std::u16string Line =
        u"Opening for Read Only /home/user/.config/Orvane/Tallix/Tallix.ini";
    int64_t Count = 0;
    for (auto _ : State) {
        Bench.Log().Add(Line, mlInformation);
        // Count is raised before the test, so the first Flush comes after the 4,096th entry, not
        // the first.
        if (++Count % 4096 == 0) {
            Bench.Log().Flush();
        }
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_AddBuffered)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AddBelowLevel(benchmark::State& State) {
    TBenchLog Bench(true);
    const std::u16string Line = u"Writing 128 KiB to /home/user/data.bin";
    for (auto _ : State) {
        // No items are set here, so only the time per call is reported.
        Bench.Log().Add(Line, mlDebug);
    }
}
BENCHMARK(BM_AddBelowLevel);

} // namespace
