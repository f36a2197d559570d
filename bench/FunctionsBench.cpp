// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the completion window over all 73 entries, as Ctrl+Space after an operator opens
// it: "First" makes the window, as the first command of a run does; "Again" reuses it, as
// every later command does. Both include laying out and painting the grid once.
#include "../tests/WindowParts.h"
#include "uCompletion.h"
#include "uDriver.h"
#include "uFunctions.h"
#include "uMain.h"
#include "uNamespace.h"

#include <QAction>
#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

TfMain* Main = nullptr;

void Paint(QWidget& Window) {
    QApplication::processEvents();
    Window.repaint();
}

void BM_OpenCompletionFirst(benchmark::State& State) {
    for (auto _ : State) {
        auto Window = std::make_unique<TfFunctions>(*Main, *Main, QStringLiteral("fFunctions_2"));
        Window->setWindowTitle(QStringLiteral("Available Function List"));
        Window->ShowCompletion(MatchingKeyIndexes(u"", TStoredFunctions()), QPoint(0, 0));
        Paint(*Window);
        benchmark::DoNotOptimize(
            Window->findChild<QTableView*>(QStringLiteral("DViewFunctions"))->model()->rowCount());
        Window->close();
    }
}

void BM_OpenCompletionAgain(benchmark::State& State) {
    Main->SetInputText(QStringLiteral("2*"));
    QAction* Complete = Command(*Main, QStringLiteral("AvailableFunctionList1"));
    for (auto _ : State) {
        Complete->trigger();
        auto* Window = Main->findChild<TfFunctions*>(QStringLiteral("fFunctions_1"));
        Paint(*Window);
        benchmark::DoNotOptimize(
            Window->findChild<QTableView*>(QStringLiteral("DViewFunctions"))->model()->rowCount());
        Window->close();
    }
}

BENCHMARK(BM_OpenCompletionFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCompletionAgain)->Unit(benchmark::kMillisecond);

} // namespace

// The windows need an application; without a display they draw offscreen.
int main(int Argc, char** Argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(Argc, Argv);
    RegisterFunctions();
    {
        TfMain Window;
        Window.show();
        Main = &Window;
        benchmark::Initialize(&Argc, Argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        Main = nullptr;
    }
    return 0;
}
