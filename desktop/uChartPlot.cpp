// SPDX-License-Identifier: GPL-3.0-or-later
#include "uChartPlot.h"

#include "uModuleFile.h"

std::unique_ptr<TChartPlot> CreateChartPlot(QWidget& Window) {
    using TCreatePlot = TChartPlot* (*)(QWidget&);
    // A failed load throws out of the initialisation, so the next chart tries again.
    static const auto Create = reinterpret_cast<TCreatePlot>(
        ModuleSymbol("libtallix_chart.so", "TallixCreateChartPlot", "Chart"));
    return std::unique_ptr<TChartPlot>(Create(Window));
}
