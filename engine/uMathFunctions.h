// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic library: the operators the grammar writes into the tree, the
// elementary functions, comparisons, IfElse, the constants E and C and the variable x.
#pragma once

#include "uNamespace.h"
#include "uVector.h"

// The handler of the variable x: x has no value of its own, an evaluation is handed one.
TVector UnboundVariable(const TEvaluationContext& Context);
// Inline: evaluation asks it for every call of no arguments.
inline bool IsVariable(const TFunction* Function) {
    return Function != nullptr && Function->ArgCount == 0 &&
           Function->Address.Function0 == UnboundVariable;
}
