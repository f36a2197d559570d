#include "uNamespace.h"

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr long double Inf = std::numeric_limits<long double>::infinity();
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double G0 = 9.80665L;
constexpr long double R0 = 6378000;

std::string Show(const TVector& V) {
    std::ostringstream Text;
    Text.precision(21);
    Text << '[';
    for (std::size_t I = 0; I < V.size(); ++I)
        Text << (I > 0 ? ", " : "") << V[I];
    Text << ']';
    return Text.str();
}

::testing::AssertionResult Near(const TVector& Actual, const TVector& Expected) {
    bool Same = Actual.size() == Expected.size();
    for (std::size_t I = 0; Same && I < Actual.size(); ++I)
        Same = std::fabs(Actual[I] - Expected[I]) <= 8 * LDBL_EPSILON * std::fabs(Expected[I]);
    if (Same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Show(Actual) << " instead of " << Show(Expected);
}

struct Call {
    std::vector<TVector> Args;
    TVector Expected;
};

class PhysicsFunctionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterFunctions(); }
};

// g0 at the Earth's radius, falling with the square of the distance.
TEST_F(PhysicsFunctionsTest, Gravity) {
    const Call Cases[] = {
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
    for (const Call& Row : Cases) {
        SCOPED_TRACE(Row.Args.empty() ? "Gravity()" : "Gravity(" + Show(Row.Args[0]) + "...)");
        EXPECT_TRUE(Near(CallFunction(u"gravity", Row.Args), Row.Expected));
    }
}

TEST_F(PhysicsFunctionsTest, GravityOfNaNRaisesNoInvalidOperation) {
    const TVector Args[] = {{NaN}};
    std::feclearexcept(FE_ALL_EXCEPT);
    CallFunction(u"Gravity", Args);
    EXPECT_EQ(std::fetestexcept(FE_INVALID), 0);
}

} // namespace
