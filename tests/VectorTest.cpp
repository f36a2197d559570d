// SPDX-License-Identifier: GPL-3.0-or-later
#include "uFloatPolicy.h"
#include "uGamma.h"
#include "uVector.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr long double Inf = std::numeric_limits<long double>::infinity();
constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double Int64Min = static_cast<long double>(INT64_MIN);
constexpr long double Int64Max = static_cast<long double>(INT64_MAX);

using TUnary = TVector (*)(const TVector&);
using TBinary = TVector (*)(const TVector&, const TVector&);

std::vector<long double> Elements(const TVector& V) {
    return {V.begin(), V.end()};
}

bool IsInline(const TVector& V) {
    const auto* Object = reinterpret_cast<const char*>(&V);
    const auto* Data = reinterpret_cast<const char*>(V.data());
    return Data >= Object && Data < Object + sizeof(TVector);
}

// Conversions out of range raise flags that the tests of this file do not check;
// the policy tests do.
class VectorTest : public ::testing::Test {
protected:
    void SetUp() override { ClearFloatFlags(); }
    void TearDown() override { ClearFloatFlags(); }
};

// --- TVector -----------------------------------------------------------------

TEST(TVectorTest, KeepsUpToOneElementInline) {
    TVector Empty;
    TVector One{7};
    EXPECT_TRUE(IsInline(Empty));
    EXPECT_TRUE(IsInline(One));
    EXPECT_TRUE(IsInline(NumToVector(3)));
    TVector Copy = One;
    EXPECT_TRUE(IsInline(Copy));
    TVector Pushed;
    Pushed.push_back(1);
    EXPECT_TRUE(IsInline(Pushed));
    Pushed.push_back(2);
    EXPECT_FALSE(IsInline(Pushed));
    EXPECT_EQ(Elements(Pushed), (std::vector<long double>{1, 2}));
}

TEST(TVectorTest, CopiesAreIndependent) {
    TVector Long{1, 2, 3};
    TVector Copy = Long;
    Copy[0] = 10;
    EXPECT_EQ(Elements(Long), (std::vector<long double>{1, 2, 3}));
    TVector Assigned{5};
    Assigned = Long;
    Assigned[2] = 30;
    EXPECT_EQ(Elements(Assigned), (std::vector<long double>{1, 2, 30}));
    EXPECT_EQ(Elements(Long), (std::vector<long double>{1, 2, 3}));
    TVector Shorter{8};
    Copy = Shorter;
    EXPECT_EQ(Elements(Copy), std::vector<long double>{8});
    const TVector& Self = Copy;
    Copy = Self;
    EXPECT_EQ(Elements(Copy), std::vector<long double>{8});
}

TEST(TVectorTest, MovesTakeTheElements) {
    TVector Long{1, 2, 3};
    const long double* Storage = Long.data();
    TVector Moved = std::move(Long);
    EXPECT_EQ(Moved.data(), Storage);
    EXPECT_EQ(Elements(Moved), (std::vector<long double>{1, 2, 3}));
    EXPECT_TRUE(Long.empty());
    EXPECT_TRUE(IsInline(Long));

    TVector One{4};
    TVector Target{9, 9, 9};
    Target = std::move(One);
    EXPECT_EQ(Elements(Target), std::vector<long double>{4});
    EXPECT_TRUE(One.empty());
    Target = std::move(Moved);
    EXPECT_EQ(Elements(Target), (std::vector<long double>{1, 2, 3}));
    Long = TVector{6};
    EXPECT_EQ(Elements(Long), std::vector<long double>{6});
}

TEST(TVectorTest, ResizeFillsWithZeros) {
    TVector V{5};
    V.resize(3);
    EXPECT_EQ(Elements(V), (std::vector<long double>{5, 0, 0}));
    V[2] = 7;
    V.resize(1);
    V.resize(3);
    EXPECT_EQ(Elements(V), (std::vector<long double>{5, 0, 0}));
    V.clear();
    EXPECT_TRUE(V.empty());
    for (int I = 0; I < 100; ++I)
        V.push_back(I);
    EXPECT_EQ(V.size(), 100u);
    EXPECT_EQ(V[99], 99);
}

TEST(TVectorTest, EqualityComparesElements) {
    EXPECT_TRUE(TVector() == TVector());
    EXPECT_TRUE((TVector{1, 2}) == (TVector{1, 2}));
    EXPECT_FALSE((TVector{1, 2}) == (TVector{1}));
    EXPECT_FALSE((TVector{1, 2}) == (TVector{1, 3}));
    EXPECT_FALSE(TVector{NaN} == TVector{NaN});
}

