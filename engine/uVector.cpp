// SPDX-License-Identifier: GPL-3.0-or-later
#include "uVector.h"

#include "uFloatPolicy.h"
#include "uGamma.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

// --- TVector ---------------------------------------------------------------

TVector::TVector(std::initializer_list<long double> Values) : FData(&FInline) {
    Reserve(Values.size());
    std::copy(Values.begin(), Values.end(), FData);
    FSize = static_cast<uint32_t>(Values.size());
}

void TVector::CopyElements(const TVector& Other) {
    Reserve(Other.FSize);
    std::copy(Other.begin(), Other.end(), FData);
    FSize = Other.FSize;
}

TVector& TVector::operator=(const TVector& Other) {
    if (this != &Other) {
        FSize = 0;
        Reserve(Other.FSize);
        std::copy(Other.begin(), Other.end(), FData);
        FSize = Other.FSize;
    }
    return *this;
}

void TVector::Reserve(std::size_t Count) {
    if (Count <= FCapacity)
        return;
    if (Count > std::numeric_limits<uint32_t>::max())
        throw std::bad_alloc();
    long double* Grown = new long double[Count];
    std::copy(FData, FData + FSize, Grown);
    if (FData != &FInline)
        delete[] FData;
    FData = Grown;
    FCapacity = static_cast<uint32_t>(Count);
}

void TVector::GrowAndPush(long double Value) {
    Reserve(std::size_t{FCapacity} * 2);
    FData[FSize++] = Value;
}

bool operator==(const TVector& A, const TVector& B) {
    return std::equal(A.begin(), A.end(), B.begin(), B.end());
}

// --- Conversions -------------------------------------------------------------

namespace {

// Halves away from zero: 2.5 gives 3, -2.5 gives -3. A value whose rounding does
// not fit 64 bits is an invalid operation and gives INT64_MIN, as truncation does.
int64_t RoundHalfAwayToInt64(long double X) {
    const int64_t Whole = TruncToInt64Checked(X);
    if (Whole == INT64_MIN)
        return Whole;
    // The fractional part is exact, so the adjustment is -1, 0 or 1.
    const int64_t Adjust = static_cast<int64_t>(2 * (X - static_cast<long double>(Whole)));
    if (Adjust > 0 && Whole == INT64_MAX) {
        std::feraiseexcept(FE_INVALID);
        return INT64_MIN;
    }
    return Whole + Adjust;
}

uint64_t RoundToBits(long double X) {
    return static_cast<uint64_t>(RoundHalfAwayToInt64(X));
}

long double BitsToNum(uint64_t Bits) {
    return static_cast<long double>(static_cast<int64_t>(Bits));
}

// The lowest 8 bits of the rounded count; 64 and more (every negative count among
// them) shift all bits out.
unsigned ShiftCount(const TVector& B) {
    return RoundToBits(VectorToNum(B)) & 0xFF;
}

// Zero or NaN, in one quiet comparison.
bool IsZeroDivisor(long double S) {
    return !std::islessgreater(S, 0.0L);
}

} // namespace

long double ZeroDivisorResult(long double Dividend) {
    constexpr long double Infinity = std::numeric_limits<long double>::infinity();
    if (Dividend > 0)
        return Infinity;
    if (Dividend < 0)
        return -Infinity;
    return 0;
}

namespace {

template <typename TOperation>
TVector ElementWise(const TVector& A, TOperation Operation) {
    // Values computed from expressions hold one element: that path is kept short.
    if (A.size() == 1)
        return NumToVector(Operation(A[0]));
    TVector Result;
    Result.resize(A.size());
    for (std::size_t I = 0; I < A.size(); ++I)
        Result[I] = Operation(A[I]);
    return Result;
}

// True for a whole number of magnitude below 2^31 (-0 and 0 among them), read from the bits
// of the value: rounding on the FPU would switch its rounding mode twice, which costs more
// than the power of a small exponent. Magnitude is then its absolute value.
bool WholeMagnitude(long double X, uint32_t& Magnitude) {
    uint64_t Mantissa;
    uint16_t SignAndExponent;
    std::memcpy(&Mantissa, &X, sizeof Mantissa);
    std::memcpy(&SignAndExponent, reinterpret_cast<const char*>(&X) + sizeof Mantissa,
                sizeof SignAndExponent);
    const int Exponent = (SignAndExponent & 0x7FFF) - 16383;
    if (Mantissa == 0 && (SignAndExponent & 0x7FFF) == 0) {
        Magnitude = 0;
        return true;
    }
    if (Exponent < 0 || Exponent > 30 || Mantissa << (Exponent + 1) != 0)
        return false;
    Magnitude = static_cast<uint32_t>(Mantissa >> (63 - Exponent));
    return true;
}

// 1 × 2 × … × 1754 is the largest factorial of the extended range.
constexpr long double LargestFactorialArgument = 1754;

} // namespace

