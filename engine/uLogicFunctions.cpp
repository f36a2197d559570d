// SPDX-License-Identifier: GPL-3.0-or-later
// The logic library: the truth constants and the bitwise functions, which fold any
// number of arguments from left to right. Rounding and range handling stay in the
// vector operations.
#include "uLibraries.h"
#include "uNamespace.h"
#include "uVector.h"

namespace {

using TBinaryOperation = TVector (*)(const TVector& A, const TVector& B);

// A single argument comes back unchanged, unrounded: and(7.9) is 7.9.
template <TBinaryOperation Operation>
TVector Fold(TArguments Args) {
    if (Args.empty())
        return {};
    TVector Accumulator = Args.front();
    for (const TVector& Arg : Args.subspan(1))
        Accumulator = Operation(Accumulator, Arg);
    return Accumulator;
}

// The complement follows every step, not only the last one.
TVector VectorNor(const TVector& A, const TVector& B) {
    return VectorNot(VectorOr(A, B));
}

TVector False() {
    return NumToVector(0);
}
TVector True() {
    return NumToVector(1);
}

constexpr std::u16string_view ShiftLink = u"https://en.wikipedia.org/wiki/Logical_shift";

} // namespace

void RegisterLogicFunctions() {
    const std::u16string_view Group = u"Logic";
    AddFunction<False>(Group, u"false", u"https://en.wikipedia.org/wiki/False_(logic)");
    AddFunction<True>(Group, u"true", u"https://en.wikipedia.org/wiki/Truth_value");
    AddFunction<Fold<VectorShl>>(Group, u"shl", ShiftLink);
    AddFunction<Fold<VectorShr>>(Group, u"shr", ShiftLink);
    AddFunction<Fold<VectorAnd>>(Group, u"and",
                                 u"https://en.wikipedia.org/wiki/Logical_conjunction");
    AddFunction<Fold<VectorOr>>(Group, u"or", u"https://en.wikipedia.org/wiki/Logical_disjunction");
    AddFunction<Fold<VectorNor>>(Group, u"nor", u"https://en.wikipedia.org/wiki/Logical_NOR");
    AddFunction<Fold<VectorXor>>(Group, u"xor", u"https://en.wikipedia.org/wiki/Exclusive_or");
    AddFunction<Fold<VectorXnor>>(Group, u"xnor", u"https://en.wikipedia.org/wiki/XNOR_gate");
}
