// SPDX-License-Identifier: GPL-3.0-or-later
#include "uGamma.h"

#include "uModuleFile.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace {

using TGammaFunction = double (*)(double);

// Γ(172) = 171! is beyond the double range; below -200 every value is too small
// for a double, and the numeric library gives NaN instead of 0 there.
constexpr long double OverflowFrom = 172;
constexpr long double UnderflowBelow = -200;

TGammaFunction GammaFunction() {
    // A failed load throws out of the initialisation, so the next call tries again.
    static const auto Function = reinterpret_cast<TGammaFunction>(
        ModuleSymbol("libtallix_gamma.so", "TallixGamma", "Gamma function"));
    return Function;
}

// Γ is positive for positive arguments and alternates in sign between the poles:
// negative on (-1, 0), positive on (-2, -1), and so on.
bool GammaIsNegative(long double X) {
    return X < 0 && std::fmod(std::floor(X), 2.0L) != 0;
}

long double SignedGammaLimit(long double X, long double Magnitude) {
    return GammaIsNegative(X) ? -Magnitude : Magnitude;
}

} // namespace

long double Gamma(long double X) {
    if (std::isnan(X))
        return X;
    if (std::isinf(X)) {
        if (X > 0)
            return X;
        std::feraiseexcept(FE_INVALID);
        return std::numeric_limits<long double>::quiet_NaN();
    }
    if (X <= 0 && X == std::trunc(X)) {
        std::feraiseexcept(FE_DIVBYZERO);
        return std::numeric_limits<long double>::infinity();
    }
    if (X >= OverflowFrom) {
        std::feraiseexcept(FE_OVERFLOW);
        return std::numeric_limits<long double>::infinity();
    }
    if (X < UnderflowBelow)
        return SignedGammaLimit(X, 0);

    const TGammaFunction Function = GammaFunction();
    // The library's own flags describe its double-precision internals (an overflow
    // on the way to a tiny negative result, for one); only the outcome counts.
    std::fexcept_t SavedFlags;
    std::fegetexceptflag(&SavedFlags, FE_ALL_EXCEPT);
    const double Result = Function(static_cast<double>(X));
    std::fesetexceptflag(&SavedFlags, FE_ALL_EXCEPT);

    if (std::isinf(Result)) {
        // Near 0 or close to a pole, or above about 171.62: out of the double range.
        std::feraiseexcept(FE_OVERFLOW);
        return SignedGammaLimit(X, std::numeric_limits<long double>::infinity());
    }
    if (std::isnan(Result))
        std::feraiseexcept(FE_INVALID);
    return Result;
}
