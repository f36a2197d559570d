#include "uEvaluate.h"

#include "uFloatPolicy.h"
#include "uNamespace.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

namespace {

// A tree repeats few operations many times ("Plus" in every link of a long sum), so
// each distinct name and argument count is looked up in the registry once per evaluation.
class TFunctionCache {
public:
    const TFunction* Find(const TNode& Node) {
        uint64_t Key[2];
        std::memcpy(Key, Node.Operation.Text, sizeof Key);
        uint64_t Hash =
            (Key[0] ^ Key[1] * 31 ^ static_cast<uint64_t>(Node.ArgCount)) * 0x9E3779B97F4A7C15ull;
        TEntry& Entry = FEntries[Hash >> (64 - SizeBits)];
        if (!Entry.Used || Entry.Key[0] != Key[0] || Entry.Key[1] != Key[1] ||
            Entry.ArgCount != Node.ArgCount)
            Entry = {true, {Key[0], Key[1]}, Node.ArgCount, Lookup(Node)};
        return Entry.Function;
    }

private:
    static constexpr int SizeBits = 5;
    struct TEntry {
        bool Used = false;
        uint64_t Key[2] = {};
        int32_t ArgCount = 0;
        const TFunction* Function = nullptr;
    };
    std::array<TEntry, std::size_t{1} << SizeBits> FEntries;

    static const TFunction* Lookup(const TNode& Node) {
        char16_t Name[sizeof Node.Operation.Text];
        std::string_view Text = Node.Operation.View();
        std::copy(Text.begin(), Text.end(), Name);
        return FindFunction(std::u16string_view(Name, Text.size()), Node.ArgCount);
    }
};

// The values of one evaluation: when a node's function is called, its arguments'
// values lie on top of the stack, first to last. Slots above the top stay alive, so
// that pushing a value reuses one instead of making it anew.
class TValueStack {
public:
    // CheckEach: the float flags are checked after every function.
    explicit TValueStack(bool CheckEach) : FCheckEach(CheckEach) {}
    void PushNumber(const long double& Value) { Push().push_back(Value); }
    void PushEmpty() { Push(); }
    std::size_t Size() const { return FTop; }
    void InsertEmpty(std::size_t Position) {
        Push();
        const auto Begin = FValues.begin();
        std::rotate(Begin + static_cast<std::ptrdiff_t>(Position),
                    Begin + static_cast<std::ptrdiff_t>(FTop - 1),
                    Begin + static_cast<std::ptrdiff_t>(FTop));
    }

    // Replaces the node's arguments with the value of its function.
    void Apply(const TNode& Node) {
        const std::size_t First = FTop - static_cast<std::size_t>(Node.ArgCount);
        const TFunction* Function = FFunctions.Find(Node);
        TVector Result =
            Function != nullptr
                ? CallFunction(*Function,
                               std::span<const TVector>(FValues.data() + First, FTop - First))
                : TVector();
        if (FCheckEach)
            CheckFloatFlags();
        FTop = First;
        Push() = std::move(Result);
    }

    TVector Result() { return std::move(FValues[FTop - 1]); }

private:
    std::vector<TVector> FValues;
    std::size_t FTop = 0;
    TFunctionCache FFunctions;
    bool FCheckEach;

