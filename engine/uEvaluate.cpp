#include "uEvaluate.h"

#include "uFloatPolicy.h"
#include "uNamespace.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

// The values waiting for their call, each in a slot of its own, in the order of a list
// of slots. A call's result is made in a free slot straight from the function's return,
// and the list then names that slot in place of its arguments': the extended value is
// not copied again, which would wait for the store the function just made. Most
// expressions keep only a few values at once: those need no memory of their own, so that
// evaluating a small tree again allocates nothing.
class TValueStack {
public:
    // A result is made before its arguments go: one slot more than the values held at once.
    explicit TValueStack(std::size_t Capacity) : FCount(Capacity + 1) {
        TSlot* Slots = FInlineSlots;
        if (FCount > InlineCount) {
            FHeapSlots = std::make_unique_for_overwrite<TSlot[]>(FCount);
            FHeapOrder = std::make_unique_for_overwrite<TVector*[]>(FCount);
            Slots = FHeapSlots.get();
            FOrder = FHeapOrder.get();
        }
        for (std::size_t I = 0; I < FCount; ++I)
            FOrder[I] = reinterpret_cast<TVector*>(Slots[I].Bytes);
    }
    ~TValueStack() {
        for (std::size_t I = 0; I < FTop; ++I)
            std::destroy_at(FOrder[I]);
    }
    TValueStack(const TValueStack&) = delete;
    TValueStack& operator=(const TValueStack&) = delete;

    TVector& Back() { return *FOrder[FTop - 1]; }
    TArguments Last(std::size_t Count) const { return {FOrder + FTop - Count, Count}; }
    // The free slot above the values, for the next one to be made in.
    void* Free() { return FOrder[FTop]; }
    // The value just made in Free() follows the others.
    void Made() { ++FTop; }
    // The value just made in Free() replaces the last Count values.
    void Replace(std::size_t Count) {
        TVector** First = FOrder + FTop - Count;
        TVector* Made = FOrder[FTop];
        for (std::size_t I = 0; I < Count; ++I) {
            std::destroy_at(First[I]);
            // The freed slots move up one place, above the result.
            std::swap(First[I], Made);
        }
        FOrder[FTop] = Made;
        FTop -= Count;
        ++FTop;
    }

private:
    struct TSlot {
        alignas(TVector) unsigned char Bytes[sizeof(TVector)];
    };
    static constexpr std::size_t InlineCount = 32;
    TSlot FInlineSlots[InlineCount];
    TVector* FInlineOrder[InlineCount];
    std::unique_ptr<TSlot[]> FHeapSlots;
    std::unique_ptr<TVector*[]> FHeapOrder;
    std::size_t FCount;
    std::size_t FTop = 0;
    TVector** FOrder = FInlineOrder;
};

// Room for the values of the pass over one-element values: the element of each, and
// whether it has one (the empty vector has none). Elements lie side by side, as a function
// of any number of arguments reads them. Most expressions keep only a few values at once:
// those need no memory of their own.
class TScalarSlots {
public:
    explicit TScalarSlots(std::size_t Capacity) {
        if (Capacity > InlineCount) {
            FHeapValues = std::make_unique_for_overwrite<long double[]>(Capacity);
            FHeapPresent = std::make_unique_for_overwrite<bool[]>(Capacity);
            FValues = FHeapValues.get();
            FPresent = FHeapPresent.get();
        }
    }
    TScalarSlots(const TScalarSlots&) = delete;
    TScalarSlots& operator=(const TScalarSlots&) = delete;

    long double* Values() { return FValues; }
    bool* Present() { return FPresent; }

private:
    static constexpr std::size_t InlineCount = 32;
    long double FInlineValues[InlineCount];
    bool FInlinePresent[InlineCount];
    std::unique_ptr<long double[]> FHeapValues;
    std::unique_ptr<bool[]> FHeapPresent;
    long double* FValues = FInlineValues;
    bool* FPresent = FInlinePresent;
};

// The function's form for one-element values, where it has one: false otherwise.
bool CallScalar(const TFunction& Function, const long double* Args, std::size_t Count,
                long double& Result) {
    switch (Function.ArgCount) {
    case 0:
        return Function.Scalar.Scalar0 != nullptr && Function.Scalar.Scalar0(Result);
    case 1:
        if (Function.Scalar.Scalar1 == nullptr)
            return false;
        Result = Function.Scalar.Scalar1(Args[0]);
        return true;
    case 2:
        if (Function.Scalar.Scalar2 == nullptr)
            return false;
        Result = Function.Scalar.Scalar2(Args[0], Args[1]);
        return true;
    case -1:
        if (Function.Scalar.ScalarN == nullptr || Count == 0)
            return false;
        Result = Function.Scalar.ScalarN(Args, Count);
        return true;
    default:
        return false;
    }
}