// --- Operations --------------------------------------------------------------

struct BinaryCase {
    const char* Name;
    TBinary Operation;
    TVector A, B;
    std::vector<long double> Expected;
};

const BinaryCase BinaryCases[] = {
    {"[1, 2] + [10]", VectorAdd, {1, 2}, {10}, {11, 2}},
    {"[] + [5]", VectorAdd, {}, {5}, {5}},
    {"[] + []", VectorAdd, {}, {}, {}},
    {"[1] - [1, 2, 3]", VectorSub, {1}, {1, 2, 3}, {0, -2, -3}},
    {"[1, 2, 3] * [2, 3]", VectorMul, {1, 2, 3}, {2, 3}, {5, 10, 15}},
    {"[] * [2]", VectorMul, {}, {2}, {}},
    {"[4] * []", VectorMul, {4}, {}, {0}},
    {"[10, 20] / [2, 3]", VectorDiv, {10, 20}, {2, 3}, {2, 4}},
    {"[3, -3, 0] / [0]", VectorDiv, {3, -3, 0}, {0}, {Inf, -Inf, 0}},
    {"[3] / [2, -2]", VectorDiv, {3}, {2, -2}, {Inf}},
    {"[3, -3] / [NaN]", VectorDiv, {3, -3}, {NaN}, {Inf, -Inf}},
    {"[3, -3, 0] mod [0]", VectorMod, {3, -3, 0}, {0}, {Inf, -Inf, 0}},
    {"[3] mod []", VectorMod, {3}, {}, {Inf}},
    {"[7, -7] mod [3]", VectorMod, {7, -7}, {3}, {1, 2}},
    {"[7] mod [-3]", VectorMod, {7}, {-3}, {-2}},
    {"[7.5] mod [2]", VectorMod, {7.5}, {2}, {1.5}},
    {"[0] ^ [-0.5]", VectorPower, {0}, {-0.5}, {0}},
    {"[0] ^ [0]", VectorPower, {0}, {0}, {1}},
    {"[NaN] ^ [0]", VectorPower, {NaN}, {0}, {1}},
    {"[2] ^ [-2]", VectorPower, {2}, {-2}, {0.25}},
    {"[2] ^ [10]", VectorPower, {2}, {10}, {1024}},
    {"[-2] ^ [3]", VectorPower, {-2}, {3}, {-8}},
    {"[-2] ^ [-3]", VectorPower, {-2}, {-3}, {-0.125}},
    {"[3] ^ [-0]", VectorPower, {3}, {-0.0L}, {1}},
    {"[2] ^ [1e-4940] (subnormal)", VectorPower, {2}, {1e-4940L}, {1}},
    {"[3] ^ [2147483647] overflows", VectorPower, {3}, {2147483647}, {Inf}},
    {"[1] ^ [2147483648]", VectorPower, {1}, {2147483648.0L}, {1}},
    {"[4] ^ [0.5]", VectorPower, {4}, {0.5}, {2}},
    {"[0] ^ [1e10]", VectorPower, {0}, {1e10L}, {0}},
    {"[10] ^ [-5000] underflows", VectorPower, {10}, {-5000}, {0}},
    {"[1e3000] ^ [1]", VectorPower, {1e3000L}, {1}, {1e3000L}},
    {"log [2] of [8]", VectorLog, {2}, {8}, {3}},
    {"[1] shl [3]", VectorShl, {1}, {3}, {8}},
    {"[1, 2] shl [63]", VectorShl, {1, 2}, {63}, {Int64Min, 0}},
    {"[1] shl [2.5]", VectorShl, {1}, {2.5}, {8}},
    {"[1] shl [64]", VectorShl, {1}, {64}, {0}},
    {"[1] shl [200]", VectorShl, {1}, {200}, {0}},
    {"[1] shl [255]", VectorShl, {1}, {255}, {0}},
    {"[1] shl [256], the count's low 8 bits", VectorShl, {1}, {256}, {1}},
    {"[1] shl [-1], count 255", VectorShl, {1}, {-1}, {0}},
    {"[1] shl [-200], count 56", VectorShl, {1}, {-200}, {72057594037927936.0L}},
    {"[-1] shr [1]", VectorShr, {-1}, {1}, {Int64Max}},
    {"[-1] shr [64]", VectorShr, {-1}, {64}, {0}},
    {"[-1] shr [-1]", VectorShr, {-1}, {-1}, {0}},
    {"[-1] shr [-128], count 128", VectorShr, {-1}, {-128}, {0}},
    {"[-16] shr [0]", VectorShr, {-16}, {0}, {-16}},
    {"[12, 10.5] and [6]", VectorAnd, {12, 10.5}, {6}, {4, 2}},
    {"[-1] and [2.5]", VectorAnd, {-1}, {2.5}, {3}},
    {"[12] or [3]", VectorOr, {12}, {3}, {15}},
    {"[12] xor [10]", VectorXor, {12}, {10}, {6}},
    {"[-1] xor [0], the top bit is the sign", VectorXor, {-1}, {0}, {-1}},
    {"[0] xnor [2.5], B to even", VectorXnor, {0}, {2.5}, {-3}},
    {"[0] xnor [3.5], B to even", VectorXnor, {0}, {3.5}, {-5}},
    {"[2.5] xnor [0], A away from zero", VectorXnor, {2.5}, {0}, {-4}},
    {"[] xnor [1]", VectorXnor, {}, {1}, {}},
};