    TVector& Push() {
        if (FTop == FValues.size())
            FValues.emplace_back();
        TVector& Value = FValues[FTop++];
        Value.clear();
        return Value;
    }
};

// Walks Root's tree without recursion: Enter(Node, Depth) for every present node before
// its arguments (Depth 1 for the root), Enter(nullptr, 0) for every absent argument, and
// Leave(Node) for every inner node after its arguments. Either returns false to stop.
template <typename TEnter, typename TLeave>
void WalkTree(const TNode* Root, TEnter&& Enter, TLeave&& Leave) {
    struct TFrame {
        const TNode* Node;
        int32_t NextArg;
    };
    std::vector<TFrame> Frames;
    const TNode* Visit = Root;
    for (;;) {
        if (!Enter(Visit, Visit == nullptr ? 0 : Frames.size() + 1))
            return;
        if (Visit != nullptr && !Visit->Operation.IsNumber()) {
            Frames.push_back({Visit, 0});
            PrefetchChain(Visit);
        }
        for (;;) {
            if (Frames.empty())
                return;
            TFrame& Frame = Frames.back();
            if (Frame.NextArg < Frame.Node->ArgCount) {
                Visit = Frame.Node->Args()[Frame.NextArg++];
                break;
            }
            const TNode* Done = Frame.Node;
            Frames.pop_back();
            if (!Leave(*Done))
                return;
        }
    }
}

TVector EvaluateByWalk(const TNode* Root, bool CheckEach, std::size_t& Deepest) {
    TValueStack Values(CheckEach);
    WalkTree(
        Root,
        [&](const TNode* Node, std::size_t Depth) {
            Deepest = std::max(Deepest, Depth);
            if (Node == nullptr)
                Values.PushEmpty();
            else if (Node->Operation.IsNumber())
                Values.PushNumber(Node->Num);
            return true;
        },
        [&](const TNode& Node) {
            Values.Apply(Node);
            return true;
        });
    return Values.Result();
}

// How deep a walk from the root gets until it has finished Last: the depth that an
// evaluation failing at Last reached.
std::size_t DepthReached(const TNode* Root, const TNode* Last) {
    std::size_t Deepest = 0;
    WalkTree(
        Root,
        [&](const TNode* Node, std::size_t Depth) {
            Deepest = std::max(Deepest, Depth);
            return Node == nullptr || Node != Last || !Node->Operation.IsNumber();
        },
        [&](const TNode& Node) { return &Node != Last; });
    return Deepest;
}

// One node of a tree visited in post-order: its present arguments' values are on top.
inline void EvaluateNode(TValueStack& Values, const TNode& Node) {
    if (Node.Operation.IsNumber()) {
        Values.PushNumber(Node.Num);
        return;
    }
    // An absent argument has no value on the stack: an empty one goes in its place.
    const PNode* Args = Node.Args();
    const auto Count = static_cast<std::size_t>(Node.ArgCount);
    std::size_t Present = 0;
    for (std::size_t I = 0; I < Count; ++I)
        Present += Args[I] != nullptr;
    if (Present != Count) {
        const std::size_t First = Values.Size() - Present;
        for (std::size_t I = 0; I < Count; ++I)
            if (Args[I] == nullptr)
                Values.InsertEmpty(First + I);
    }
    Values.Apply(Node);
}

// One pass through the node store, which holds the tree in post-order. False when
// the tree is not all the store holds.
bool EvaluateBySweep(const TNode* Root, bool CheckEach, std::size_t& Deepest, TVector& Result) {
    const TSoleTree Tree = SoleTree(Root);
    if (Tree.Blocks.empty())
        return false;
    TValueStack Values(CheckEach);
    const TNode* Current = nullptr;
    try {
        VisitNodes(Tree.Blocks, [&](const TNode* Node) {
            Current = Node;
            EvaluateNode(Values, *Node);
        });
    } catch (...) {
        Deepest = DepthReached(Root, Current);
        throw;
    }
    Deepest = Tree.Depth;
    Result = Values.Result();
    return true;
}

TVector Evaluate(const TNode* Root, bool CheckEach, std::size_t& Deepest) {
    TVector Result;
    if (!EvaluateBySweep(Root, CheckEach, Deepest, Result))
        Result = EvaluateByWalk(Root, CheckEach, Deepest);
    return Result;
}

// Reading the float flags costs about as much as an operation, so the first pass
// reads them once, at the end. Only when one is set does a second pass, checking
// after every function, find the one that failed first. It is a whole evaluation of
// its own: it computes what the first did, except where Random draws anew, and then
// its own outcome is the one given.
template <typename TFirstPass>
TVector EvaluateInTwoPasses(const TNode* Root, TFirstPass&& FirstPass) {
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
        TVector Result = FirstPass(Deepest);
        if (!FloatErrorPending())
            return Result;
    } catch (...) {
        if (!FloatErrorPending())
            throw;
    }
    ClearFloatFlags();
    Deepest = 0;
    return Evaluate(Root, true, Deepest);
}

} // namespace

TVector EvaluateTree(const TNode* Node) {
    if (Node == nullptr)
        return {};
    ClearFloatFlags();
    return EvaluateInTwoPasses(
        Node, [Node](std::size_t& Deepest) { return Evaluate(Node, false, Deepest); });
}

TVector EvaluateCurrentTree() {
    return EvaluateTree(CurrentTree);
}

struct TFollowingEvaluation::TState {
    TValueStack Values{false};
    const TNode* Last = nullptr;
    // Failures are rare: the evaluation is then done anew, to find the error's depth.
    bool Failed = false;
};

TFollowingEvaluation::TFollowingEvaluation() : FState(std::make_unique<TState>()) {}

TFollowingEvaluation::~TFollowingEvaluation() = default;

void TFollowingEvaluation::Follow() {
    ClearFloatFlags();
    TNodeFeedReader Feed;
    TNodeBlock Stretch;
    try {
        while (Feed.Next(Stretch))
            VisitNodes(std::span(&Stretch, 1), [this](const TNode* Node) {
                EvaluateNode(FState->Values, *Node);
                FState->Last = Node;
            });
    } catch (...) {
        FState->Failed = true;
    }
}

TVector TFollowingEvaluation::Result(const TNode* Root) {
    // A tree in post-order ends with its root.
    const TSoleTree Tree = SoleTree(Root);
    if (Tree.Blocks.empty() || FState->Failed || FState->Last != Root)
        return EvaluateTree(Root);
    return EvaluateInTwoPasses(Root, [&](std::size_t& Deepest) {
        Deepest = Tree.Depth;
        return FState->Values.Result();
    });
}
