// TExpression: a parsed expression that owns its nodes, and the process-wide current
// tree with its statistics. Nodes lie in post-order in one array, so evaluating is one
// pass through memory and freeing is dropping the object. It does not evaluate: the
// engine does, with the registry entries that the calls keep.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

static_assert(LDBL_MANT_DIG == 64, "numbers are 80-bit extended values");

// The engine's registry entry; the grammar only hands it on.
struct TFunction;

// A function name of at most 15 single-byte characters, NUL-terminated.
struct TFunctionName {
    char Text[16];
    std::string_view View() const { return Text; }
    // Longer names are cut to 15 characters.
    void Assign(std::u16string_view Name);
    friend bool operator==(const TFunctionName& A, const TFunctionName& B) {
        return std::memcmp(A.Text, B.Text, sizeof A.Text) == 0;
    }
};

// A call's name as written and the registry entry it was found as: none for an
// unknown name or a count of arguments the name does not take.
struct TCallee {
    TFunctionName Name;
    const TFunction* Function;
};

enum class TNodeKind : uint8_t {
    Number,
    Absent, // an argument left out ("-2" is Minus of an absent and 2): the empty value
    Call,
};

// 11 bytes: a number is its 10 value bytes; a call, the index of its callee in the
// expression and its argument count. The expression's memory is mostly these.
class TNode {
public:
    TNodeKind Kind() const { return FKind; }
    long double Number() const { return *reinterpret_cast<const TUnalignedExtended*>(FBytes); }
    uint32_t CalleeIndex() const { return Field(0); }
    uint32_t ArgCount() const { return Field(1); }

    // Its fields are filled in place by the expression.
    explicit TNode(TNodeKind Kind) : FKind(Kind) {}

private:
    friend class TExpression;

    // The value is loaded by the FPU, as it is computed with, straight from its place.
    typedef long double TUnalignedExtended __attribute__((aligned(1), may_alias));
    static constexpr std::size_t ValueSize = 10;
    unsigned char FBytes[ValueSize];
    TNodeKind FKind;

    uint32_t Field(std::size_t Index) const {
        uint32_t Value;
        std::memcpy(&Value, FBytes + Index * sizeof Value, sizeof Value);
        return Value;
    }
};
static_assert(sizeof(TNode) == 11);

class TExpression {
public:
    bool Empty() const { return FNodes.empty(); }
    std::span<const TNode> Nodes() const { return FNodes; }
    const TCallee& Callee(const TNode& Call) const { return FCallees[Call.CalleeIndex()]; }
    // The number of levels of present nodes: 3 for "1+2*3", 0 when empty.
    int32_t Depth() const { return FDepth; }
    // How many values an evaluation holds at most at once.
    std::size_t MaxPending() const { return FMaxPending; }

    // Building. Every node follows its arguments: a call takes the last ArgCount
    // nodes that no call has taken yet. Numbers and calls count in NodeCount. After
    // a failure to allocate, the expression is only fit to be dropped.
    void Reserve(std::size_t NodeCount) { FNodes.reserve(NodeCount); }
    void AddNumber(const long double& Value);
    void AddAbsent();
    void AddCall(const TFunctionName& Name, const TFunction* Function, uint32_t ArgCount) {
        AddCall(CalleeIndex(Name, Function), ArgCount);
    }
    // The index of a callee, for calls that name it again.
    uint32_t CalleeIndex(const TFunctionName& Name, const TFunction* Function);
    void AddCall(uint32_t CalleeIndex, uint32_t ArgCount);

private:
    std::vector<TNode> FNodes;
    std::vector<TCallee> FCallees;
    // The depth of every node not yet taken by a call; the last one is the root's.
    std::vector<int32_t> FPending;
    std::size_t FMaxPending = 0;
    int32_t FDepth = 0;

    void Pend(int32_t Depth);
};

// Drops the current tree and its statistics.
void FreeCurrentTree();

extern TExpression CurrentTree;
extern int32_t TreeDepth;
extern int32_t NodeCount;
extern int32_t MaxBracketDepth;
