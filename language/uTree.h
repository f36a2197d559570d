// Expression tree nodes and the process-wide current tree with its statistics.
// Nodes are plain allocations of exactly the room their kind needs; freeing walks
// the tree without recursion, so chains of any length are safe.
#pragma once

#include <cstdint>
#include <cstring>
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

// Node allocation; every node is freed with FreeTree.
PNode NewNumberNode(long double Value);
PNode NewNode(const TFunctionName& Operation, int32_t ArgCount);
PNode NewNode(std::u16string_view Operation, int32_t ArgCount);
// Adds one empty argument slot; the node may move.
PNode AddArgSlot(PNode Node);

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
