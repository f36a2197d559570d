#include "uEvaluate.h"

#include "uFloatPolicy.h"
#include "uNamespace.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

// Restores EvalDepth however the evaluation ends.
class TDepthGuard {
public:
    TDepthGuard() : FSaved(EvalDepth) {}
    ~TDepthGuard() { EvalDepth = FSaved; }
    TDepthGuard(const TDepthGuard&) = delete;
    TDepthGuard& operator=(const TDepthGuard&) = delete;

private:
    int32_t FSaved;
};

void Enter() {
    ++EvalDepth;
    TreeDepth = std::max(TreeDepth, EvalDepth);
}

TVector Call(const TFunctionName& Operation, std::span<const TVector> Args) {
    char16_t Name[sizeof Operation.Text];
    std::string_view Text = Operation.View();
    std::copy(Text.begin(), Text.end(), Name);
    return CallFunction(std::u16string_view(Name, Text.size()), Args);
}

} // namespace

// Post-order walk with explicit stacks: a node's arguments are evaluated first to
// last onto the value stack, then its function replaces them with its result.
TVector EvaluateTree(const TNode* Node) {
    if (Node == nullptr)
        return {};
    TDepthGuard Guard;
    ClearFloatFlags();
    struct TFrame {
        const TNode* Node;
        int32_t NextArg;
    };
    std::vector<TFrame> Frames{{Node, 0}};
    std::vector<TVector> Values;
    Enter();
    while (!Frames.empty()) {
        TFrame& Frame = Frames.back();
        const TNode* Current = Frame.Node;
        if (Current->Operation.IsNumber()) {
            Values.push_back(NumToVector(Current->Num));
        } else if (Frame.NextArg < Current->ArgCount) {
            if (const TNode* Child = Current->Args()[Frame.NextArg++]) {
                Frames.push_back({Child, 0});
                Enter();
            } else {
                Values.emplace_back();
            }
            continue;
        } else {
            auto First = Values.end() - Current->ArgCount;
            TVector Result =
                Call(Current->Operation, std::span<const TVector>(First, Values.end()));
            CheckFloatFlags();
            Values.erase(First, Values.end());
            Values.push_back(std::move(Result));
        }
        Frames.pop_back();
        --EvalDepth;
    }
    return std::move(Values.back());
}

TVector EvaluateCurrentTree() {
    return EvaluateTree(CurrentTree);
}
