#include "uTree.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

PNode CurrentTree = nullptr;
int32_t TreeDepth = 0;
int32_t NodeCount = 0;
int32_t MaxBracketDepth = 0;

// Every block of the node store begins with this header: for the feed, how far its
// nodes have been handed over, and the block after it, once it is full.
struct TBlockHeader {
    std::atomic<const char*> End;
    std::atomic<TBlockHeader*> Next;
    std::size_t Room; // for nodes, past the header
};

namespace {

constexpr std::size_t HeaderSize =
    (sizeof(TBlockHeader) + alignof(long double) - 1) / alignof(long double) * alignof(long double);

const char* NodesOf(const TBlockHeader* Header) {
    return reinterpret_cast<const char*>(Header) + HeaderSize;
}

TBlockHeader* HeaderOf(const char* Nodes) {
    return reinterpret_cast<TBlockHeader*>(const_cast<char*>(Nodes) - HeaderSize);
}

enum TFeedState { fsOpen, fsClosed, fsAbandoned };

// What the building thread shares with the following one.
struct TFeed {
    std::atomic<TBlockHeader*> First = nullptr;
    std::atomic<TFeedState> State = fsClosed;
};

TFeed Feed;

// Nodes come from 64 KiB blocks, one after another, with one free list per small size:
// a large expression makes millions of small nodes, which malloc serves several times
// slower and with a header per node. When the last node goes, the store starts afresh
// and keeps its blocks for the next tree, which is most often as large: given back,
// they would return from the system as new pages, each cleared on first use (malloc
// gives memory back eagerly when the thread that took it was a helper). Blocks that the
// next tree leaves unused go back then, so that no more is kept than one tree needs.
//
// While nodes are only made, never released, the store also keeps the roots of the
// trees made so far. As long as every new node takes the latest roots as its
// arguments, the memory of a store that holds a single root is that tree in
// post-order; such a tree is evaluated by one pass through memory and freed by
// dropping the blocks. With the feed open, that pass can follow the building: the
// nodes are handed over every few kilobytes, as long as the order holds.
class TNodeStore {
public:
    PNode Make(std::size_t Size, std::span<const PNode> Args) {
        // Before this node is made, so that only finished nodes go out.
        if (FFeedOpen && FNext - FHandedOver >= HandOverStride)
            HandOver();
        auto* Node = static_cast<PNode>(Allocate(Size));
        if (FInOrder)
            TakeRoots(Node, Args);
        ++FLive;
        return Node;
    }

    bool OpenFeed() {
        if (FLive != 0)
            return false;
        Feed.First.store(nullptr, std::memory_order_relaxed);
        Feed.State.store(fsOpen, std::memory_order_release);
        FFeedOpen = true;
        return true;
    }

    void CloseFeed() {
        if (!FFeedOpen)
            return;
        if (!FBlocks.empty())
            HandOver();
        FFeedOpen = false;
        Feed.State.store(fsClosed, std::memory_order_release);
    }

    void Release(PNode Node) {
        assert(!FFeedOpen);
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
        for (char* Memory : FSpare)
            std::free(Memory);
        FSpare.clear();
        const bool Keep = MakeSpareRoom(FBlocks.size());
        for (const TNodeBlock& Block : FBlocks) {
            TBlockHeader* Header = HeaderOf(Block.Begin);
            if (Keep && Header->Room == StandardRoom)
                FSpare.push_back(reinterpret_cast<char*>(Header));
            else
                std::free(Header);
        }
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
    static constexpr std::size_t StandardRoom = BlockSize - HeaderSize;
    // Often enough that the follower stays close behind, seldom enough that handing
    // over costs nothing measurable.
    static constexpr std::ptrdiff_t HandOverStride = 4096;

    std::vector<TNodeBlock> FBlocks;
    // Blocks of the standard size kept from the tree before.
    std::vector<char*> FSpare;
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
    bool FFeedOpen = false;
    const char* FHandedOver = nullptr;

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
            NewBlock(std::max(Size, StandardRoom));
        void* Memory = FNext;
        FNext += Size;
        return Memory;
    }

