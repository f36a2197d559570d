#include "uEvaluate.h"

#include "uFloatPolicy.h"
#include "uNamespace.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace {

// The values waiting for their call. Most expressions keep only a few at once: those
// need no memory of their own, so that evaluating a small tree again allocates nothing.
class TValueStack {
public:
    explicit TValueStack(std::size_t Capacity) : FCount(Capacity) {
        if (Capacity > InlineCount) {
            FHeap = std::make_unique<TVector[]>(Capacity);
            FValues = FHeap.get();
        } else {
            // Only the values the expression needs are made.
            for (std::size_t I = 0; I < Capacity; ++I)
                new (FInline + I * sizeof(TVector)) TVector();
            FValues = std::launder(reinterpret_cast<TVector*>(FInline));
        }
    }
    ~TValueStack() {
        if (!FHeap)
            std::destroy_n(FValues, FCount);
    }
    TValueStack(const TValueStack&) = delete;
    TValueStack& operator=(const TValueStack&) = delete;
    TVector* Values() { return FValues; }

private:
    static constexpr std::size_t InlineCount = 32;
    alignas(TVector) unsigned char FInline[InlineCount * sizeof(TVector)];
    std::unique_ptr<TVector[]> FHeap;
    std::size_t FCount;
    TVector* FValues;
};

// How deep an evaluation that failed at the node at offset Last got: the deepest level
// (1 for the root) of the nodes up to Last in post-order. Levels are known from the
// root down, so the nodes are visited backwards.
std::size_t DepthReached(const TExpression& Tree, std::size_t Last) {
    std::vector<std::size_t> Offsets;
    for (std::size_t Offset = 0; Offset < Tree.End(); Tree.Read(Offset))
        Offsets.push_back(Offset);
    struct TOpen {
        std::size_t Level;
        uint32_t Remaining;
    };
    std::vector<TOpen> Open;
    std::size_t Deepest = 0;
    for (std::size_t I = Offsets.size(); I-- > 0;) {
        while (!Open.empty() && Open.back().Remaining == 0)
            Open.pop_back();
        std::size_t Level = 1;
        if (!Open.empty()) {
            Level = Open.back().Level + 1;
            --Open.back().Remaining;
        }
        std::size_t Offset = Offsets[I];
        const TNode Node = Tree.Read(Offset);
        if (Offsets[I] <= Last && Node.Kind() != TNodeKind::Absent)
            Deepest = std::max(Deepest, Level);
        if (Node.Kind() == TNodeKind::Call && Node.ArgCount() > 0)
            Open.push_back({Level, Node.ArgCount()});
    }
    return Deepest;
}

// One pass; CheckEach: the float flags are checked after every call. Deepest is the
// depth reached, also when an operation fails.
TVector Run(const TExpression& Tree, bool CheckEach, std::size_t& Deepest) {
    TValueStack Stack(Tree.MaxPending());
    TVector* Values = Stack.Values();
    std::size_t Top = 0;
    std::size_t Current = 0;
    try {
        for (std::size_t Offset = 0; Offset < Tree.End();) {
            Current = Offset;
            const TNode Node = Tree.Read(Offset);
            switch (Node.Kind()) {
            case TNodeKind::Number:
                Values[Top++].AssignOne(Node.Number());
                break;
            case TNodeKind::Absent:
                Values[Top++].clear();
                break;
            case TNodeKind::Call: {
                const std::size_t First = Top - Node.ArgCount();
                const TFunction* Function = Tree.Callee(Node).Function;
                TVector Result =
                    Function != nullptr
                        ? CallFunction(*Function,
                                       std::span<const TVector>(Values + First, Top - First))
                        : TVector();
                if (CheckEach)
                    CheckFloatFlags();
                Values[First] = std::move(Result);
                Top = First + 1;
                break;
            }
            }
        }
    } catch (...) {
        Deepest = DepthReached(Tree, Current);
        throw;
    }
    Deepest = static_cast<std::size_t>(Tree.Depth());
    return std::move(Values[Top - 1]);
}

} // namespace

// Reading the float flags costs about as much as an operation, so the first pass
// reads them once, at the end. Only when one is set does a second pass, checking
// after every call, find the one that failed first. It is a whole evaluation of
// its own: it computes what the first did, except where Random draws anew, and then
// its own outcome is the one given.
TVector EvaluateTree(const TExpression& Tree) {
    if (Tree.Empty())
        return {};
    ClearFloatFlags();
    // TreeDepth also records how deep a failed evaluation got.
    std::size_t Deepest = 0;
    struct TDepthRecord {
        const std::size_t& Deepest;
        ~TDepthRecord() {
            TreeDepth = static_cast<int32_t>(
                std::clamp<std::size_t>(Deepest, TreeDepth, std::numeric_limits<int32_t>::max()));
        }
    } Record{Deepest};
    try {
        TVector Result = Run(Tree, false, Deepest);
        if (!FloatErrorPending())
            return Result;
    } catch (...) {
        if (!FloatErrorPending())
            throw;
    }
    ClearFloatFlags();
    Deepest = 0;
    return Run(Tree, true, Deepest);
}

TVector EvaluateCurrentTree() {
    return EvaluateTree(CurrentTree);
}