long double VectorToNum(const TVector& V) {
    return V.empty() ? 0 : V[0];
}

long double VectorSum(const TVector& V) {
    // The loop keeps its sum in memory; one element, the common case, needs none.
    if (V.size() == 1)
        return 0 + V[0];
    long double Sum = 0;
    for (const long double Element : V)
        Sum += Element;
    return Sum;
}

long double VectorCompare(const TVector& A, const TVector& B) {
    return VectorSum(A) - VectorSum(B);
}

long double FloorMod(long double X, long double Y) {
    // fmod is exact, where X - Y * floor(X / Y) loses every digit once the
    // quotient passes 2^64.
    long double Remainder = std::fmod(X, Y);
    if (Remainder == 0)
        return 0;
    if ((Remainder < 0) != (Y < 0))
        Remainder += Y;
    return Remainder;
}

// --- Element-wise and sum-scaled operations ----------------------------------

TVector VectorNeg(const TVector& A) {
    return ElementWise(A, ScalarNeg);
}

TVector VectorAdd(const TVector& A, const TVector& B) {
    if (A.size() == 1 && B.size() == 1)
        return NumToVector(ScalarAdd(A[0], B[0]));
    TVector Result;
    Result.resize(std::max(A.size(), B.size()));
    for (std::size_t I = 0; I < Result.size(); ++I) {
        long double Sum = 0;
        if (I < A.size())
            Sum += A[I];
        if (I < B.size())
            Sum += B[I];
        Result[I] = Sum;
    }
    return Result;
}

TVector VectorSub(const TVector& A, const TVector& B) {
    if (A.size() == 1 && B.size() == 1)
        return NumToVector(ScalarSub(A[0], B[0]));
    TVector Result;
    Result.resize(std::max(A.size(), B.size()));
    for (std::size_t I = 0; I < Result.size(); ++I) {
        long double Difference = 0;
        if (I < A.size())
            Difference += A[I];
        if (I < B.size())
            Difference -= B[I];
        Result[I] = Difference;
    }
    return Result;
}

// The second operand counts by its sum, which for one element is 0 + that element.
TVector VectorMul(const TVector& A, const TVector& B) {
    const long double S = VectorSum(B);
    return ElementWise(A, [S](long double X) { return X * S; });
}

TVector VectorDiv(const TVector& A, const TVector& B) {
    const long double S = VectorSum(B);
    if (IsZeroDivisor(S))
        return ElementWise(A, ZeroDivisorResult);
    return ElementWise(A, [S](long double X) { return X / S; });
}

TVector VectorMod(const TVector& A, const TVector& B) {
    const long double S = VectorSum(B);
    if (IsZeroDivisor(S))
        return ElementWise(A, ZeroDivisorResult);
    return ElementWise(A, [S](long double X) { return FloorMod(X, S); });
}

long double ScalarSqr(const long double& A) {
    return A * A;
}

TVector VectorSqr(const TVector& A) {
    return ElementWise(A, ScalarSqr);
}

long double ScalarSqrt(const long double& A) {
    return std::sqrt(A);
}

TVector VectorSqrt(const TVector& A) {
    return ElementWise(A, ScalarSqrt);
}

// --- Operations on the first elements ----------------------------------------

TVector VectorInv(const TVector& A) {
    return VectorDiv(TVector{1}, A);
}

long double ScalarPower(const long double& Base, const long double& Exponent) {
    if (uint32_t Bits; WholeMagnitude(Exponent, Bits)) {
        // The running square is formed only while bits remain, so that 1e3000^1
        // does not overflow on a square it never uses.
        std::fexcept_t SavedOverflow{};
        if (Exponent < 0)
            std::fegetexceptflag(&SavedOverflow, FE_OVERFLOW);
        long double Product = 1;
        long double Square = Base;
        while (Bits != 0) {
            if (Bits & 1)
                Product *= Square;
            Bits >>= 1;
            if (Bits != 0)
                Square *= Square;
        }
        if (Exponent >= 0)
            return Product;
        // 10^-5000 is merely too small: the overflow of 10^5000 on the way to it
        // is no overflow of the result.
        if (std::isinf(Product) && std::isfinite(Base))
            std::fesetexceptflag(&SavedOverflow, FE_OVERFLOW);
        return 1 / Product;
    }
    if (Base == 0)
        return Base;
    return std::exp2(Exponent * std::log2(Base));
}

