// SPDX-License-Identifier: GPL-3.0-or-later
// The physics library: the gravitational acceleration at a distance from the
// Earth's centre. The speed of light C lives in the arithmetic library.
#include "uLibraries.h"
#include "uNamespace.h"
#include "uVector.h"

#include <cmath>

namespace {

constexpr long double StandardGravity = 9.80665L; // m/s^2
constexpr long double EarthRadius = 6378000;      // m

// Falls with the square of the distance r; no argument gives the surface value.
// Only the first argument counts; r of 0 or below, or NaN, has no value.
TVector Gravity(TArguments Args) {
    if (Args.empty())
        return NumToVector(StandardGravity);
    const long double Distance = VectorToNum(Args.front());
    if (!std::isgreater(Distance, 0.0L))
        return {};
    const long double Ratio = EarthRadius / Distance;
    return NumToVector(StandardGravity * Ratio * Ratio);
}

} // namespace

void RegisterPhysicsFunctions() {
    AddFunction<Gravity>(u"Physics", u"Gravity", u"https://en.wikipedia.org/wiki/Gravity_of_Earth");
}
