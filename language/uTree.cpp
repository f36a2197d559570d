// SPDX-License-Identifier: GPL-3.0-or-later
#include "uTree.h"

#include <algorithm>
#include <cassert>

namespace {

// A text repeats few functions ("Plus" in every link of a long sum): a call looks for
// its callee among this many before adding another.
constexpr std::size_t SharedCallees = 64;

// A whole number below 2^32 (-0 excepted) read from the bits of the value: sign 0,
// exponent below 32, and no fraction bits. Converting on the FPU would switch its
// rounding mode twice, which costs more than the rest of making the node.
bool IsWhole(const long double& Value, uint32_t& Whole) {
    uint64_t Mantissa;
    uint16_t SignAndExponent;
    std::memcpy(&Mantissa, &Value, sizeof Mantissa);
    std::memcpy(&SignAndExponent, reinterpret_cast<const char*>(&Value) + sizeof Mantissa,
                sizeof SignAndExponent);
    if (SignAndExponent == 0 && Mantissa == 0) {
        Whole = 0;
        return true;
    }
    const int Exponent = SignAndExponent - 16383;
    if (Exponent < 0 || Exponent >= 32 || Mantissa << (Exponent + 1) != 0)
        return false;
    Whole = static_cast<uint32_t>(Mantissa >> (63 - Exponent));
    return true;
}

} // namespace

// The unused tail is zeroed, so that names compare as whole 16-byte values.
void TFunctionName::Assign(std::u16string_view Name) {
    std::size_t Length = std::min<std::size_t>(Name.size(), sizeof(Text) - 1);
    *this = {};
    for (std::size_t I = 0; I < Length; ++I)
        Text[I] = static_cast<char>(Name[I]);
}

void TExpression::Pend(int32_t Depth) {
    FPending.push_back(Depth);
    FMaxPending = std::max(FMaxPending, FPending.size());
}

// The bytes past the new node stay zero, for the FPU's reads of the last value.
// The array's size is its room: growing it leaves the new bytes untouched, so that only
// the bytes written cost memory, and a node fits without asking the array each time.
inline unsigned char* TExpression::Append(std::size_t Size) {
    if (FEnd + Size + Tail > FBytes.size())
        FBytes.resize(std::max(2 * FBytes.size(), FEnd + Size + Tail));
    unsigned char* Node = FBytes.data() + FEnd;
    FEnd += Size;
    std::memset(FBytes.data() + FEnd, 0, Tail);
    ++FNodeTotal;
    return Node;
}

void TExpression::AddNumber(const long double& Value) {
    if (uint32_t Whole; IsWhole(Value, Whole))
        return AddWhole(Whole);
    Pend(1);
    FRoot = FEnd;
    unsigned char* Node = Append(1 + ValueSize);
    Node[0] = tgNumber;
    std::memcpy(Node + 1, &Value, ValueSize);
    ++FNodeCount;
    FDepth = 1;
}

// "7": the whole numbers of one byte are the most common by far, and whole numbers of up
// to 16 or 32 bits need no more than their bits either.
void TExpression::AddWhole(uint64_t Value) {
    if (Value > UINT32_MAX)
        return AddNumber(static_cast<long double>(Value));
    Pend(1);
    FRoot = FEnd;
    if (Value <= UINT8_MAX) {
        unsigned char* Node = Append(2);
        Node[0] = tgByte;
        Node[1] = static_cast<unsigned char>(Value);
    } else if (Value <= UINT16_MAX) {
        const auto Whole = static_cast<uint16_t>(Value);
        unsigned char* Node = Append(1 + sizeof Whole);
        Node[0] = tgWhole16;
        std::memcpy(Node + 1, &Whole, sizeof Whole);
    } else {
        const auto Whole = static_cast<uint32_t>(Value);
        unsigned char* Node = Append(1 + sizeof Whole);
        Node[0] = tgWhole;
        std::memcpy(Node + 1, &Whole, sizeof Whole);
    }
    ++FNodeCount;
    FDepth = 1;
}

void TExpression::AddAbsent() {
    Pend(0);
    FRoot = FEnd;
    Append(1)[0] = tgAbsent;
}

