#include "uTree.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

PNode CurrentTree = nullptr;
int32_t EvalDepth = 0;
int32_t TreeDepth = 0;
int32_t NodeCount = 0;
int32_t MaxBracketDepth = 0;

namespace {

constexpr std::string_view NumberOperation = "Number";

// The argument slots start right after ArgCount, so an inner node needs no room for Num.
constexpr std::size_t ArgsOffset = offsetof(TNode, ArgCount) + sizeof(PNode);

std::size_t InnerNodeSize(int32_t ArgCount) {
    return std::max(sizeof(TNode), ArgsOffset + sizeof(PNode) * static_cast<std::size_t>(ArgCount));
}

PNode Allocate(std::size_t Size) {
    auto* Node = static_cast<PNode>(std::malloc(Size));
    if (Node == nullptr)
        throw std::bad_alloc();
    ++NodeCount;
    return Node;
}

} // namespace

bool TFunctionName::IsNumber() const { return View() == NumberOperation; }

void TFunctionName::Assign(std::u16string_view Name) {
    std::size_t Length = std::min<std::size_t>(Name.size(), sizeof(Text) - 1);
    for (std::size_t I = 0; I < Length; ++I)
        Text[I] = static_cast<char>(Name[I]);
    Text[Length] = '\0';
}

PNode* TNode::Args() {
    return reinterpret_cast<PNode*>(reinterpret_cast<char*>(this) + ArgsOffset);
}

PNode const* TNode::Args() const {
    return reinterpret_cast<PNode const*>(reinterpret_cast<const char*>(this) + ArgsOffset);
}

PNode NewNumberNode(long double Value) {
    PNode Node = Allocate(sizeof(TNode));
    std::memcpy(Node->Operation.Text, NumberOperation.data(), NumberOperation.size() + 1);
    Node->Num = Value;
    return Node;
}

PNode NewNode(std::u16string_view Operation, int32_t ArgCount) {
    PNode Node = Allocate(InnerNodeSize(ArgCount));
    Node->Operation.Assign(Operation);
    Node->ArgCount = ArgCount;
    std::fill_n(Node->Args(), ArgCount, nullptr);
    return Node;
}

PNode AddArgSlot(PNode Node) {
    assert(!Node->Operation.IsNumber());
    int32_t Count = Node->ArgCount + 1;
    auto* Grown = static_cast<PNode>(std::realloc(Node, InnerNodeSize(Count)));
    if (Grown == nullptr)
        throw std::bad_alloc();
    Grown->ArgCount = Count;
    Grown->Args()[Count - 1] = nullptr;
    ++NodeCount;
    return Grown;
}

// Iterative, so that a chain of ten million operators frees without deep recursion.
void FreeTree(PNode& Node) {
    std::vector<PNode> Pending;
    if (Node != nullptr)
        Pending.push_back(Node);
    while (!Pending.empty()) {
        PNode Current = Pending.back();
        Pending.pop_back();
        if (!Current->Operation.IsNumber())
            for (int32_t I = 0; I < Current->ArgCount; ++I)
                if (PNode Child = Current->Args()[I])
                    Pending.push_back(Child);
        std::free(Current);
    }
    Node = nullptr;
}

void FreeCurrentTree() {
    FreeTree(CurrentTree);
    TreeDepth = 0;
    NodeCount = 0;
}
