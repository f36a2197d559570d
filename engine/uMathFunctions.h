// The arithmetic library: the operators the grammar writes into the tree, the
// elementary functions, comparisons, IfElse, the constants E and C and the variable x.
#pragma once

#include "uVector.h"

// The value of x: empty unless the function chart has set it.
extern TVector VariableX;