void TExpression::AddCall(uint32_t Index, uint32_t ArgCount) {
    assert(ArgCount <= FPending.size() && Index < FCallees.size());
    const std::size_t First = FPending.size() - ArgCount;
    int32_t Deepest = 0;
    for (std::size_t I = First; I < FPending.size(); ++I)
        Deepest = std::max(Deepest, FPending[I]);
    // The call takes the place of its first argument.
    if (ArgCount == 0) {
        Pend(Deepest + 1);
    } else {
        FPending.resize(First + 1);
        FPending[First] = Deepest + 1;
    }
    FRoot = FEnd;
    // Calls of one or two arguments, the operators and most functions, say their count
    // by their tag.
    if (Index <= UINT8_MAX && (ArgCount == 1 || ArgCount == 2)) {
        unsigned char* Node = Append(2);
        Node[0] = ArgCount == 1 ? tgCall1 : tgCall2;
        Node[1] = static_cast<unsigned char>(Index);
    } else if (Index <= UINT8_MAX && ArgCount <= UINT8_MAX) {
        unsigned char* Node = Append(3);
        Node[0] = tgShortCall;
        Node[1] = static_cast<unsigned char>(Index);
        Node[2] = static_cast<unsigned char>(ArgCount);
    } else {
        unsigned char* Node = Append(1 + sizeof Index + sizeof ArgCount);
        Node[0] = tgCall;
        std::memcpy(Node + 1, &Index, sizeof Index);
        std::memcpy(Node + 1 + sizeof Index, &ArgCount, sizeof ArgCount);
    }
    ++FNodeCount;
    FDepth = Deepest + 1;
}

uint32_t TExpression::CalleeIndex(const TFunctionName& Name, const TFunction* Function) {
    const std::size_t Searched = std::min(FCallees.size(), SharedCallees);
    for (std::size_t I = 0; I < Searched; ++I)
        if (FCallees[I].Function == Function && FCallees[I].Name == Name)
            return static_cast<uint32_t>(I);
    FCallees.push_back({Name, Function});
    return static_cast<uint32_t>(FCallees.size() - 1);
}

std::vector<TExpression::TSubtree> TExpression::Cut(const std::vector<std::size_t>& Starts) {
    assert(Starts.size() <= FPending.size());
    std::vector<TSubtree> Cut(Starts.size());
    const std::size_t FirstPending = FPending.size() - Starts.size();
    for (std::size_t I = 0; I < Starts.size(); ++I) {
        TSubtree& Subtree = Cut[I];
        const std::size_t End = I + 1 < Starts.size() ? Starts[I + 1] : FEnd;
        Subtree.Bytes.assign(FBytes.begin() + static_cast<std::ptrdiff_t>(Starts[I]),
                             FBytes.begin() + static_cast<std::ptrdiff_t>(End));
        Subtree.Depth = FPending[FirstPending + I];
        // The values the operand holds at once while it is evaluated.
        std::size_t Held = 0;
        for (std::size_t Offset = Starts[I]; Offset < End;) {
            Subtree.Root = Offset - Starts[I];
            const TNode Node = Read(Offset);
            ++Subtree.Nodes;
            if (Node.Kind() == TNodeKind::Call) {
                Held = Held + 1 - Node.ArgCount();
                ++Subtree.Counted;
            } else {
                ++Held;
                Subtree.Counted += Node.Kind() == TNodeKind::Number;
            }
            Subtree.MaxPending = std::max(Subtree.MaxPending, Held);
        }
        FNodeTotal -= Subtree.Nodes;
        FNodeCount -= Subtree.Counted;
    }
    if (!Starts.empty())
        FEnd = Starts.front();
    FPending.resize(FirstPending);
    return Cut;
}

void TExpression::Paste(const TSubtree& Subtree) {
    assert(!Subtree.Bytes.empty());
    FMaxPending = std::max(FMaxPending, FPending.size() + Subtree.MaxPending);
    Pend(Subtree.Depth);
    const std::size_t Start = FEnd;
    std::memcpy(Append(Subtree.Bytes.size()), Subtree.Bytes.data(), Subtree.Bytes.size());
    FNodeTotal += Subtree.Nodes - 1;
    FNodeCount += Subtree.Counted;
    if (Subtree.Depth > 0)
        FDepth = Subtree.Depth;
    FRoot = Start + Subtree.Root;
}

void TExpression::Clear() {
    FEnd = 0;
    FRoot = 0;
    FNodeTotal = 0;
    FCallees.clear();
    FPending.clear();
    FMaxPending = 0;
    FDepth = 0;
    FNodeCount = 0;
}
