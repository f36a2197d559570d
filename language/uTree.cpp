#include "uTree.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

PNode CurrentTree = nullptr;
int32_t TreeDepth = 0;
int32_t NodeCount = 0;
int32_t MaxBracketDepth = 0;

namespace {

// The argument slots start right after ArgCount, so an inner node needs no room for Num.
constexpr std::size_t ArgsOffset = offsetof(TNode, ArgCount) + sizeof(PNode);

// Slots grow in powers of two, so a call with n arguments costs O(n), not O(n²).
std::size_t SlotCapacity(int32_t ArgCount) {
    auto Count = static_cast<std::size_t>(ArgCount);
    return Count <= 2 ? Count : std::bit_ceil(Count);
}

std::size_t InnerNodeSize(int32_t ArgCount) {
    return std::max(sizeof(TNode), ArgsOffset + sizeof(PNode) * SlotCapacity(ArgCount));
}

// Nodes come from 64 KiB blocks with one free list per size: a large expression
// allocates millions of small nodes, which malloc serves several times slower and
// with a header per node. When the last node goes, the blocks go back to the system.
class TNodePool {
public:
    void* Allocate(std::size_t Size) {
        Size = RoundUp(Size);
        void* Memory;
        if (Size > MaxPooledSize) {
            Memory = std::malloc(Size);
            if (Memory == nullptr)
                throw std::bad_alloc();
        } else if (void*& Free = FFree[Size / Granularity]; Free != nullptr) {
            Memory = Free;
            Free = *static_cast<void**>(Free);
        } else {
            if (static_cast<std::size_t>(FEnd - FNext) < Size)
                NewBlock();
            Memory = FNext;
            FNext += Size;
        }
        ++FLive;
        return Memory;
    }

    void Release(void* Memory, std::size_t Size) {
        Size = RoundUp(Size);
        if (Size > MaxPooledSize) {
            std::free(Memory);
        } else {
            void*& Free = FFree[Size / Granularity];
            *static_cast<void**>(Memory) = Free;
            Free = Memory;
        }
        if (--FLive == 0)
            ReleaseBlocks();
    }

private:
    static constexpr std::size_t Granularity = alignof(long double);
    static constexpr std::size_t MaxPooledSize = 128;
    static constexpr std::size_t BlockSize = 64 * 1024;

    std::vector<void*> FBlocks;
    char* FNext = nullptr;
    char* FEnd = nullptr;
    void* FFree[MaxPooledSize / Granularity + 1] = {};
    std::size_t FLive = 0;

    static std::size_t RoundUp(std::size_t Size) {
        return (Size + Granularity - 1) / Granularity * Granularity;
    }

    void NewBlock() {
        FBlocks.reserve(FBlocks.size() + 1);
        FNext = static_cast<char*>(std::aligned_alloc(Granularity, BlockSize));
        if (FNext == nullptr)
            throw std::bad_alloc();
        FBlocks.push_back(FNext);
        FEnd = FNext + BlockSize;
    }

    void ReleaseBlocks() {
        for (void* Block : FBlocks)
            std::free(Block);
        FBlocks.clear();
        FNext = FEnd = nullptr;
        std::fill(std::begin(FFree), std::end(FFree), nullptr);
    }
};

TNodePool NodePool;

std::size_t NodeSize(const TNode* Node) {
    return Node->Operation.IsNumber() ? sizeof(TNode) : InnerNodeSize(Node->ArgCount);
}

PNode Allocate(std::size_t Size) {
    auto* Node = static_cast<PNode>(NodePool.Allocate(Size));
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

PNode* TNode::Args() {
    return reinterpret_cast<PNode*>(reinterpret_cast<char*>(this) + ArgsOffset);
}

PNode const* TNode::Args() const {
    return reinterpret_cast<PNode const*>(reinterpret_cast<const char*>(this) + ArgsOffset);
}

PNode NewNumberNode(long double Value) {
    static constexpr TFunctionName Number{"Number"};
    PNode Node = Allocate(sizeof(TNode));
    Node->Operation = Number;
    Node->Num = Value;
    return Node;
}

PNode NewNode(const TFunctionName& Operation, int32_t ArgCount) {
    PNode Node = Allocate(InnerNodeSize(ArgCount));
    Node->Operation = Operation;
    Node->ArgCount = ArgCount;
    std::fill_n(Node->Args(), ArgCount, nullptr);
    return Node;
}

PNode NewNode(std::u16string_view Operation, int32_t ArgCount) {
    TFunctionName Name;
    Name.Assign(Operation);
    return NewNode(Name, ArgCount);
}

PNode AddArgSlot(PNode Node) {
    assert(!Node->Operation.IsNumber());
    int32_t Count = Node->ArgCount + 1;
    PNode Grown = Node;
    if (SlotCapacity(Count) != SlotCapacity(Node->ArgCount)) {
        Grown = static_cast<PNode>(NodePool.Allocate(InnerNodeSize(Count)));
        std::memcpy(static_cast<void*>(Grown), Node, InnerNodeSize(Node->ArgCount));
        NodePool.Release(Node, InnerNodeSize(Node->ArgCount));
    }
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
        if (!Current->Operation.IsNumber()) {
            PrefetchChain(Current);
            for (int32_t I = 0; I < Current->ArgCount; ++I)
                if (PNode Child = Current->Args()[I])
                    Pending.push_back(Child);
        }
        NodePool.Release(Current, NodeSize(Current));
    }
    Node = nullptr;
}

void FreeCurrentTree() {
    FreeTree(CurrentTree);
    TreeDepth = 0;
    NodeCount = 0;
}