    // Without memory to note the blocks in, they go back to the system as well.
    bool MakeSpareRoom(std::size_t Count) {
        try {
            FSpare.reserve(Count);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    void NewBlock(std::size_t Size) {
        FBlocks.reserve(FBlocks.size() + 1);
        char* Memory;
        if (Size == StandardRoom && !FSpare.empty()) {
            Memory = FSpare.back();
            FSpare.pop_back();
        } else {
            Memory = static_cast<char*>(std::aligned_alloc(Granularity, HeaderSize + Size));
            if (Memory == nullptr)
                throw std::bad_alloc();
        }
        auto* Header = new (Memory) TBlockHeader{Memory + HeaderSize, nullptr, Size};
        if (!FBlocks.empty()) {
            FBlocks.back().End = FNext;
            if (FFeedOpen) {
                HandOver();
                HeaderOf(FBlocks.back().Begin)->Next.store(Header, std::memory_order_release);
            }
        } else if (FFeedOpen) {
            Feed.First.store(Header, std::memory_order_release);
        }
        FNext = Memory + HeaderSize;
        FBlocks.push_back({FNext, FNext});
        FLimit = FNext + Size;
        FHandedOver = FNext;
    }

    void HandOver() {
        HeaderOf(FBlocks.back().Begin)->End.store(FNext, std::memory_order_release);
        FHandedOver = FNext;
    }

    // The present arguments must be the latest roots, in order; Node takes their place.
    void TakeRoots(const TNode* Node, std::span<const PNode> Args) {
        std::size_t Top = FRoots.size();
        std::size_t Deepest = 0;
        for (std::size_t I = Args.size(); I-- > 0;) {
            if (Args[I] == nullptr)
                continue;
            if (Top == 0 || FRoots[Top - 1].Node != Args[I]) {
                LeaveOrder();
                return;
            }
            Deepest = std::max(Deepest, FRoots[--Top].Depth);
        }
        if (Top == FRoots.size()) {
            FRoots.push_back({Node, Deepest + 1});
        } else {
            FRoots[Top] = {Node, Deepest + 1};
            FRoots.resize(Top + 1);
        }
    }

    void LeaveOrder() {
        if (FFeedOpen) {
            FFeedOpen = false;
            Feed.State.store(fsAbandoned, std::memory_order_release);
        }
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

// The value is copied as bytes: moving an 80-bit number through the FPU, as passing
// it by value and assigning it do, costs several cycles each time.
PNode NewNumberNode(const long double& Value) {
    static constexpr TFunctionName Number{"Number"};
    PNode Node = MakeNode(sizeof(TNode), {});
    Node->Operation = Number;
    std::memcpy(&Node->Num, &Value, sizeof Value);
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

bool OpenNodeFeed() {
    return Store.OpenFeed();
}

void CloseNodeFeed() {
    Store.CloseFeed();
}

// The state is read before the block: once it says closed, every handover before the
// closing is visible, so the block's end and successor are final.
bool TNodeFeedReader::Next(TNodeBlock& Stretch) {
    for (unsigned Waits = 0;; ++Waits) {
        const TFeedState State = Feed.State.load(std::memory_order_acquire);
        if (State == fsAbandoned)
            return false;
        if (FBlock == nullptr) {
            FBlock = Feed.First.load(std::memory_order_acquire);
            if (FBlock != nullptr)
                FAt = NodesOf(FBlock);
        }
        if (FBlock != nullptr) {
            // The successor is set after the block's last handover.
            const TBlockHeader* Following = FBlock->Next.load(std::memory_order_acquire);
            const char* End = FBlock->End.load(std::memory_order_acquire);
            if (End != FAt) {
                Stretch = {FAt, End};
                FAt = End;
                return true;
            }
            if (Following != nullptr) {
                FBlock = Following;
                FAt = NodesOf(FBlock);
                continue;
            }
        }
        if (State == fsClosed)
            return false;
        // The builder is seldom more than a stretch ahead: spin a while before giving way.
        if (Waits < 4096)
            __builtin_ia32_pause();
        else
            std::this_thread::yield();
    }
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
