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

} // namespace

// Post-order walk with explicit stacks: a node's arguments are evaluated first to
// last onto the value stack, then its function replaces them with its result.
// Number leaves go straight to the value stack without a frame of their own.
TVector EvaluateTree(const TNode* Node) {
    if (Node == nullptr)
        return {};
    ClearFloatFlags();
    struct TFrame {
        const TNode* Node;
        int32_t NextArg;
    };
    std::vector<TFrame> Frames;
    std::vector<TVector> Values;
    TFunctionCache Functions;
    // TreeDepth also records how deep a failed evaluation got.
    std::size_t Deepest = 0;
    struct TDepthRecord {
        const std::size_t& Deepest;
        ~TDepthRecord() {
            TreeDepth = static_cast<int32_t>(
                std::clamp<std::size_t>(Deepest, TreeDepth, std::numeric_limits<int32_t>::max()));
        }
    } Record{Deepest};

    // The node to visit next: the root, then each argument in turn.
    const TNode* Visit = Node;
    bool Visiting = true;
    for (;;) {
        if (Visiting) {
            Visiting = false;
            Deepest = std::max(Deepest, Frames.size() + 1);
            if (Visit == nullptr)
                Values.emplace_back();
            else if (Visit->Operation.IsNumber())
                Values.emplace_back().push_back(Visit->Num);
            else {
                Frames.push_back({Visit, 0});
                PrefetchChain(Visit);
            }
        }
        if (Frames.empty())
            break;
        TFrame& Frame = Frames.back();
        const TNode* Current = Frame.Node;
        if (Frame.NextArg < Current->ArgCount) {
            Visit = Current->Args()[Frame.NextArg++];
            Visiting = true;
            continue;
        }
        auto First = Values.end() - Current->ArgCount;
        const TFunction* Function = Functions.Find(*Current);
        TVector Result =
            Function != nullptr
                ? CallFunction(*Function, std::span<const TVector>(First, Values.end()))
                : TVector();
        CheckFloatFlags();
        Values.erase(First, Values.end());
        Values.push_back(std::move(Result));
        Frames.pop_back();
    }
    return std::move(Values.back());
}

TVector EvaluateCurrentTree() {
    return EvaluateTree(CurrentTree);
}
