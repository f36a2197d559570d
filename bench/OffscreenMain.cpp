// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the benchmarks that show windows: an application on Qt's offscreen platform,
// unless another platform is chosen, made before the benchmarks run.
#include <QApplication>
#include <benchmark/benchmark.h>

int main(int Argc, char** Argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(Argc, Argv);
    benchmark::Initialize(&Argc, Argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