TVector VectorPower(const TVector& A, const TVector& B) {
    return NumToVector(ScalarPower(VectorToNum(A), VectorToNum(B)));
}

TVector VectorLog(const TVector& A, const TVector& B) {
    return NumToVector(std::log(VectorToNum(B)) / std::log(VectorToNum(A)));
}

long double ScalarLn(const long double& A) {
    return std::log(A);
}

TVector VectorLn(const TVector& A) {
    return NumToVector(ScalarLn(VectorToNum(A)));
}

long double ScalarExp(const long double& A) {
    return std::exp(A);
}

TVector VectorExp(const TVector& A) {
    return NumToVector(ScalarExp(VectorToNum(A)));
}

TVector VectorTrunc(const TVector& A) {
    return NumToVector(static_cast<long double>(TruncToInt64Checked(VectorToNum(A))));
}

TVector VectorFloor(const TVector& A) {
    return NumToVector(std::floor(VectorToNum(A)));
}

TVector VectorCeil(const TVector& A) {
    return NumToVector(std::ceil(VectorToNum(A)));
}

TVector VectorRound(const TVector& A) {
    return NumToVector(static_cast<long double>(RoundHalfAwayToInt64(VectorToNum(A))));
}

TVector VectorFrac(const TVector& A) {
    const long double X = VectorToNum(A);
    return NumToVector(X - std::trunc(X));
}

long double ScalarAbs(const long double& A) {
    return std::fabs(A);
}

TVector VectorAbs(const TVector& A) {
    return NumToVector(ScalarAbs(VectorToNum(A)));
}

TVector VectorNot(const TVector& A) {
    return NumToVector(BitsToNum(~RoundToBits(VectorToNum(A))));
}

TVector VectorFact(const TVector& A) {
    const long double X = VectorToNum(A);
    // Compared rather than subtracted: an infinity has no fractional part.
    if (X != std::trunc(X))
        return NumToVector(Gamma(X + 1));
    if (X < 0)
        return NumToVector(1);
    if (X > LargestFactorialArgument)
        return NumToVector(std::numeric_limits<long double>::infinity());
    long double Product = 1;
    const auto Last = static_cast<int>(X);
    for (int Factor = 2; Factor <= Last; ++Factor)
        Product *= Factor;
    return NumToVector(Product);
}

TVector VectorGamma(const TVector& A) {
    return NumToVector(Gamma(VectorToNum(A)));
}

// --- Bit operations ------------------------------------------------------------

TVector VectorShl(const TVector& A, const TVector& B) {
    const unsigned Count = ShiftCount(B);
    return ElementWise(A, [Count](long double X) {
        return Count < 64 ? BitsToNum(RoundToBits(X) << Count) : 0.0L;
    });
}

TVector VectorShr(const TVector& A, const TVector& B) {
    const unsigned Count = ShiftCount(B);
    return ElementWise(A, [Count](long double X) {
        return Count < 64 ? BitsToNum(RoundToBits(X) >> Count) : 0.0L;
    });
}

TVector VectorAnd(const TVector& A, const TVector& B) {
    const uint64_t Mask = RoundToBits(VectorToNum(B));
    return ElementWise(A, [Mask](long double X) { return BitsToNum(RoundToBits(X) & Mask); });
}

TVector VectorOr(const TVector& A, const TVector& B) {
    const uint64_t Mask = RoundToBits(VectorToNum(B));
    return ElementWise(A, [Mask](long double X) { return BitsToNum(RoundToBits(X) | Mask); });
}

TVector VectorXor(const TVector& A, const TVector& B) {
    const uint64_t Mask = RoundToBits(VectorToNum(B));
    return ElementWise(A, [Mask](long double X) { return BitsToNum(RoundToBits(X) ^ Mask); });
}

TVector VectorXnor(const TVector& A, const TVector& B) {
    // B alone rounds halves to even (2.5 gives 2), as the floating-point unit does.
    const auto Mask = static_cast<uint64_t>(TruncToInt64Checked(std::nearbyint(VectorToNum(B))));
    return ElementWise(A, [Mask](long double X) { return BitsToNum(~(RoundToBits(X) ^ Mask)); });
}
