// SPDX-License-Identifier: GPL-3.0-or-later
// TExpression: a parsed expression that owns its nodes and counts them. Nodes lie in post-order in
// one array, so evaluating is one pass through memory and freeing is dropping the object. It does
// not evaluate: the engine does, with the registry entries that the calls keep.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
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

// A node as read from its expression.
class TNode {
public:
    TNodeKind Kind() const { return FKind; }
    long double Number() const { return FNumber; }
    uint32_t CalleeIndex() const { return FCallee; }
    uint32_t ArgCount() const { return FArgCount; }

private:
    friend class TExpression;
    TNodeKind FKind;
    uint32_t FCallee = 0;
    uint32_t FArgCount = 0;
    long double FNumber = 0;
};

// Makes new elements without initialising them: every node writes its own bytes.
template <typename T>
struct TUninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = TUninitialisedAllocator<U>;
    };
    TUninitialisedAllocator() = default;
    template <typename U>
    TUninitialisedAllocator(const TUninitialisedAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* At) noexcept {
        ::new (static_cast<void*>(At)) U;
    }
    template <typename U, typename... TArgs>
    void construct(U* At, TArgs&&... Args) {
        ::new (static_cast<void*>(At)) U(std::forward<TArgs>(Args)...);
    }
};

// The nodes lie in post-order in one byte array, each as short as it can be: a digit
// or a call of an operator takes 2 bytes, other whole numbers up to 16 bits 3, up to
// 32 bits 5, other numbers 11. A fresh process touches little more memory than the
// text it reads.
class TExpression {
public:
    bool Empty() const { return FEnd == 0; }
    // Empty again, keeping the room it has, for another expression.
    void Clear();
    // The nodes are read from offset 0 up to End, each moving the offset past it.
    std::size_t End() const { return FEnd; }
    TNode Read(std::size_t& Offset) const;
    TNode Root() const {
        std::size_t Offset = FRoot;
        return Read(Offset);
    }
    std::size_t NodeTotal() const { return FNodeTotal; }
    const TCallee& Callee(const TNode& Call) const { return Callee(Call.CalleeIndex()); }
    // The callees by index, from 0 to CalleeCount: each function a call names, once.
    const TCallee& Callee(uint32_t Index) const { return FCallees[Index]; }
    std::size_t CalleeCount() const { return FCallees.size(); }
    // The number of levels of present nodes: 3 for "1+2*3", 0 when empty.
    int32_t Depth() const { return FDepth; }
    // The numbers and calls made, and the argument slots of calls by name: 5 for "max(1;2)".
    int32_t NodeCount() const { return FNodeCount; }
    // How many values an evaluation holds at most at once.
    std::size_t MaxPending() const { return FMaxPending; }

    // Building. Every node follows its arguments: a call takes the last ArgCount
    // nodes that no call has taken yet. Numbers and calls count in NodeCount. After
    // a failure to allocate, the expression is only fit to be dropped.
    void Reserve(std::size_t Bytes) { FBytes.resize(std::max(FBytes.size(), Bytes + Tail)); }
    void AddNumber(const long double& Value);
    void AddWhole(uint64_t Value);
    void AddAbsent();
    void AddCall(const TFunctionName& Name, const TFunction* Function, uint32_t ArgCount) {
        AddCall(CalleeIndex(Name, Function), ArgCount);
    }
    // The index of a callee, for calls that name it again.
    uint32_t CalleeIndex(const TFunctionName& Name, const TFunction* Function);
    void AddCall(uint32_t CalleeIndex, uint32_t ArgCount);
    // The argument slots of a call by name count as nodes of their own.
    void CountSlots(uint32_t Count) { FNodeCount += static_cast<int32_t>(Count); }

    // Nodes taken out of an expression to be put back any number of times: the arguments
    // of a user's function, put where its body names its parameters.
    struct TSubtree {
        std::vector<unsigned char> Bytes;
        std::size_t Nodes = 0;
        int32_t Counted = 0;
        int32_t Depth = 0;
        std::size_t MaxPending = 0;
        // The offset of its root, its last node, in Bytes.
        std::size_t Root = 0;
    };
    // Takes out the last Starts.size() operands, each starting at the offset given, in order.
    std::vector<TSubtree> Cut(const std::vector<std::size_t>& Starts);
    // Adds a copy of Subtree as one operand.
    void Paste(const TSubtree& Subtree);

private:
    enum TTag : unsigned char {
        tgByte,
        tgWhole16,
        tgWhole,
        tgNumber,
        tgAbsent,
        tgCall1,
        tgCall2,
        tgShortCall,
        tgCall
    };
    static constexpr std::size_t ValueSize = 10;
    // Past the last node, so that the FPU may load a value as the 16 bytes of its type.
    static constexpr std::size_t Tail = sizeof(long double) - ValueSize;
    // The value is loaded by the FPU, as it is computed with, straight from its place.
    typedef long double TUnalignedExtended __attribute__((aligned(1), may_alias));

    std::vector<unsigned char, TUninitialisedAllocator<unsigned char>> FBytes;
    std::size_t FEnd = 0;
    std::size_t FRoot = 0;
    std::size_t FNodeTotal = 0;
    std::vector<TCallee> FCallees;
    // The depth of every node not yet taken by a call; the last one is the root's.
    std::vector<int32_t> FPending;
    std::size_t FMaxPending = 0;
    int32_t FDepth = 0;
    int32_t FNodeCount = 0;

    unsigned char* Append(std::size_t Size);
    template <typename TWhole>
    static void ReadWhole(const unsigned char* At, TNode& Node, std::size_t& Offset) {
        TWhole Whole;
        std::memcpy(&Whole, At + 1, sizeof Whole);
        Node.FKind = TNodeKind::Number;
        Node.FNumber = Whole;
        Offset += 1 + sizeof Whole;
    }
    void Pend(int32_t Depth);
};

inline TNode TExpression::Read(std::size_t& Offset) const {
    const unsigned char* At = FBytes.data() + Offset;
    TNode Node;
    switch (At[0]) {
    case tgByte:
        Node.FKind = TNodeKind::Number;
        Node.FNumber = At[1];
        Offset += 2;
        break;
    case tgWhole16:
        ReadWhole<uint16_t>(At, Node, Offset);
        break;
    case tgWhole:
        ReadWhole<uint32_t>(At, Node, Offset);
        break;
    case tgNumber:
        Node.FKind = TNodeKind::Number;
        Node.FNumber = *reinterpret_cast<const TUnalignedExtended*>(At + 1);
        Offset += 1 + ValueSize;
        break;
    case tgAbsent:
        Node.FKind = TNodeKind::Absent;
        Offset += 1;
        break;
    case tgCall1:
    case tgCall2:
        Node.FKind = TNodeKind::Call;
        Node.FCallee = At[1];
        Node.FArgCount = At[0] == tgCall1 ? 1 : 2;
        Offset += 2;
        break;
    case tgShortCall:
        Node.FKind = TNodeKind::Call;
        Node.FCallee = At[1];
        Node.FArgCount = At[2];
        Offset += 3;
        break;
    default:
        Node.FKind = TNodeKind::Call;
        std::memcpy(&Node.FCallee, At + 1, sizeof Node.FCallee);
        std::memcpy(&Node.FArgCount, At + 1 + sizeof Node.FCallee, sizeof Node.FArgCount);
        Offset += 1 + sizeof Node.FCallee + sizeof Node.FArgCount;
        break;
    }
    return Node;
}
