// Evaluation of expression trees: every inner node calls its registry function on
// its evaluated arguments. Walks the tree without recursion, so depth is unlimited.
#pragma once

#include "uTree.h"
#include "uVector.h"

#include <memory>

// Throws EError when an operation fails (under the raising float policy: the
// float errors); TreeDepth grows to the deepest level reached.
TVector EvaluateTree(const TNode* Node);
TVector EvaluateCurrentTree();

// An evaluation that runs while the grammar builds the tree on another thread,
// following the node feed, so that reading and evaluating a long text overlap.
class TFollowingEvaluation {
public:
    TFollowingEvaluation();
    ~TFollowingEvaluation();

    // Evaluates the nodes the feed hands over until it ends. Never throws: an error
    // stops the following, and Result evaluates anew.
    void Follow();
    // As EvaluateTree(Root), once the tree is built: from what was followed when that
    // is all of Root's tree, anew otherwise.
    TVector Result(const TNode* Root);

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