TEST_F(VectorTest, BinaryOperations) {
    for (const BinaryCase& Row : BinaryCases) {
        SCOPED_TRACE(Row.Name);
        EXPECT_EQ(Elements(Row.Operation(Row.A, Row.B)), Row.Expected);
    }
}

struct UnaryCase {
    const char* Name;
    TUnary Operation;
    TVector A;
    std::vector<long double> Expected;
};

const UnaryCase UnaryCases[] = {
    {"neg [1, -2]", VectorNeg, {1, -2}, {-1, 2}},
    {"neg []", VectorNeg, {}, {}},
    {"sqr [1, 2, 3]", VectorSqr, {1, 2, 3}, {1, 4, 9}},
    {"sqrt [4, 9]", VectorSqrt, {4, 9}, {2, 3}},
    {"inv [4]", VectorInv, {4}, {0.25}},
    {"inv [1, 3]", VectorInv, {1, 3}, {0.25}},
    {"inv []", VectorInv, {}, {Inf}},
    {"inv [-0]", VectorInv, {-0.0L}, {Inf}},
    {"inv [NaN], a NaN divisor counts as zero", VectorInv, {NaN}, {Inf}},
    {"ln [1]", VectorLn, {1}, {0}},
    {"exp [0]", VectorExp, {0}, {1}},
    {"exp []", VectorExp, {}, {1}},
    {"abs [-1, -2]", VectorAbs, {-1, -2}, {1}},
    {"abs []", VectorAbs, {}, {0}},
    {"trunc [-2.7]", VectorTrunc, {-2.7L}, {-2}},
    {"trunc [1e18 + 0.5]", VectorTrunc, {1e18L + 0.5L}, {1e18L}},
    {"round [2.5]", VectorRound, {2.5}, {3}},
    {"round [-2.5]", VectorRound, {-2.5}, {-3}},
    {"round [2.4]", VectorRound, {2.4L}, {2}},
    {"round [-0.5]", VectorRound, {-0.5}, {-1}},
    {"round [2^63 - 1.5]", VectorRound, {0x1p63L - 1.5L}, {Int64Max}},
    {"round [-2^63 + 0.5]", VectorRound, {-0x1p63L + 0.5L}, {Int64Min}},
    {"frac [-2.5]", VectorFrac, {-2.5}, {-0.5}},
    {"frac [1e30]", VectorFrac, {1e30L}, {0}},
    {"not [5]", VectorNot, {5}, {-6}},
    {"not [-1]", VectorNot, {-1}, {0}},
    {"not [2.5]", VectorNot, {2.5}, {-4}},
    {"not [2^63 - 1]", VectorNot, {Int64Max}, {Int64Min}},
    {"floor [2.5]", VectorFloor, {2.5}, {2}},
    {"floor [-2.5]", VectorFloor, {-2.5}, {-3}},
    {"floor [3e9 + 0.5]", VectorFloor, {3e9L + 0.5L}, {3e9L}},
    {"floor [-3e9 - 0.5]", VectorFloor, {-3e9L - 0.5L}, {-3e9L - 1}},
    {"floor [1e30]", VectorFloor, {1e30L}, {1e30L}},
    {"floor [-Inf]", VectorFloor, {-Inf}, {-Inf}},
    {"ceil [2.5]", VectorCeil, {2.5}, {3}},
    {"ceil [-2.5]", VectorCeil, {-2.5}, {-2}},
    {"ceil [3e9 + 0.5]", VectorCeil, {3e9L + 0.5L}, {3e9L + 1}},
    {"ceil [-1e30]", VectorCeil, {-1e30L}, {-1e30L}},
    {"fact [5]", VectorFact, {5}, {120}},
    {"fact [0]", VectorFact, {0}, {1}},
    {"fact []", VectorFact, {}, {1}},
    {"fact [-3]", VectorFact, {-3}, {1}},
    {"fact [-Inf]", VectorFact, {-Inf}, {1}},
    {"fact [20]", VectorFact, {20}, {2432902008176640000.0L}},
    {"fact [1755]", VectorFact, {1755}, {Inf}},
    {"fact [Inf]", VectorFact, {Inf}, {Inf}},
};

