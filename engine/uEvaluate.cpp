#include "uEvaluate.h"

#include "uFloatPolicy.h"
#include "uMathFunctions.h"
#include "uNamespace.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace {

enum class TValueKind : uint8_t {
    Empty,
    One,
    Many,
};

// The values waiting for their call. A value of one element, the value of nearly every
// expression, is kept as that element, and elements lie side by side, as a function of
// any number of arguments reads them; the vectors of other values lie apart, made on
// first need. Most expressions keep only a few values at once: those need no memory of
// their own, so that evaluating a small tree again allocates nothing.
class TValueSlots {
public:
    explicit TValueSlots(std::size_t Capacity) : FCapacity(Capacity) {
        if (Capacity > InlineCount) {
            FHeapElements = std::make_unique_for_overwrite<long double[]>(Capacity + 1);
            FHeapKinds = std::make_unique_for_overwrite<TValueKind[]>(Capacity);
            FElements = FHeapElements.get() + 1;
            FKinds = FHeapKinds.get();
        }
    }
    TValueSlots(const TValueSlots&) = delete;
    TValueSlots& operator=(const TValueSlots&) = delete;

    long double* Elements() { return FElements; }
    TValueKind* Kinds() { return FKinds; }
    TVector& Vector(std::size_t Slot) {
        if (FVectors.empty())
            FVectors.resize(FCapacity);
        return FVectors[Slot];
    }
    // The value in Slot made a vector.
    TVector Take(std::size_t Slot) {
        switch (FKinds[Slot]) {
        case TValueKind::Empty:
            return {};
        case TValueKind::One:
            return NumToVector(FElements[Slot]);
        default:
            return std::move(FVectors[Slot]);
        }
    }

private:
    static constexpr std::size_t InlineCount = 32;
    // One element more, below the first: RunOnes parks its last value there while it holds
    // none, and so needs no test for that.
    long double FInlineElements[InlineCount + 1];
    TValueKind FInlineKinds[InlineCount];
    std::unique_ptr<long double[]> FHeapElements;
    std::unique_ptr<TValueKind[]> FHeapKinds;
    long double* FElements = FInlineElements + 1;
    TValueKind* FKinds = FInlineKinds;
    std::vector<TVector> FVectors;
    std::size_t FCapacity;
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

// The function's vector form, called with the values in the slots from First on.
TVector CallWithVectors(const TFunction& Function, TValueSlots& Slots, std::size_t First,
                        std::size_t Count) {
    constexpr std::size_t Few = 3;
    TVector FewArgs[Few];
    std::vector<TVector> ManyArgs;
    TVector* Args = FewArgs;
    if (Count > Few) {
        ManyArgs.resize(Count);
        Args = ManyArgs.data();
    }
    for (std::size_t I = 0; I < Count; ++I)
        Args[I] = Slots.Take(First + I);
    return CallFunction(Function, std::span<const TVector>(Args, Count));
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

// An operator's value for one-element values, as the general way computes it in place.
long double Operate(TOperation Operation, const long double& A, const long double& B) {
    switch (Operation) {
    case TOperation::Add:
        return ScalarAdd(A, B);
    case TOperation::Sub:
        return ScalarSub(A, B);
    case TOperation::Mul:
        return ScalarMul(A, B);
    default:
        assert(Operation == TOperation::Div);
        return ScalarDiv(A, B);
    }
}

// The operator computed in place that Node calls, if it is a call of one: Call otherwise.
TOperation OperationOf(const TExpression& Tree, const TNode& Node) {
    if (Node.Kind() != TNodeKind::Call)
        return TOperation::Call;
    const TFunction* Function = Tree.Callee(Node).Function;
    return Function != nullptr ? Function->Operation : TOperation::Call;
}

// The nodes from Offset on, while every value held has one element and every call has a
// form for such values: nearly every expression throughout. It stops at the end or before
// a node it leaves to the general way (an argument left out, a call of no arguments other
// than x, a function without such a form), which then finds it as it would have. Top is the
// number of values held, their elements in Elements; when an operation throws, Offset lies
// within the failing node.
// Storing an extended value costs several times what an operation does, so the last value
// is kept out of memory, and a number or x that an operator takes at once as its second
// value never goes there ("x/20"). The offset of the node being taken is not kept apart
// from the next one's, as both would compete for the registers.
[[gnu::noinline]] void RunOnes(const TExpression& Tree, const TVector& X, long double* Elements,
                               std::size_t& Offset, std::size_t& Top) {
    const long double* const XElement = X.size() == 1 ? X.data() : nullptr;
    const std::size_t End = Tree.End();
    // The last value's slot: with no value held, the spare one below the first.
    long double* LastSlot = Elements + Top - 1;
    long double Last = Top != 0 ? *LastSlot : 0;
    std::size_t Next = Offset;
    // The last value goes to its slot when the way through memory takes over.
    const auto Stop = [&](std::size_t At) {
        *LastSlot = Last;
        Offset = At;
        Top = static_cast<std::size_t>(LastSlot + 1 - Elements);
    };
    try {
        while (Next < End) {
            const std::size_t At = Next;
            const TNode Node = Tree.Read(Next);
            long double Leaf;
            if (Node.Kind() == TNodeKind::Number) {
                Leaf = Node.Number();
            } else {
                const TFunction* Function =
                    Node.Kind() == TNodeKind::Call ? Tree.Callee(Node).Function : nullptr;
                if (Function == nullptr)
                    return Stop(At);
                // An operator takes the value below the last, and the last.
                if (Function->Operation != TOperation::Call) {
                    Last = Operate(Function->Operation, *--LastSlot, Last);
                    continue;
                }
                const std::size_t Count = Node.ArgCount();
                if (Count == 0) {
                    if (XElement == nullptr || !IsVariable(Function))
                        return Stop(At);
                    Leaf = *XElement;
                } else {
                    // The function reads its arguments side by side.
                    *LastSlot = Last;
                    const long double* const First = LastSlot + 1 - Count;
                    const TScalarHandler& Scalar = Function->Scalar;
                    switch (Function->ArgCount) {
                    case 1:
                        if (Scalar.Scalar1 == nullptr)
                            return Stop(At);
                        Last = Scalar.Scalar1(*First);
                        break;
                    case 2:
                        if (Scalar.Scalar2 == nullptr)
                            return Stop(At);
                        Last = Scalar.Scalar2(First[0], First[1]);
                        break;
                    case -1:
                        if (Scalar.ScalarN == nullptr)
                            return Stop(At);
                        Last = Scalar.ScalarN(First, Count);
                        break;
                    default:
                        return Stop(At);
                    }
                    LastSlot -= Count - 1;
                    continue;
                }
            }
            if (std::size_t After = Next; After < End) {
                const TOperation Operation = OperationOf(Tree, Tree.Read(After));
                if (Operation != TOperation::Call) {
                    Last = Operate(Operation, Last, Leaf);
                    Next = After;
                    continue;
                }
            }
            *LastSlot++ = Last;
            Last = Leaf;
        }
    } catch (...) {
        // Next lies past the failing node, by its size of one byte or more.
        Offset = Next - 1;
        throw;
    }
    Stop(Next);
}

// One pass through the nodes; CheckEach: the float flags are checked after every call.
// While every value held has one element, RunOnes takes the nodes that it can (all of them
// unless CheckEach); the others are taken here: values of another size as vectors, and
// calls that have no form for one-element values through their vector form. Deepest is
// the depth reached, also when an operation fails.
TVector Run(const TExpression& Tree, const TVector& X, bool CheckEach, std::size_t& Deepest) {
    TValueSlots Slots(Tree.MaxPending());
    // Kept out of the slots' object, so that they stay in registers across the calls.
    long double* const Elements = Slots.Elements();
    TValueKind* const Kinds = Slots.Kinds();
    std::size_t Top = 0;
    // How many of the values held are not of one element: while none is, no call looks
    // for one.
    std::size_t Irregular = 0;
    std::size_t Offset = 0;
    const std::size_t End = Tree.End();
    // A value made as a vector goes into Slot as its element where it has one; x is handed
    // in and copied, a result moved.
    const auto Put = [&](std::size_t Slot, auto&& Value) {
        if (Value.size() == 1) {
            Elements[Slot] = Value[0];
            Kinds[Slot] = TValueKind::One;
        } else {
            Kinds[Slot] = Value.empty() ? TValueKind::Empty : TValueKind::Many;
            if (!Value.empty())
                Slots.Vector(Slot) = std::forward<decltype(Value)>(Value);
            ++Irregular;
        }
    };
    try {
        while (Offset < End) {
            if (Irregular == 0 && !CheckEach) {
                // The values held were all of one element; those added meanwhile are too.
                const std::size_t Known = Top;
                RunOnes(Tree, X, Elements, Offset, Top);
                if (Top > Known)
                    std::fill(Kinds + Known, Kinds + Top, TValueKind::One);
                if (Offset == End)
                    break;
            }
            std::size_t Next = Offset;
            const TNode Node = Tree.Read(Next);
            switch (Node.Kind()) {
            case TNodeKind::Number:
                Elements[Top] = Node.Number();
                Kinds[Top++] = TValueKind::One;
                break;
            case TNodeKind::Absent:
                Kinds[Top++] = TValueKind::Empty;
                ++Irregular;
                break;
            case TNodeKind::Call: {
                // The call's value takes the place of its first argument.
                const std::size_t Count = Node.ArgCount();
                const std::size_t First = Top - Count;
                Top = First + 1;
                std::size_t Others = 0;
                if (Irregular != 0) {
                    Others = static_cast<std::size_t>(
                        std::count_if(Kinds + First, Kinds + First + Count,
                                      [](TValueKind Kind) { return Kind != TValueKind::One; }));
                    Irregular -= Others;
                }
                const TFunction* Function = Tree.Callee(Node).Function;
                if (Others == 0 && Function != nullptr && Function->Operation != TOperation::Call) {
                    assert(Count == 2);
                    long double& A = Elements[First];
                    const long double& B = Elements[First + 1];
                    switch (Function->Operation) {
                    case TOperation::Add:
                        A = ScalarAdd(A, B);
                        break;
                    case TOperation::Sub:
                        A = ScalarSub(A, B);
                        break;
                    case TOperation::Mul:
                        A = ScalarMul(A, B);
                        break;
                    case TOperation::Div:
                        A = ScalarDiv(A, B);
                        break;
                    case TOperation::Call:
                        assert(false);
                        break;
                    }
                } else if (Count == 0 && IsVariable(Function)) {
                    Put(First, X);
                } else if (Function != nullptr && Others == 0 &&
                           CallScalar(*Function, Elements + First, Count, Elements[First])) {
                    Kinds[First] = TValueKind::One;
                } else {
                    Put(First, Function != nullptr ? CallWithVectors(*Function, Slots, First, Count)
                                                   : TVector());
                }
                if (CheckEach)
                    CheckFloatFlags();
                break;
            }
            }
            Offset = Next;
            assert(Top <= Tree.MaxPending());
        }
    } catch (...) {
        Deepest = DepthReached(Tree, Offset);
        throw;
    }
    Deepest = static_cast<std::size_t>(Tree.Depth());
    return Slots.Take(0);
}

} // namespace

// Reading the float flags costs about as much as an operation, so the first pass
// reads them once, at the end. Only when one is set does a second pass, checking
// after every call, find the one that failed first. It is a whole evaluation of
// its own: it computes what the first did, except where Random draws anew, and then
// its own outcome is the one given.
TVector EvaluateTree(const TExpression& Tree, int32_t& Depth, const TVector& X) {
    Depth = 0;
    if (Tree.Empty())
        return {};
    ClearFloatFlags();
    // Depth also records how deep a failed evaluation got.
    std::size_t Deepest = 0;
    struct TDepthRecord {
        const std::size_t& Deepest;
        int32_t& Depth;
        ~TDepthRecord() {
            Depth = static_cast<int32_t>(
                std::min<std::size_t>(Deepest, std::numeric_limits<int32_t>::max()));
        }
    } Record{Deepest, Depth};
    try {
        TVector Result = Run(Tree, X, false, Deepest);
        if (!FloatErrorPending())
            return Result;
    } catch (...) {
        if (!FloatErrorPending())
            throw;
    }
    ClearFloatFlags();
    Deepest = 0;
    return Run(Tree, X, true, Deepest);
}

TVector EvaluateTree(const TExpression& Tree, const TVector& X) {
    int32_t Depth = 0;
    return EvaluateTree(Tree, Depth, X);
}
