// SPDX-License-Identifier: GPL-3.0-or-later
// TVector, the value of every expression: a list of extended numbers, and the
// operations the function libraries are built from. Each operation follows one
// pattern (element-wise, zero-extended, scaled by the sum of the second operand,
// or scalar on first elements), and the pattern decides the result's length.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

// Values computed from expressions hold at most one element, so one element is
// kept inline and only longer vectors allocate. Elements move through the FPU, as
// they are computed: a value the FPU stored and that is read back as plain bytes
// (or the other way round) waits for the store to complete.
class TVector {
public:
    TVector() noexcept : FData(&FInline) {}
    TVector(std::initializer_list<long double> Values);
    TVector(const TVector& Other) : FData(&FInline) {
        // The one element of most values needs no room of its own.
        if (Other.FSize <= 1) {
            if (Other.FSize == 1)
                FInline = Other.FData[0];
            FSize = Other.FSize;
        } else {
            CopyElements(Other);
        }
    }
    TVector(TVector&& Other) noexcept : FData(&FInline) { *this = std::move(Other); }
    TVector& operator=(const TVector& Other);
    TVector& operator=(TVector&& Other) noexcept {
        if (this != &Other) {
            if (Other.FData == &Other.FInline) {
                // Inline storage cannot be handed over; the one element is copied instead.
                if (Other.FSize != 0)
                    FData[0] = Other.FInline;
            } else {
                if (FData != &FInline)
                    delete[] FData;
                FData = Other.FData;
                FCapacity = Other.FCapacity;
                Other.FData = &Other.FInline;
                Other.FCapacity = 1;
            }
            FSize = Other.FSize;
            Other.FSize = 0;
        }
        return *this;
    }
    ~TVector() {
        if (FData != &FInline)
            delete[] FData;
    }

    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    long double* data() { return FData; }
    const long double* data() const { return FData; }
    long double* begin() { return FData; }
    long double* end() { return FData + FSize; }
    const long double* begin() const { return FData; }
    const long double* end() const { return FData + FSize; }
    long double& operator[](std::size_t I) { return FData[I]; }
    long double operator[](std::size_t I) const { return FData[I]; }

    void clear() { FSize = 0; }
    // Makes the vector the one element Value.
    void AssignOne(long double Value) {
        FData[0] = Value;
        FSize = 1;
    }
    // New elements are 0.
    void resize(std::size_t Count) {
        if (Count > FCapacity)
            Reserve(Count);
        for (std::size_t I = FSize; I < Count; ++I)
            FData[I] = 0;
        FSize = static_cast<uint32_t>(Count);
    }
    void push_back(const long double& Value) {
        if (FSize == FCapacity)
            return GrowAndPush(Value);
        FData[FSize++] = Value;
    }

    friend bool operator==(const TVector& A, const TVector& B);
    friend TVector NumToVector(long double X);

private:
    long double* FData;
    uint32_t FSize = 0;
    uint32_t FCapacity = 1;
    // Read only while it holds the one element: left unset otherwise, as storing an
    // extended value through the FPU costs several cycles.
    long double FInline;

    explicit TVector(long double X) noexcept : FData(&FInline), FSize(1), FInline(X) {}

    void Reserve(std::size_t Count);
    void CopyElements(const TVector& Other);
    // By value: Value may be an element, which growing moves.
    void GrowAndPush(long double Value);
};

inline TVector NumToVector(long double X) {
    return TVector(X);
}
long double VectorToNum(const TVector& V);
long double VectorSum(const TVector& V);
long double VectorCompare(const TVector& A, const TVector& B);

// The operations below on values of one element: each gives the one element that its
// vector operation gives for one-element arguments. Evaluation uses them for such values,
// the values of nearly every expression, and so makes no vectors for them.
// The arithmetic operators are inline: evaluation computes them in place.
inline long double ScalarNeg(const long double& A) {
    return -A;
}
// Sums start from 0, as the general path does: 0 + -0 is 0.
inline long double ScalarAdd(const long double& A, const long double& B) {
    return 0 + A + B;
}
inline long double ScalarSub(const long double& A, const long double& B) {
    return 0 + A - B;
}
inline long double ScalarMul(const long double& A, const long double& B) {
    return A * (0 + B);
}
// A zero divisor never divides: the dividend's sign chooses the infinity, and 0 gives 0.
long double ZeroDivisorResult(long double Dividend);
// A NaN divisor counts as zero. The sum 0 + B of the general path differs from B only
// where B is -0, which divides no more than 0 does.
inline long double ScalarDiv(const long double& A, const long double& B) {
    return std::islessgreater(B, 0.0L) ? A / B : ZeroDivisorResult(A);
}
long double ScalarSqr(const long double& A);
long double ScalarSqrt(const long double& A);
long double ScalarPower(const long double& A, const long double& B);
long double ScalarLn(const long double& A);
long double ScalarExp(const long double& A);
long double ScalarAbs(const long double& A);

TVector VectorNeg(const TVector& A);
TVector VectorAdd(const TVector& A, const TVector& B);
TVector VectorSub(const TVector& A, const TVector& B);
TVector VectorMul(const TVector& A, const TVector& B);
TVector VectorDiv(const TVector& A, const TVector& B);
TVector VectorMod(const TVector& A, const TVector& B);
TVector VectorSqr(const TVector& A);
TVector VectorSqrt(const TVector& A);
TVector VectorInv(const TVector& A);
TVector VectorPower(const TVector& A, const TVector& B);
TVector VectorLog(const TVector& A, const TVector& B);
TVector VectorLn(const TVector& A);
TVector VectorExp(const TVector& A);
TVector VectorTrunc(const TVector& A);
TVector VectorFloor(const TVector& A);
TVector VectorCeil(const TVector& A);
TVector VectorRound(const TVector& A);
TVector VectorFrac(const TVector& A);
TVector VectorAbs(const TVector& A);
TVector VectorNot(const TVector& A);
TVector VectorFact(const TVector& A);
TVector VectorGamma(const TVector& A);
TVector VectorShl(const TVector& A, const TVector& B);
TVector VectorShr(const TVector& A, const TVector& B);
TVector VectorAnd(const TVector& A, const TVector& B);
TVector VectorOr(const TVector& A, const TVector& B);
TVector VectorXor(const TVector& A, const TVector& B);
TVector VectorXnor(const TVector& A, const TVector& B);

// x - y * floor(x / y): the sign of y, or 0.
long double FloorMod(long double X, long double Y);
