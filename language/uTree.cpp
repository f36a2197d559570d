#include "uTree.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

PNode CurrentTree = nullptr;
int32_t TreeDepth = 0;
int32_t NodeCount = 0;
int32_t MaxBracketDepth = 0;

namespace {

// Nodes come from 64 KiB blocks, one after another, with one free list per small size:
// a large expression makes millions of small nodes, which malloc serves several times
// slower and with a header per node. When the last node goes, the blocks go back to
// the system and the store starts afresh.
//
// While nodes are only made, never released, the store also keeps the roots of the
// trees made so far. As long as every new node takes the latest roots as its
// arguments, the memory of a store that holds a single root is that tree in
// post-order; such a tree is evaluated by one pass through memory and freed by
// dropping the blocks.
class TNodeStore {
public:
    PNode Make(std::size_t Size, std::span<const PNode> Args) {
        auto* Node = static_cast<PNode>(Allocate(Size));
        if (FInOrder)
            TakeRoots(Node, Args);
        ++FLive;
        return Node;
    }

    void Release(PNode Node) {
        LeaveOrder();
        const std::size_t Size = NodeStride(Node);
        if (Size <= MaxListedSize) {
            void*& Free = FFree[Size / Granularity];
            *reinterpret_cast<void**>(Node) = Free;
            Free = Node;
        }
        // Larger nodes keep their room until the store empties.
        if (--FLive == 0)
            ReleaseAll();
    }

    TSoleTree SoleTree(const TNode* Root) {
        if (Root == nullptr || !FInOrder || FRoots.size() != 1 || FRoots[0].Node != Root)
            return {};
        FBlocks.back().End = FNext;
        return {FBlocks, FRoots[0].Depth};
    }

    void ReleaseAll() {
        for (const TNodeBlock& Block : FBlocks)
            std::free(const_cast<char*>(Block.Begin));
        FBlocks.clear();
        FNext = FLimit = nullptr;
        std::fill(std::begin(FFree), std::end(FFree), nullptr);
        FRoots.clear();
        FInOrder = true;
        FLive = 0;
    }

private:
    static constexpr std::size_t Granularity = alignof(long double);
    static constexpr std::size_t MaxListedSize = 128;
    static constexpr std::size_t BlockSize = 64 * 1024;

    std::vector<TNodeBlock> FBlocks;
    char* FNext = nullptr;
    char* FLimit = nullptr;
    void* FFree[MaxListedSize / Granularity + 1] = {};
    std::size_t FLive = 0;
    struct TRoot {
        const TNode* Node;
        std::size_t Depth;
    };
    std::vector<TRoot> FRoots;
    bool FInOrder = true;

    void* Allocate(std::size_t Size) {
        // Free lists fill only once nodes are released, which ends the order.
        if (!FInOrder && Size <= MaxListedSize) {
            if (void*& Free = FFree[Size / Granularity]; Free != nullptr) {
                void* Memory = Free;
                Free = *static_cast<void**>(Free);
                return Memory;
            }
        }
        if (static_cast<std::size_t>(FLimit - FNext) < Size)
            NewBlock(std::max(Size, BlockSize));
        void* Memory = FNext;
        FNext += Size;
        return Memory;
    }

    void NewBlock(std::size_t Size) {
        FBlocks.reserve(FBlocks.size() + 1);
        auto* Block = static_cast<char*>(std::aligned_alloc(Granularity, Size));
        if (Block == nullptr)
            throw std::bad_alloc();
        if (!FBlocks.empty())
            FBlocks.back().End = FNext;
        FBlocks.push_back({Block, Block});
        FNext = Block;
        FLimit = Block + Size;
    }

    // The present arguments must be the latest roots, in order; Node takes their place.
    void TakeRoots(const TNode* Node, std::span<const PNode> Args) {
        std::size_t Deepest = 0;
        for (auto Arg = Args.rbegin(); Arg != Args.rend(); ++Arg) {
            if (*Arg == nullptr)
                continue;
            if (FRoots.empty() || FRoots.back().Node != *Arg) {
                LeaveOrder();
                return;
            }
            Deepest = std::max(Deepest, FRoots.back().Depth);
            FRoots.pop_back();
        }
        FRoots.push_back({Node, Deepest + 1});
    }

    void LeaveOrder() {
        FInOrder = false;
        FRoots.clear();
        FRoots.shrink_to_fit();
    }
};

TNodeStore Store;

PNode MakeNode(std::size_t Size, std::span<const PNode> Args) {
    PNode Node = Store.Make(Size, Args);
    ++NodeCount;
    return Node;
}

} // namespace

// The unused tail is zeroed, so that names compare as whole 16-byte values.
void TFunctionName::Assign(std::u16string_view Name) {
    std::size_t Length = std::min<std::size_t>(Name.size(), sizeof(Text) - 1);
    *this = {};
    for (std::size_t I = 0; I < Length; ++I)
        Text[I] = static_cast<char>(Name[I]);
}

PNode NewNumberNode(long double Value) {
    static constexpr TFunctionName Number{"Number"};
    PNode Node = MakeNode(sizeof(TNode), {});
    Node->Operation = Number;
    Node->Num = Value;
    return Node;
}

PNode NewNode(const TFunctionName& Operation, std::span<const PNode> Args) {
    assert(!Operation.IsNumber());
    PNode Node = MakeNode(InnerNodeStride(Args.size()), Args);
    Node->Operation = Operation;
    Node->ArgCount = static_cast<int32_t>(Args.size());
    // Most nodes have one or two arguments: copied one by one, they spare a library call.
    PNode* Slots = Node->Args();
    if (Args.size() <= 2) {
        for (std::size_t I = 0; I < Args.size(); ++I)
            Slots[I] = Args[I];
    } else {
        std::copy(Args.begin(), Args.end(), Slots);
    }
    return Node;
}

TSoleTree SoleTree(const TNode* Root) {
    return Store.SoleTree(Root);
}

// Iterative, so that a chain of ten million operators frees without deep recursion.
void FreeTree(PNode& Node) {
    if (!SoleTree(Node).Blocks.empty()) {
        Store.ReleaseAll();
        Node = nullptr;
        return;
    }
    std::vector<PNode> Pending;
    if (Node != nullptr)
        Pending.push_back(Node);
    while (!Pending.empty()) {
        PNode Current = Pending.back();
        Pending.pop_back();
        if (!Current->Operation.IsNumber()) {
            PrefetchChain(Current);
            for (int32_t I = 0; I < Current->ArgCount; ++I)
                if (PNode Child = Current->Args()[I])
                    Pending.push_back(Child);
        }
        Store.Release(Current);
    }
    Node = nullptr;
}

void FreeCurrentTree() {
    FreeTree(CurrentTree);
    TreeDepth = 0;
    NodeCount = 0;
}
