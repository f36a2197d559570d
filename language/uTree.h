// Expression tree nodes and the process-wide current tree with its statistics.
// Nodes are plain allocations of exactly the room their kind needs; freeing walks
// the tree without recursion, so chains of any length are safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>

// A function name of at most 15 single-byte characters, NUL-terminated.
struct TFunctionName {
    char Text[16];
    std::string_view View() const { return Text; }
    bool IsNumber() const { return std::memcmp(Text, "Number", sizeof "Number") == 0; }
    // Longer names are cut to 15 characters.
    void Assign(std::u16string_view Name);
};

struct TNode;
using PNode = TNode*;

struct TNode {
    TFunctionName Operation;
    union {
        long double Num;  // number leaves: Operation is "Number"
        int32_t ArgCount; // other nodes
    };
    // The argument slots of other nodes follow ArgCount in the same allocation.
    PNode* Args();
    PNode const* Args() const;
};

// Past ArgCount, at the next multiple of a pointer's size.
inline constexpr std::size_t NodeArgsOffset = offsetof(TNode, ArgCount) + sizeof(PNode);

inline PNode* TNode::Args() {
    return reinterpret_cast<PNode*>(reinterpret_cast<char*>(this) + NodeArgsOffset);
}

inline PNode const* TNode::Args() const {
    return reinterpret_cast<PNode const*>(reinterpret_cast<const char*>(this) + NodeArgsOffset);
}

// Node allocation; every node is freed with FreeTree. A node is made after its
// arguments, each of which must be a tree that no other node holds.
PNode NewNumberNode(const long double& Value);
PNode NewNode(const TFunctionName& Operation, std::span<const PNode> Args);
inline PNode NewNode(const TFunctionName& Operation, std::initializer_list<PNode> Args) {
    return NewNode(Operation, std::span<const PNode>(Args.begin(), Args.size()));
}

// The room a node takes in the node store, a multiple of the alignment of Num. The
// argument slots start right after ArgCount, so an inner node needs no room for Num.
constexpr std::size_t InnerNodeStride(std::size_t ArgCount) {
    constexpr std::size_t Alignment = alignof(long double);
    const std::size_t Size = NodeArgsOffset + sizeof(PNode) * ArgCount;
    return Size <= sizeof(TNode) ? sizeof(TNode) : (Size + Alignment - 1) / Alignment * Alignment;
}
inline std::size_t NodeStride(const TNode* Node) {
    return Node->Operation.IsNumber() ? sizeof(TNode)
                                      : InnerNodeStride(static_cast<std::size_t>(Node->ArgCount));
}

// Root's tree when it is all that the node store holds: the stretches of memory that
// hold its nodes in the order they were made, and the number of its levels. Since
// every node is made after its arguments, that order is a post-order walk of the
// tree, and a walk straight through memory needs no pointer chasing.
struct TNodeBlock {
    const char* Begin;
    const char* End;
};
struct TSoleTree {
    std::span<const TNodeBlock> Blocks; // empty when other nodes share the store
    std::size_t Depth = 0;
};
TSoleTree SoleTree(const TNode* Root);

// Visits the nodes of a sole tree in post-order. Where the next node starts depends on
// the one before, so the memory ahead is fetched early; only within the block, as the
// memory past a stretch of a feed may be what the building thread writes next.
template <typename TVisit>
void VisitNodes(std::span<const TNodeBlock> Blocks, TVisit&& Visit) {
    constexpr std::ptrdiff_t FetchDistance = 2048;
    for (const TNodeBlock& Block : Blocks)
        for (const char* At = Block.Begin; At < Block.End;) {
            if (Block.End - At > FetchDistance)
                __builtin_prefetch(At + FetchDistance);
            const auto* Node = reinterpret_cast<const TNode*>(At);
            At += NodeStride(Node);
            Visit(Node);
        }
}

// A feed lets one other thread follow a tree while this one builds it: the nodes are
// handed over in the order they are made, a stretch of memory at a time, for as long
// as they form one tree in post-order. No node may be released while the feed is open.

// Opens the feed when the node store is empty; false, and no feed, otherwise.
bool OpenNodeFeed();
// Hands over the last nodes and ends the feed, if one is open.
void CloseNodeFeed();

// The following end of the feed.
class TNodeFeedReader {
public:
    // Waits for the nodes made since the last call. False once the feed has ended and
    // every node has gone out, or once the nodes have stopped forming one tree in
    // post-order; those made since then never go out.
    bool Next(TNodeBlock& Stretch);

private:
    const struct TBlockHeader* FBlock = nullptr;
    const char* FAt = nullptr;
};

// The nodes of an operator chain are allocated one after another, and walks go from a
// chain's last node down to its first: fetching the memory just below a node early
// hides most of the wait for the nodes that follow it.
inline void PrefetchChain(const TNode* Node) {
    constexpr std::uintptr_t Distance = 1024;
    __builtin_prefetch(
        reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(Node) - Distance));
}

void FreeTree(PNode& Node);
void FreeCurrentTree();

extern PNode CurrentTree;
extern int32_t TreeDepth;
extern int32_t NodeCount;
extern int32_t MaxBracketDepth;
