// Evaluation of expression trees: every inner node calls its registry function on
// its evaluated arguments. Walks the tree without recursion, so depth is unlimited.
#pragma once

#include "uTree.h"
#include "uVector.h"

// Throws EError when an operation fails (under the raising float policy: the
// float errors); TreeDepth grows to the deepest level reached.
TVector EvaluateTree(const TNode* Node);
TVector EvaluateCurrentTree();
