// SPDX-License-Identifier: GPL-3.0-or-later
// The loadable module behind Gamma: the only code that links the numeric library,
// so that programs pay for loading it only when gamma is computed.
#include <cmath>
#include <libalglib/specialfunctions.h>

extern "C" double TallixGamma(double X) {
    try {
        return alglib::gammafunction(X);
    } catch (...) {
        // No exception may cross the C boundary of the module.
        return std::nan("");
    }
}