TEST_F(VectorTest, UnaryOperations) {
    for (const UnaryCase& Row : UnaryCases) {
        SCOPED_TRACE(Row.Name);
        EXPECT_EQ(Elements(Row.Operation(Row.A)), Row.Expected);
    }
}

TEST_F(VectorTest, Conversions) {
    EXPECT_EQ(Elements(NumToVector(2.5)), std::vector<long double>{2.5});
    EXPECT_EQ(VectorToNum({}), 0);
    EXPECT_EQ(VectorToNum({3, 4}), 3);
    EXPECT_EQ(VectorSum({}), 0);
    EXPECT_EQ(VectorSum({1, 2, 3.5}), 6.5);
    // Added first to last: the 1 is lost against 1e30 before -1e30 comes.
    EXPECT_EQ(VectorSum({1e30L, 1, -1e30L}), 0);
    EXPECT_EQ(VectorCompare({1, 2}, {4}), -1);
}

TEST_F(VectorTest, SignedZeros) {
    EXPECT_TRUE(std::signbit(VectorNeg({0})[0]));
    // 0 + 0 + -0 is +0.
    EXPECT_FALSE(std::signbit(VectorSub({0}, {0})[0]));
    EXPECT_FALSE(std::signbit(VectorAdd({-0.0L}, {})[0]));
    EXPECT_FALSE(std::signbit(VectorMod({-6}, {3})[0]));
    EXPECT_FALSE(std::signbit(VectorFrac({-3})[0]));
}

TEST_F(VectorTest, NaNsFlowThrough) {
    const TUnary Unary[] = {VectorNeg, VectorSqr,  VectorSqrt,  VectorLn,    VectorExp, VectorFrac,
                            VectorAbs, VectorFact, VectorGamma, VectorFloor, VectorCeil};
    for (const TUnary Operation : Unary)
        EXPECT_TRUE(std::isnan(Operation({NaN})[0]));
    EXPECT_TRUE(std::isnan(VectorAdd({1}, {NaN})[0]));
    EXPECT_TRUE(std::isnan(VectorMul({1}, {NaN})[0]));
    EXPECT_TRUE(std::isnan(VectorPower({2}, {NaN})[0]));
    EXPECT_TRUE(std::isnan(VectorPower({-8}, {1.0L / 3})[0]));
    EXPECT_TRUE(std::isnan(VectorMod({NaN}, {3})[0]));
}

TEST_F(VectorTest, FloorModIsExact) {
    struct Case {
        long double X, Y, Expected;
    };
    const Case Cases[] = {
        {7, 3, 1},     {-7, 3, 2},     {7, -3, -2}, {-7, -3, -1},   {7.5, 2, 1.5},
        {6, 3, 0},     {-6, -3, 0},    {0, 5, 0},   {3e9, 7, 4},    {-3e9, 7, 3},
        {1e20L, 3, 1}, {-1e20L, 3, 2}, {7, Inf, 7}, {-7, Inf, Inf}, {7, -Inf, -Inf},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(std::to_string(static_cast<double>(Row.X)) + " mod " +
                     std::to_string(static_cast<double>(Row.Y)));
        EXPECT_EQ(FloorMod(Row.X, Row.Y), Row.Expected);
    }
    EXPECT_TRUE(std::isnan(FloorMod(Inf, 3)));
}

TEST_F(VectorTest, FactorialLimits) {
    const long double Largest = VectorFact({1754})[0];
    EXPECT_TRUE(std::isfinite(Largest));
    EXPECT_GT(Largest, 1e4930L);
    EXPECT_NEAR(VectorFact({0.5})[0], std::sqrt(std::numbers::pi_v<long double>) / 2, 1e-15);
    EXPECT_NEAR(VectorFact({-0.5})[0], std::sqrt(std::numbers::pi_v<long double>), 1e-15);
}

