// SPDX-License-Identifier: GPL-3.0-or-later
// Assertions on vector results shared by the tests of the function library.
#pragma once

#include "uNamespace.h"
#include "uUnicode.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

inline constexpr long double Inf = std::numeric_limits<long double>::infinity();
inline constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

// 21 digits tell every extended value apart.
inline std::string Show(const TVector& V) {
    std::ostringstream Text;
    Text.precision(21);
    Text << '[';
    for (std::size_t I = 0; I < V.size(); ++I)
        Text << (I > 0 ? ", " : "") << V[I];
    Text << ']';
    return Text.str();
}

using Comparison = ::testing::AssertionResult (*)(const TVector& Actual, const TVector& Expected);

inline ::testing::AssertionResult Compared(bool Same, const TVector& Actual,
                                           const TVector& Expected) {
    if (Same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Show(Actual) << " instead of " << Show(Expected);
}

// Equal element by element, NaN matching NaN and the sign of a zero counting.
inline ::testing::AssertionResult Identical(const TVector& Actual, const TVector& Expected) {
    bool Same = Actual.size() == Expected.size();
    for (std::size_t I = 0; Same && I < Actual.size(); ++I)
        Same = std::isnan(Expected[I]) ? std::isnan(Actual[I])
                                       : Actual[I] == Expected[I] &&
                                             std::signbit(Actual[I]) == std::signbit(Expected[I]);
    return Compared(Same, Actual, Expected);
}

// Within a few units of extended rounding of Scale or of the expected value, whichever
// is larger; NaN matches NaN, infinities match exactly.
inline bool Within(const TVector& Actual, const TVector& Expected, long double Scale) {
    bool Same = Actual.size() == Expected.size();
    for (std::size_t I = 0; Same && I < Actual.size(); ++I) {
        const long double Tolerance = 8 * LDBL_EPSILON * std::fmax(Scale, std::fabs(Expected[I]));
        if (std::isnan(Expected[I]))
            Same = std::isnan(Actual[I]);
        else if (std::isinf(Expected[I]))
            Same = Actual[I] == Expected[I];
        else
            Same = std::fabs(Actual[I] - Expected[I]) <= Tolerance;
    }
    return Same;
}

// The tolerance never falls below that of 1, so an expected 0 may be missed by a rounding.
inline ::testing::AssertionResult Near(const TVector& Actual, const TVector& Expected) {
    return Compared(Within(Actual, Expected, 1), Actual, Expected);
}

// The tolerance shrinks with the expected value, so an expected 0 must be met exactly.
inline ::testing::AssertionResult NearRelative(const TVector& Actual, const TVector& Expected) {
    return Compared(Within(Actual, Expected, 0), Actual, Expected);
}

inline std::string Describe(std::u16string_view Function, const std::vector<TVector>& Args) {
    std::string Text = Utf16ToUtf8(Function) + "(";
    for (std::size_t I = 0; I < Args.size(); ++I)
        Text += (I > 0 ? "; " : "") + Show(Args[I]);
    return Text + ")";
}

struct Call {
    std::u16string_view Function;
    std::vector<TVector> Args;
    TVector Expected;
};

// Every suite registers the library itself, since suites may run alone.
class RegisteredFunctionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterFunctions(); }

    static void Check(const Call& Row, Comparison Matches) {
        SCOPED_TRACE(Describe(Row.Function, Row.Args));
        EXPECT_TRUE(Matches(CallFunction(Row.Function, Row.Args), Row.Expected));
    }
};
