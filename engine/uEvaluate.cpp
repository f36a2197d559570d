// SPDX-License-Identifier: GPL-3.0-or-later
#include "uEvaluate.h"

#include "uFloatPolicy.h"
#include "uMathFunctions.h"
#include "uNamespace.h"
#include "uOperation.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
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
                const TEvaluationContext& Context, long double& Result) {
    switch (Function.ArgCount) {
    case 0:
        return Function.Scalar.Scalar0 != nullptr && Function.Scalar.Scalar0(Result, Context);
    case 1:
        if (Function.Scalar.Scalar1 == nullptr)
            return false;
        Result = Function.Scalar.Scalar1(Args[0], Context);
        return true;
    case 2:
        if (Function.Scalar.Scalar2 == nullptr)
            return false;
        Result = Function.Scalar.Scalar2(Args[0], Args[1], Context);
        return true;
    case -1:
        if (Function.Scalar.ScalarN == nullptr || Count == 0)
            return false;
        Result = Function.Scalar.ScalarN(Args, Count, Context);
        return true;
    default:
        return false;
    }
}

// The function's vector form, called with the values in the slots from First on.
TVector CallWithVectors(const TFunction& Function, TValueSlots& Slots, std::size_t First,
                        std::size_t Count, const TEvaluationContext& Context) {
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
    return CallFunction(Function, std::span<const TVector>(Args, Count), Context);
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

// What RunOnes does with a call of a callee: compute an operator in place, take the element of
// x, call a form for one-element values of the function's count of arguments, or stop. An
// operator's action has the value of its operation, so that one switch dispatches them all.
enum class TAction : uint8_t {
    Stop = static_cast<uint8_t>(TOperation::Call),
    X = static_cast<uint8_t>(FirstOperator) + OperatorCount,
    Scalar1,
    Scalar2,
    ScalarN,
};

constexpr bool IsOperator(TAction Action) {
    return Action != TAction::Stop && Action < TAction::X;
}

constexpr TOperation OperationOf(TAction Action) {
    return static_cast<TOperation>(Action);
}

constexpr TAction ActionOf(TOperation Operation) {
    return static_cast<TAction>(Operation);
}

// An action as RunOnes dispatches it: the code of an operator's action is its operation's.
constexpr uint8_t Code(TAction Action) {
    return static_cast<uint8_t>(Action);
}

TAction ActionOf(const TFunction* Function, bool OneX) {
    if (Function == nullptr)
        return TAction::Stop;
    if (IsOperator(Function->Operation))
        return ActionOf(Function->Operation);
    if (IsVariable(Function))
        return OneX ? TAction::X : TAction::Stop;
    const TScalarHandler& Scalar = Function->Scalar;
    switch (Function->ArgCount) {
    case 1:
        return Scalar.Scalar1 != nullptr ? TAction::Scalar1 : TAction::Stop;
    case 2:
        return Scalar.Scalar2 != nullptr ? TAction::Scalar2 : TAction::Stop;
    case -1:
        // Called with no arguments, it gives no element.
        return Scalar.ScalarN != nullptr ? TAction::ScalarN : TAction::Stop;
    default:
        return TAction::Stop;
    }
}

// The actions of a tree's callees, looked up once per evaluation for the first few: a text
// names few functions, most of them again and again.
class TActions {
public:
    TActions(const TExpression& Tree, bool OneX) : FTree(Tree), FOneX(OneX) {
        const std::size_t Count = std::min(Tree.CalleeCount(), Kept);
        for (std::size_t I = 0; I < Count; ++I)
            FKept[I] = ActionOf(Tree.Callee(static_cast<uint32_t>(I)).Function, OneX);
    }
    TAction operator[](uint32_t Callee) const {
        return Callee < Kept ? FKept[Callee] : ActionOf(FTree.Callee(Callee).Function, FOneX);
    }

private:
    static constexpr std::size_t Kept = 64;
    const TExpression& FTree;
    bool FOneX;
    TAction FKept[Kept];
};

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
[[gnu::noinline]] void RunOnes(const TExpression& Tree, const TVector& X,
                               const TEvaluationContext& Context, long double* Elements,
                               std::size_t& Offset, std::size_t& Top) {
    const long double* const XElement = X.size() == 1 ? X.data() : nullptr;
    const TActions Actions(Tree, XElement != nullptr);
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
                if (Node.Kind() != TNodeKind::Call)
                    return Stop(At);
                // An operator takes the value below the last, and the last; a function
                // reads its arguments side by side.
                const TAction Action = Actions[Node.CalleeIndex()];
                switch (Code(Action)) {
                case Code(ActionOf(TOperation::Add)):
                    Last = Operate<TOperation::Add>(*--LastSlot, Last);
                    continue;
                case Code(ActionOf(TOperation::Sub)):
                    Last = Operate<TOperation::Sub>(*--LastSlot, Last);
                    continue;
                case Code(ActionOf(TOperation::Mul)):
                    Last = Operate<TOperation::Mul>(*--LastSlot, Last);
                    continue;
                case Code(ActionOf(TOperation::Div)):
                    Last = Operate<TOperation::Div>(*--LastSlot, Last);
                    continue;
                case Code(TAction::X):
                    Leaf = *XElement;
                    break;
                case Code(TAction::Scalar1):
                    *LastSlot = Last;
                    Last = Tree.Callee(Node).Function->Scalar.Scalar1(*LastSlot, Context);
                    continue;
                case Code(TAction::Scalar2):
                    *LastSlot = Last;
                    --LastSlot;
                    Last = Tree.Callee(Node).Function->Scalar.Scalar2(LastSlot[0], LastSlot[1],
                                                                      Context);
                    continue;
                case Code(TAction::ScalarN): {
                    const std::size_t Count = Node.ArgCount();
                    if (Count == 0)
                        return Stop(At);
                    *LastSlot = Last;
                    LastSlot -= Count - 1;
                    Last = Tree.Callee(Node).Function->Scalar.ScalarN(LastSlot, Count, Context);
                    continue;
                }
                default:
                    return Stop(At);
                }
            }
            if (std::size_t After = Next; After < End) {
                const TNode Following = Tree.Read(After);
                if (Following.Kind() == TNodeKind::Call) {
                    const TAction Action = Actions[Following.CalleeIndex()];
                    if (IsOperator(Action)) {
                        Last = Operate(OperationOf(Action), Last, Leaf);
                        Next = After;
                        continue;
                    }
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

// A prepared tree's steps need no decoding: each operator with the value it takes straight
// from a number or x, each function with its form for one-element values. The steps give
// what RunOnes gives, operation for operation.
enum class TStepKind : uint8_t {
    Number,
    X,
    Call1,
    Call1X,
    Call2,
    Call2Number,
    Call2X,
    CallN,
    // The operators follow, for each place of their second value, in the order of TOperation.
    Operators,
};

// Where an operator's second value comes from: the value held last, the step's number or x.
enum class TOperand : uint8_t { Held, Number, X };

// The kind of a step of Operation, each a kind of its own: the loop dispatches every step once.
constexpr TStepKind OperatorStep(TOperand Second, TOperation Operation) {
    return static_cast<TStepKind>(static_cast<int>(TStepKind::Operators) +
                                  static_cast<int>(Second) * OperatorCount +
                                  static_cast<int>(Operation) - static_cast<int>(FirstOperator));
}

// A step kind as RunSteps dispatches it.
constexpr uint8_t Code(TStepKind Kind) {
    return static_cast<uint8_t>(Kind);
}

// What every step of one evaluation reads besides its own fields, in one place, so that the
// loop keeps a single register for them.
struct TStepInputs {
    long double X;
    TEvaluationContext Context;
};

} // namespace

struct TEvaluationStep {
    TStepKind Kind;
    // The arguments of CallN.
    uint32_t Count = 0;
    // The node's offset, for the depth reached when its function throws.
    std::size_t Node = 0;
    long double Number = 0;
    TScalarHandler Scalar{};
};

namespace {

using TStep = TEvaluationStep;

// Larger trees are rarely drawn, and the steps of a pasted page of terms would take memory
// in proportion to it.
constexpr std::size_t PlannedNodes = 1024;

// The steps of Tree, or none where a node needs the general way.
std::vector<TStep> PlanSteps(const TExpression& Tree) {
    std::vector<TStep> Steps;
    Steps.reserve(Tree.NodeTotal());
    for (std::size_t Offset = 0; Offset < Tree.End();) {
        const std::size_t At = Offset;
        const TNode Node = Tree.Read(Offset);
        if (Node.Kind() == TNodeKind::Number) {
            Steps.push_back({.Kind = TStepKind::Number, .Number = Node.Number()});
            continue;
        }
        if (Node.Kind() != TNodeKind::Call)
            return {};
        const TFunction* Function = Tree.Callee(Node).Function;
        const TAction Action = ActionOf(Function, true);
        if (IsOperator(Action)) {
            // A number or x just before is the operator's second value.
            TStep& Previous = Steps.back();
            const TOperation Operation = OperationOf(Action);
            if (Previous.Kind == TStepKind::Number)
                Previous.Kind = OperatorStep(TOperand::Number, Operation);
            else if (Previous.Kind == TStepKind::X)
                Previous.Kind = OperatorStep(TOperand::X, Operation);
            else
                Steps.push_back({.Kind = OperatorStep(TOperand::Held, Operation)});
            continue;
        }
        TStep Step{.Kind = TStepKind::X,
                   .Node = At,
                   .Scalar = Function != nullptr ? Function->Scalar : TScalarHandler{}};
        switch (Action) {
        case TAction::X:
            break;
        case TAction::Scalar1:
            Step.Kind = TStepKind::Call1;
            break;
        case TAction::Scalar2:
            Step.Kind = TStepKind::Call2;
            break;
        case TAction::ScalarN:
            if (Node.ArgCount() == 0)
                return {};
            Step.Kind = TStepKind::CallN;
            Step.Count = Node.ArgCount();
            break;
        default:
            return {};
        }
        // A number or x just before is the function's last argument: pushing it to be read
        // back at once would cost more than the call's own step.
        if (Step.Kind == TStepKind::Call1 || Step.Kind == TStepKind::Call2) {
            TStep& Argument = Steps.back();
            if (Step.Kind == TStepKind::Call1 && Argument.Kind == TStepKind::X) {
                Step.Kind = TStepKind::Call1X;
                Argument = Step;
                continue;
            }
            if (Step.Kind == TStepKind::Call2 &&
                (Argument.Kind == TStepKind::Number || Argument.Kind == TStepKind::X)) {
                Step.Kind =
                    Argument.Kind == TStepKind::X ? TStepKind::Call2X : TStepKind::Call2Number;
                Step.Number = Argument.Number;
                Argument = Step;
                continue;
            }
        }
        Steps.push_back(Step);
    }
    return Steps;
}

// The steps on the one element of x. Elements holds the values below the last, from the
// spare slot on. Where a function throws, Failed is its node's offset.
[[gnu::noinline]] long double RunSteps(std::span<const TStep> Steps, const TStepInputs& Inputs,
                                       long double* Elements, std::size_t& Failed) {
    const long double& X = Inputs.X;
    const TEvaluationContext& Context = Inputs.Context;
    long double* LastSlot = Elements - 1;
    long double Last = 0;
    const TStep* Step = Steps.data();
    const TStep* const End = Step + Steps.size();
    try {
        for (; Step != End; ++Step) {
            switch (Code(Step->Kind)) {
            case Code(TStepKind::Number):
                *LastSlot++ = Last;
                Last = Step->Number;
                break;
            case Code(TStepKind::X):
                *LastSlot++ = Last;
                Last = X;
                break;
            case Code(OperatorStep(TOperand::Held, TOperation::Add)):
                Last = Operate<TOperation::Add>(*--LastSlot, Last);
                break;
            case Code(OperatorStep(TOperand::Held, TOperation::Sub)):
                Last = Operate<TOperation::Sub>(*--LastSlot, Last);
                break;
            case Code(OperatorStep(TOperand::Held, TOperation::Mul)):
                Last = Operate<TOperation::Mul>(*--LastSlot, Last);
                break;
            case Code(OperatorStep(TOperand::Held, TOperation::Div)):
                Last = Operate<TOperation::Div>(*--LastSlot, Last);
                break;
            case Code(OperatorStep(TOperand::Number, TOperation::Add)):
                Last = Operate<TOperation::Add>(Last, Step->Number);
                break;
            case Code(OperatorStep(TOperand::Number, TOperation::Sub)):
                Last = Operate<TOperation::Sub>(Last, Step->Number);
                break;
            case Code(OperatorStep(TOperand::Number, TOperation::Mul)):
                Last = Operate<TOperation::Mul>(Last, Step->Number);
                break;
            case Code(OperatorStep(TOperand::Number, TOperation::Div)):
                Last = Operate<TOperation::Div>(Last, Step->Number);
                break;
            case Code(OperatorStep(TOperand::X, TOperation::Add)):
                Last = Operate<TOperation::Add>(Last, X);
                break;
            case Code(OperatorStep(TOperand::X, TOperation::Sub)):
                Last = Operate<TOperation::Sub>(Last, X);
                break;
            case Code(OperatorStep(TOperand::X, TOperation::Mul)):
                Last = Operate<TOperation::Mul>(Last, X);
                break;
            case Code(OperatorStep(TOperand::X, TOperation::Div)):
                Last = Operate<TOperation::Div>(Last, X);
                break;
            case Code(TStepKind::Call1):
                *LastSlot = Last;
                Last = Step->Scalar.Scalar1(*LastSlot, Context);
                break;
            case Code(TStepKind::Call1X):
                *LastSlot++ = Last;
                Last = Step->Scalar.Scalar1(X, Context);
                break;
            case Code(TStepKind::Call2):
                *LastSlot = Last;
                --LastSlot;
                Last = Step->Scalar.Scalar2(LastSlot[0], LastSlot[1], Context);
                break;
            case Code(TStepKind::Call2Number):
                *LastSlot = Last;
                Last = Step->Scalar.Scalar2(*LastSlot, Step->Number, Context);
                break;
            case Code(TStepKind::Call2X):
                *LastSlot = Last;
                Last = Step->Scalar.Scalar2(*LastSlot, X, Context);
                break;
            case Code(TStepKind::CallN):
                *LastSlot = Last;
                LastSlot -= Step->Count - 1;
                Last = Step->Scalar.ScalarN(LastSlot, Step->Count, Context);
                break;
            }
        }
    } catch (...) {
        Failed = Step->Node;
        throw;
    }
    return Last;
}

// One pass through the nodes; CheckEach: the float flags are checked after every call.
// While every value held has one element, RunOnes takes the nodes that it can (all of them
// unless CheckEach); the others are taken here: values of another size as vectors, and
// calls that have no form for one-element values through their vector form. Deepest is
// the depth reached, also when an operation fails.
TVector Run(const TExpression& Tree, const TVector& X, const TEvaluationContext& Context,
            bool CheckEach, std::size_t& Deepest) {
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
                RunOnes(Tree, X, Context, Elements, Offset, Top);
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
                if (Others == 0 && Function != nullptr && IsOperator(Function->Operation)) {
                    assert(Count == 2);
                    Elements[First] =
                        Operate(Function->Operation, Elements[First], Elements[First + 1]);
                } else if (Count == 0 && IsVariable(Function)) {
                    Put(First, X);
                } else if (Function != nullptr && Others == 0 &&
                           CallScalar(*Function, Elements + First, Count, Context,
                                      Elements[First])) {
                    Kinds[First] = TValueKind::One;
                } else {
                    Put(First, Function != nullptr
                                   ? CallWithVectors(*Function, Slots, First, Count, Context)
                                   : TVector());
                }
                if (CheckEach)
                    CheckFloatFlags(Context.FloatPolicy);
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

// Reading the float flags costs about as much as an operation, so the first pass
// reads them once, at the end. Only when one is set does a second pass, checking
// after every call, find the one that failed first. It is a whole evaluation of
// its own: it computes what the first did, except where Random draws anew, and then
// its own outcome is the one given. Each pass sets Deepest, also when it throws.
template <typename TFirstPass, typename TCheckingPass>
TVector EvaluateInPasses(TFloatPolicy Policy, int32_t& Depth, const TFirstPass& FirstPass,
                         const TCheckingPass& CheckingPass) {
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
        TVector Result = FirstPass(Deepest);
        if (!FloatErrorPending(Policy))
            return Result;
    } catch (...) {
        if (!FloatErrorPending(Policy))
            throw;
    }
    ClearFloatFlags();
    Deepest = 0;
    return CheckingPass(Deepest);
}

} // namespace

TVector EvaluateTree(const TExpression& Tree, const TEvaluationContext& Context, int32_t& Depth,
                     const TVector& X) {
    Depth = 0;
    if (Tree.Empty())
        return {};
    return EvaluateInPasses(
        Context.FloatPolicy, Depth,
        [&](std::size_t& Deepest) { return Run(Tree, X, Context, false, Deepest); },
        [&](std::size_t& Deepest) { return Run(Tree, X, Context, true, Deepest); });
}

TVector EvaluateTree(const TExpression& Tree, const TEvaluationContext& Context, const TVector& X) {
    int32_t Depth = 0;
    return EvaluateTree(Tree, Context, Depth, X);
}

// Where memory runs out, the tree goes without steps.
TPreparedExpression::TPreparedExpression(const TExpression& Tree, const TEvaluationContext& Context)
    : FTree(&Tree), FContext(Context) {
    if (Tree.NodeTotal() > PlannedNodes)
        return;
    try {
        FSteps = PlanSteps(Tree);
    } catch (const std::bad_alloc&) {
        FSteps.clear();
    }
}

TPreparedExpression::TPreparedExpression(TPreparedExpression&&) noexcept = default;
TPreparedExpression& TPreparedExpression::operator=(TPreparedExpression&&) noexcept = default;
TPreparedExpression::~TPreparedExpression() = default;

TVector TPreparedExpression::Evaluate(long double X, int32_t& Depth) const {
    if (FSteps.empty())
        return EvaluateTree(*FTree, FContext, Depth, {X});
    Depth = 0;
    const TExpression& Tree = *FTree;
    return EvaluateInPasses(
        FContext.FloatPolicy, Depth,
        [&](std::size_t& Deepest) {
            TValueSlots Slots(Tree.MaxPending());
            const TStepInputs Inputs{X, FContext};
            std::size_t Failed = 0;
            try {
                const long double Value = RunSteps(FSteps, Inputs, Slots.Elements(), Failed);
                Deepest = static_cast<std::size_t>(Tree.Depth());
                return NumToVector(Value);
            } catch (...) {
                Deepest = DepthReached(Tree, Failed);
                throw;
            }
        },
        [&](std::size_t& Deepest) { return Run(Tree, {X}, FContext, true, Deepest); });
}

TVector TPreparedExpression::Evaluate(long double X) const {
    int32_t Depth = 0;
    return Evaluate(X, Depth);
}