TEST_F(VectorTest, OutOfRangeConversionsGiveTheSmallestInteger) {
    struct Case {
        const char* Name;
        TUnary Operation;
        long double X;
    };
    const Case Cases[] = {
        {"trunc 1e30", VectorTrunc, 1e30L},
        {"trunc -1e30", VectorTrunc, -1e30L},
        {"trunc 2^63", VectorTrunc, 0x1p63L},
        {"trunc Inf", VectorTrunc, Inf},
        {"trunc NaN", VectorTrunc, NaN},
        {"round 1e30", VectorRound, 1e30L},
        {"round -Inf", VectorRound, -Inf},
        {"round NaN", VectorRound, NaN},
        {"round 2^63 - 0.5", VectorRound, 0x1p63L - 0.5L},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Row.Name);
        EXPECT_EQ(Elements(Row.Operation({Row.X})), std::vector<long double>{Int64Min});
    }
    EXPECT_EQ(VectorTrunc({-0x1p63L})[0], Int64Min);
    EXPECT_EQ(VectorNot({Inf})[0], Int64Max);
    EXPECT_EQ(VectorAnd({1e30L}, {-1})[0], Int64Min);
    EXPECT_EQ(VectorShr({NaN}, {63})[0], 1);
    EXPECT_EQ(VectorShl({1}, {Inf})[0], 1);
    EXPECT_EQ(VectorXnor({0}, {NaN})[0], Int64Max);
}

// --- Gamma -------------------------------------------------------------------

TEST_F(VectorTest, GammaValues) {
    EXPECT_EQ(Gamma(5), 24);
    EXPECT_EQ(Gamma(1), 1);
    EXPECT_NEAR(Gamma(0.5), std::sqrt(std::numbers::pi_v<long double>), 1e-15);
    EXPECT_NEAR(Gamma(-0.5), -2 * std::sqrt(std::numbers::pi_v<long double>), 1e-15);
    EXPECT_NEAR(Gamma(171) / 7.257415615307999e306L, 1, 1e-14);
    EXPECT_EQ(Elements(VectorGamma({5, 7})), std::vector<long double>{24});
    EXPECT_TRUE(std::isnan(Gamma(NaN)));
    EXPECT_EQ(Gamma(Inf), Inf);
}

struct GammaLimitCase {
    long double X;
    long double Expected;
    int Flag;
};

// Poles divide by zero; beyond the double range the result overflows to an
// infinity of Γ's sign there, or is a zero of that sign.
const GammaLimitCase GammaLimitCases[] = {
    {0, Inf, FE_DIVBYZERO},
    {-0.0L, Inf, FE_DIVBYZERO},
    {-1, Inf, FE_DIVBYZERO},
    {-2, Inf, FE_DIVBYZERO},
    {-1e30L, Inf, FE_DIVBYZERO},
    {171.7L, Inf, FE_OVERFLOW},
    {172, Inf, FE_OVERFLOW},
    {1000, Inf, FE_OVERFLOW},
    {1e4000L, Inf, FE_OVERFLOW},
    {1e-4000L, Inf, FE_OVERFLOW},
    {-1e-4000L, -Inf, FE_OVERFLOW},
    {-2 - 1e-18L, -Inf, FE_OVERFLOW},
    {-171.5L, 0, 0},
    {-1000.5L, -0.0L, 0},
    {-1001.5L, 0, 0},
    {-Inf, NaN, FE_INVALID},
};

TEST_F(VectorTest, GammaLimits) {
    for (const GammaLimitCase& Row : GammaLimitCases) {
        SCOPED_TRACE(std::to_string(static_cast<double>(Row.X)));
        ClearFloatFlags();
        const long double Result = Gamma(Row.X);
        if (std::isnan(Row.Expected)) {
            EXPECT_TRUE(std::isnan(Result));
        } else {
            EXPECT_EQ(Result, Row.Expected);
            EXPECT_EQ(std::signbit(Result), std::signbit(Row.Expected));
        }
        EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), Row.Flag);
    }
}

bool GammaModuleIsLoaded() {
    std::ifstream Maps("/proc/self/maps");
    const std::string Text{std::istreambuf_iterator<char>(Maps), std::istreambuf_iterator<char>()};
    return Text.find("libtallix_gamma") != std::string::npos ||
           Text.find("libalglib") != std::string::npos;
}

// Runs in a fresh process, so that no earlier test has computed a gamma value.
TEST(GammaDeathTest, LoadsTheNumericLibraryOnFirstUse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            VectorFact({170});
            VectorPower({2}, {0.5});
            if (GammaModuleIsLoaded())
                std::_Exit(2);
            if (VectorFact({3.5})[0] <= 11 || !GammaModuleIsLoaded())
                std::_Exit(3);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
