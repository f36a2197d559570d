// Evaluation of expressions: one pass through the nodes in post-order on the calling
// thread, every call applying its registry function to the values of its arguments.
// Nothing recurses, so depth is unlimited; evaluating again allocates nothing per node
// for values of one element.
#pragma once

#include "uTree.h"
#include "uVector.h"

// Throws EError when an operation fails (under the raising float policy: the
// float errors); TreeDepth grows to the deepest level reached.
TVector EvaluateTree(const TExpression& Tree);
TVector EvaluateCurrentTree();
