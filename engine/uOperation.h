// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic operators that nearly every expression consists of. Evaluation computes them
// in place for one-element values; each has one scalar form here, which every evaluation loop
// and the registry's entry of the operator use.
#pragma once

#include "uVector.h"

#include <cstdint>

// Call: a function of no operator. The operators follow, in this order.
enum class TOperation : uint8_t { Call, Add, Sub, Mul, Div };

inline constexpr TOperation FirstOperator = TOperation::Add;
inline constexpr int OperatorCount = 4;

constexpr bool IsOperator(TOperation Operation) {
    return Operation != TOperation::Call;
}

// The operator's value for one-element arguments: the element its vector form gives.
template <TOperation Operation>
[[gnu::always_inline]] inline long double Operate(const long double& A, const long double& B) {
    static_assert(IsOperator(Operation));
    if constexpr (Operation == TOperation::Add)
        return ScalarAdd(A, B);
    else if constexpr (Operation == TOperation::Sub)
        return ScalarSub(A, B);
    else if constexpr (Operation == TOperation::Mul)
        return ScalarMul(A, B);
    else
        return ScalarDiv(A, B);
}

// The same for an operator known only when evaluating; Operation is not Call.
[[gnu::always_inline]] inline long double Operate(TOperation Operation, const long double& A,
                                                  const long double& B) {
    switch (Operation) {
    case TOperation::Add:
        return Operate<TOperation::Add>(A, B);
    case TOperation::Sub:
        return Operate<TOperation::Sub>(A, B);
    case TOperation::Mul:
        return Operate<TOperation::Mul>(A, B);
    default:
        return Operate<TOperation::Div>(A, B);
    }
}
