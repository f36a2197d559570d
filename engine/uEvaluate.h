// Evaluation of expressions: one pass through the nodes in post-order on the calling
// thread, every call applying its registry function to the values of its arguments.
// Nothing recurses, so depth is unlimited; evaluating again allocates nothing per node
// for values of one element.
#pragma once

#include "uTree.h"
#include "uVector.h"

// The value of Tree with the variable x standing for X (empty unless a chart plots the
// tree). Throws EError when an operation fails (under the raising float policy: the
// float errors). Depth receives the deepest level reached, also when it throws.
TVector EvaluateTree(const TExpression& Tree, int32_t& Depth, const TVector& X = {});
TVector EvaluateTree(const TExpression& Tree, const TVector& X = {});
