#include "uChartPlot.h"

#include "uError.h"
#include "uModuleFile.h"

#include <dlfcn.h>
#include <string>

namespace {

using TCreatePlot = TChartPlot* (*)(QWidget&);

TCreatePlot LoadModule() {
    const std::string Path = ModuleFile("libtallix_chart.so");
    if (Path.empty())
        throw EError("Chart not available: the program's folder is unknown");
    // Kept loaded: the plots' code lives in it.
    void* Module = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (Module == nullptr)
        throw EError(std::string("Chart not available: ") + dlerror());
    void* Symbol = dlsym(Module, "TallixCreateChartPlot");
    if (Symbol == nullptr) {
        const std::string Reason = dlerror();
        dlclose(Module);
        throw EError("Chart not available: " + Reason);
    }
    return reinterpret_cast<TCreatePlot>(Symbol);
}

} // namespace

std::unique_ptr<TChartPlot> CreateChartPlot(QWidget& Window) {
    // A failed load throws out of the initialisation, so the next chart tries again.
    static const TCreatePlot Create = LoadModule();
    return std::unique_ptr<TChartPlot>(Create(Window));
}
