// SPDX-License-Identifier: GPL-3.0-or-later
#include "FunctionTestSupport.h"
#include "uNamespace.h"

#include <cfenv>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr long double G0 = 9.80665L;
constexpr long double R0 = 6378000;

struct GravityCall {
    std::vector<TVector> Args;
    TVector Expected;
};

class PhysicsFunctionsTest : public RegisteredFunctionsTest {};

// g0 at the Earth's radius, falling with the square of the distance.
TEST_F(PhysicsFunctionsTest, Gravity) {
    const GravityCall Cases[] = {
        {{}, {G0}},
        {{{R0}}, {G0}},
        {{{2 * R0}}, {G0 / 4}},
        {{{R0 / 2}}, {4 * G0}},
        {{{10 * R0}}, {G0 / 100}},
        {{{Inf}}, {0}},
        // Only the first argument counts, and only its first element.
        {{{R0}, {1}}, {G0}},
        {{{2 * R0, 1}}, {G0 / 4}},
        // No distance above 0, no value.
        {{{0}}, {}},
        {{{}}, {}},
        {{{-1}}, {}},
        {{{-Inf}}, {}},
        {{{NaN}}, {}},
    };
    for (const GravityCall& Row : Cases)
        Check({u"gravity", Row.Args, Row.Expected}, NearRelative);
}

TEST_F(PhysicsFunctionsTest, GravityOfNaNRaisesNoInvalidOperation) {
    const TVector Args[] = {{NaN}};
    std::feclearexcept(FE_ALL_EXCEPT);
    CallFunction(u"Gravity", Args);
    EXPECT_EQ(std::fetestexcept(FE_INVALID), 0);
}

} // namespace