// The function's vector form, called with the values of the scalar pass made into vectors.
TVector CallWithVectors(const TFunction& Function, const long double* Values, const bool* Present,
                        std::size_t Count) {
    constexpr std::size_t Few = 3;
    TVector FewArgs[Few];
    const TVector* FewPlaces[Few];
    std::vector<TVector> ManyArgs;
    std::vector<const TVector*> ManyPlaces;
    TVector* Args = FewArgs;
    const TVector** Places = FewPlaces;
    if (Count > Few) {
        ManyArgs.resize(Count);
        ManyPlaces.resize(Count);
        Args = ManyArgs.data();
        Places = ManyPlaces.data();
    }
    for (std::size_t I = 0; I < Count; ++I) {
        if (Present[I])
            Args[I].AssignOne(Values[I]);
        Places[I] = &Args[I];
    }
    return CallFunction(Function, TArguments(Places, Count));
}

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
    TValueStack Values(Tree.MaxPending());
    std::size_t Current = 0;
    try {
        for (std::size_t Offset = 0; Offset < Tree.End();) {
            Current = Offset;
            const TNode Node = Tree.Read(Offset);
            switch (Node.Kind()) {
            case TNodeKind::Number:
                new (Values.Free()) TVector(NumToVector(Node.Number()));
                Values.Made();
                break;
            case TNodeKind::Absent:
                new (Values.Free()) TVector();
                Values.Made();
                break;
            case TNodeKind::Call: {
                const std::size_t Count = Node.ArgCount();
                const TFunction* Function = Tree.Callee(Node).Function;
                if (Function != nullptr)
                    new (Values.Free()) TVector(CallFunction(*Function, Values.Last(Count)));
                else
                    new (Values.Free()) TVector();
                Values.Replace(Count);
                if (CheckEach)
                    CheckFloatFlags();
                break;
            }
            }
        }
    } catch (...) {
        Deepest = DepthReached(Tree, Current);
        throw;
    }
    Deepest = static_cast<std::size_t>(Tree.Depth());
    return std::move(Values.Back());
}

// The pass over values of one element, the values of nearly every expression: numbers
// pass without vectors, and functions that have a form for such values are called with
// it. Nothing comes of it, and the general pass evaluates the tree, as soon as a value of
// more elements comes up.
std::optional<TVector> RunScalar(const TExpression& Tree, std::size_t& Deepest) {
    TScalarSlots Slots(Tree.MaxPending());
    // Kept out of the slots' object, so that they stay in registers across the calls.
    long double* const Values = Slots.Values();
    bool* const Present = Slots.Present();
    std::size_t Top = 0;
    // How many of the values held are empty: while none is, no call looks for one.
    std::size_t Empty = 0;
    std::size_t Current = 0;
    const std::size_t End = Tree.End();
    try {
        for (std::size_t Offset = 0; Offset < End;) {
            Current = Offset;
            const TNode Node = Tree.Read(Offset);
            switch (Node.Kind()) {
            case TNodeKind::Number:
                Values[Top] = Node.Number();
                Present[Top++] = true;
                break;
            case TNodeKind::Absent:
                Present[Top++] = false;
                ++Empty;
                break;
            case TNodeKind::Call: {
                // The call's value takes the place of its first argument.
                const std::size_t Count = Node.ArgCount();
                const std::size_t First = Top - Count;
                Top = First + 1;
                std::size_t Missing = 0;
                if (Empty != 0) {
                    Missing = static_cast<std::size_t>(
                        std::count(Present + First, Present + First + Count, false));
                    Empty -= Missing;
                }
                const TFunction* Function = Tree.Callee(Node).Function;
                if (Function != nullptr && Missing == 0 &&
                    CallScalar(*Function, Values + First, Count, Values[First])) {
                    Present[First] = true;
                    break;
                }
                const TVector Value =
                    Function != nullptr
                        ? CallWithVectors(*Function, Values + First, Present + First, Count)
                        : TVector();
                if (Value.size() > 1)
                    return std::nullopt;
                Present[First] = !Value.empty();
                if (Value.empty())
                    ++Empty;
                else
                    Values[First] = Value[0];
                break;
            }
            }
            assert(Top <= Tree.MaxPending());
        }
    } catch (...) {
        Deepest = DepthReached(Tree, Current);
        throw;
    }
    Deepest = static_cast<std::size_t>(Tree.Depth());
    return Present[0] ? NumToVector(Values[0]) : TVector();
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
        std::optional<TVector> Result = RunScalar(Tree, Deepest);
        if (!Result) {
            ClearFloatFlags();
            Result = Run(Tree, false, Deepest);
        }
        if (!FloatErrorPending())
            return std::move(*Result);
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
