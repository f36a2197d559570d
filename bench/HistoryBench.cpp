// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation history with 1,000 entries held: recording one entry with the table of the
// open window updated, opening the window, reading the file, and the resident memory that
// the entries and the window take.
#include "../tests/CalculatorStandIn.h"
#include "Resident.h"
#include "uHistory.h"
#include "ufHistory.h"
#include "ufTableForm.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>

namespace {

constexpr int64_t Start = 1706688000000;
// The history window's way back, to a calculator that is not there.
TCalculatorStandIn Calculator;

// An expression of about the length users type, different for every index.
QString Expression(int Index) {
    return QStringLiteral("sqrt(%1^2 + 3*sin(%1/7)) + 12.5%").arg(Index);
}

void Fill(THistoryModel& Model, int Count) {
    for (int Index = 0; Index < Count; ++Index)
        Model.Record(Expression(Index), QStringLiteral("12,345.678 901 234"),
                     Start + Index * 120000LL);
}

void BM_RecordWith1000Entries(benchmark::State& State) {
    THistoryModel Model;
    Fill(Model, MaxHistoryEntries);
    const std::unique_ptr<TfTableForm> Window(CreateHistoryForm(Model, Calculator, nullptr));
    Window->show();
    QApplication::processEvents();
    int Index = MaxHistoryEntries;
    for (auto _ : State) {
        // A new entry every time: the oldest goes and the table shows the new one at the top.
        Model.Record(Expression(Index), QStringLiteral("1"), Start + Index * 120000LL);
        ++Index;
        QApplication::processEvents();
    }
    if (Model.History().RowCount() != MaxHistoryEntries)
        State.SkipWithError("the history does not hold 1,000 entries");
}
BENCHMARK(BM_RecordWith1000Entries)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_OpenWindowWith1000Entries(benchmark::State& State) {
    THistoryModel Model;
    Fill(Model, MaxHistoryEntries);
    for (auto _ : State) {
        const std::unique_ptr<TfTableForm> Window(CreateHistoryForm(Model, Calculator, nullptr));
        Window->show();
        QApplication::processEvents();
        State.PauseTiming();
        Window->close();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWindowWith1000Entries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadFileWith1000Entries(benchmark::State& State) {
    QTemporaryDir Folder;
    THistoryModel Model;
    Model.SetFileName(Folder.filePath(QStringLiteral("History.txt")).toStdU16String());
    Fill(Model, MaxHistoryEntries);
    Model.Save();
    for (auto _ : State) {
        THistoryModel Read;
        Read.SetFileName(Model.FileName());
        Read.Load();
        benchmark::DoNotOptimize(Read.History().RowCount());
    }
}
BENCHMARK(BM_LoadFileWith1000Entries)->Unit(benchmark::kMillisecond)->UseRealTime();

// The resident memory of the open window with 1,000 entries, above the same with none.
void BM_MemoryOf1000Entries(benchmark::State& State) {
    for (auto _ : State) {
        auto Empty = std::make_unique<THistoryModel>();
        auto EmptyWindow =
            std::unique_ptr<TfTableForm>(CreateHistoryForm(*Empty, Calculator, nullptr));
        EmptyWindow->show();
        QApplication::processEvents();
        const int64_t Before = ResidentBytes();
        auto Full = std::make_unique<THistoryModel>();
        Fill(*Full, MaxHistoryEntries);
        auto FullWindow =
            std::unique_ptr<TfTableForm>(CreateHistoryForm(*Full, Calculator, nullptr));
        FullWindow->show();
        QApplication::processEvents();
        State.counters["AboveNoneKiB"] = static_cast<double>(ResidentBytes() - Before) / 1024.0;
        // What the empty window costs is the same in both: the second window stands in for
        // the first with its entries.
        EmptyWindow.reset();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_MemoryOf1000Entries)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
