// SPDX-License-Identifier: GPL-3.0-or-later
// Evaluation of expressions: one pass through the nodes in post-order on the calling
// thread, every call applying its registry function to the values of its arguments.
// Nothing recurses, so depth is unlimited; evaluating again allocates nothing per node
// for values of one element.
#pragma once

#include "uEvaluationContext.h"
#include "uTree.h"
#include "uVector.h"

#include <cstdint>
#include <vector>

// The value of Tree under Context with the variable x standing for X (empty unless a chart
// plots the tree). Throws EError when an operation fails (under the raising float policy:
// the float errors). Depth receives the deepest level reached, also when it throws.
TVector EvaluateTree(const TExpression& Tree, const TEvaluationContext& Context, int32_t& Depth,
                     const TVector& X = {});
TVector EvaluateTree(const TExpression& Tree, const TEvaluationContext& Context,
                     const TVector& X = {});

// One step of a prepared tree; its form is the evaluation's own.
struct TEvaluationStep;

// A tree made ready to be evaluated again and again with one element for x, as the chart
// does for each column of a drawing: a small tree whose every node has a form for
// one-element values is read once into steps; any other is evaluated the general way.
// It refers to Tree, which must outlive it unchanged, and evaluates it under Context.
class TPreparedExpression {
public:
    TPreparedExpression(const TExpression& Tree, const TEvaluationContext& Context);
    TPreparedExpression(TPreparedExpression&&) noexcept;
    TPreparedExpression& operator=(TPreparedExpression&&) noexcept;
    ~TPreparedExpression();

    const TExpression& Tree() const { return *FTree; }
    // What EvaluateTree(Tree(), Context, Depth, {X}) gives, bit for bit: the same value, the
    // same error and the same depth.
    TVector Evaluate(long double X, int32_t& Depth) const;
    TVector Evaluate(long double X) const;

private:
    const TExpression* FTree;
    TEvaluationContext FContext;
    // Empty where the tree is evaluated the general way.
    std::vector<TEvaluationStep> FSteps;
};
