// SPDX-License-Identifier: GPL-3.0-or-later
#include "uNamespace.h"

#include "uLibraries.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <type_traits>

// The hash table copies entries as plain bytes and hands them out in place.
static_assert(std::is_trivially_copyable_v<TFunction>);
// The table copies each TFunction as plain bytes and hands it out in place, so the type must need
// no alignment stricter than std::max_align_t.
static_assert(alignof(TFunction) <= alignof(std::max_align_t));

namespace {

// A tree node holds the name of its function in 15 characters.
[[maybe_unused]] constexpr std::size_t MaxNameLength = 15;

// Only a to z change, so the key of a name does not depend on the user's locale.
char16_t UpperLetter(char16_t C) {
    // Only ASCII letters fold. For example, u'q' becomes u'q' - u'a' + u'A', which is u'Q'. Any
    // other character, accented letters included, compares only as itself.
    return C >= u'a' && C <= u'z' ? char16_t(C - u'a' + u'A') : C;
}

// The length is checked first, then each character after folding. A key match alone does not prove
// two names equal, since different names can share a key.
bool SameName(std::u16string_view A, std::u16string_view B) {
    if (A.size() != B.size())
        return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (UpperLetter(A[I]) != UpperLetter(B[I]))
            return false;
    return true;
}

// A function-local static is built on first call, so every library's registration reaches this one
// instance whatever the order of static initialisation.
TFunctionRegistry& Registry() {
    static TFunctionRegistry Instance;
    return Instance;
}

} // namespace

// Base-31 polynomial over folded characters, wrapping modulo 2^32. For example, "PI" gives 80 * 31
// + 73 = 2553, and "pi" gives the same. The empty name gives 0, which AddStatic forbids and Find
// turns away before hashing.
uint32_t FunctionNameHash(std::u16string_view Name) {
    uint32_t Hash = 0;
    for (char16_t C : Name)
        Hash = Hash * 31 + UpperLetter(C);
    return Hash;
}

// A deque never moves its strings, so the returned view into the stored copy stays valid as more
// texts are kept.
std::u16string_view TFunctionRegistry::Keep(std::u16string_view Text) {
    return FTexts.emplace_back(Text);
}

// Linear probing needs a non-empty index whose size is a power of two, so Mask keeps the low bits.
// Because the index is at most half full, a free slot ends the loop. For example, with 128 slots,
// key 2553 starts at slot 121 and moves on to 122 and so on, wrapping after 127 to 0.
std::size_t TFunctionRegistry::IndexSlot(uint32_t Key) const {
    const std::size_t Mask = FIndex.size() - 1;
    std::size_t Slot = Key & Mask;
    while (FIndex[Slot].Entry != 0 && FIndex[Slot].Key != Key)
        Slot = (Slot + 1) & Mask;
    return Slot;
}

void TFunctionRegistry::Grow() {
    // The new index doubles the old one, with a floor of 128. The swap leaves it empty in FIndex,
    // so IndexSlot places each old slot by the new mask.
    std::vector<TIndexSlot> Old(std::max<std::size_t>(FIndex.size() * 2, 128));
    Old.swap(FIndex);
    for (const TIndexSlot& Slot : Old)
        if (Slot.Entry != 0)
            FIndex[IndexSlot(Slot.Key)] = Slot;
}

void TFunctionRegistry::Add(std::u16string_view Group, std::u16string_view Name, int32_t ArgCount,
                            THandler Handler, std::u16string_view Description,
                            TScalarHandler Scalar, TOperation Operation) {
    AddStatic(Keep(Group), Keep(Name), ArgCount, Handler, Keep(Description), Scalar, Operation);
}

void TFunctionRegistry::AddStatic(std::u16string_view Group, std::u16string_view Name,
                                  int32_t ArgCount, THandler Handler,
                                  std::u16string_view Description, TScalarHandler Scalar,
                                  TOperation Operation) {
    assert(!Name.empty() && Name.size() <= MaxNameLength);
    // Evaluation computes an operator from its two elements.
    assert(!IsOperator(Operation) || ArgCount == 2);
    assert(ArgCount >= -1 && ArgCount <= 3);
    const uint32_t Key = FunctionNameHash(Name);
    // Key 0 marks an unused slot of the listings' table.
    assert(Key != 0);
    assert(FEntries.size() < UINT16_MAX);
    // Growing before the insert keeps the index at most half full afterwards. For example, with 64
    // entries in 128 slots, the 65th makes 2 * 65 > 128 and the index grows to 256. The first call
    // grows the empty index to 128.
    if (2 * (FEntries.size() + 1) > FIndex.size())
        Grow();
    TIndexSlot& Slot = FIndex[IndexSlot(Key)];
    // A different name with the same key cannot be told apart by the index.
    assert(Slot.Entry == 0 || SameName(FEntries[Slot.Entry - 1U].Function.Name, Name));
    const TFunction& Entry =
        FEntries
            .emplace_back(
                TEntry{Key, {Name, Group, ArgCount, Handler, Description, Scalar, Operation}})
            .Function;
    // The new entry is appended and the slot repointed to it. A replaced entry stays in FEntries
    // but is no longer reachable through the index.
    Slot = {Key, static_cast<uint16_t>(FEntries.size())};
    // Once the table exists, later entries go into it directly. Before that, Table builds it from
    // the index.
    if (FTable)
        FTable->Add(Key, &Entry);
}

THashTable& TFunctionRegistry::Table() {
    if (!FTable) {
        // The table is built from the index, so only each name's current entry enters it. It is
        // stored in FTable only once filled.
        auto Table = std::make_unique<THashTable>(FunctionTableCapacity,
                                                  static_cast<int32_t>(sizeof(TFunction)));
        for (const TIndexSlot& Slot : FIndex)
            if (Slot.Entry != 0)
                Table->Add(Slot.Key, &FEntries[Slot.Entry - 1U].Function);
        FTable = std::move(Table);
    }
    return *FTable;
}

const TFunction* TFunctionRegistry::Find(std::u16string_view Name, int32_t ArgCount) const {
    // IndexSlot needs a non-empty index.
    if (Name.empty() || FIndex.empty())
        return nullptr;
    const uint16_t Slot = FIndex[IndexSlot(FunctionNameHash(Name))].Entry;
    if (Slot == 0)
        return nullptr;
    const TFunction* Entry = &FEntries[Slot - 1U].Function;
    // The key is matched by slot only; a name sharing that key with another name finds nothing.
    if (!SameName(Entry->Name, Name))
        return nullptr;
    // -1 on either side matches any count. For example, Find(u"Sum", 3) returns Sum's entry of any
    // number, while a one-argument entry asked for 2 gives nullptr. Each name has one entry, so no
    // other is searched.
    if (ArgCount == -1 || Entry->ArgCount == -1 || Entry->ArgCount == ArgCount)
        return Entry;
    return nullptr;
}

THashTable& FunctionTable() {
    return Registry().Table();
}

void AddStaticFunction(std::u16string_view Group, std::u16string_view Name, int32_t ArgCount,
                       THandler Handler, std::u16string_view Description, TScalarHandler Scalar,
                       TOperation Operation) {
    Registry().AddStatic(Group, Name, ArgCount, Handler, Description, Scalar, Operation);
}

const TFunction* FindFunction(std::u16string_view Name, int32_t ArgCount) {
    return Registry().Find(Name, ArgCount);
}

bool FunctionExists(std::u16string_view Name, int32_t ArgCount) {
    return FindFunction(Name, ArgCount) != nullptr;
}

// Evaluation reads its arguments through a list of their places; a span's are made here.
TVector CallFunction(const TFunction& Function, std::span<const TVector> Args,
                     const TEvaluationContext& Context) {
    // Up to 8 places sit on the stack; more are kept in ManyPlaces. TArguments only points into
    // them, so they must live until the call returns, which they do.
    constexpr std::size_t Few = 8;
    const TVector* FewPlaces[Few];
    std::vector<const TVector*> ManyPlaces;
    const TVector** Places = FewPlaces;
    if (Args.size() > Few) {
        ManyPlaces.resize(Args.size());
        Places = ManyPlaces.data();
    }
    for (std::size_t I = 0; I < Args.size(); ++I)
        Places[I] = &Args[I];
    return CallFunction(Function, TArguments(Places, Args.size()), Context);
}

TVector CallFunction(std::u16string_view Name, std::span<const TVector> Args,
                     const TEvaluationContext& Context) {
    // A name whose single entry takes another fixed count is not found, and gives the empty
    // vector.
    const TFunction* Function = FindFunction(Name, static_cast<int32_t>(Args.size()));
    return Function != nullptr ? CallFunction(*Function, Args, Context) : TVector();
}

void RegisterFunctions() {
    // Registering again would append a second entry for every name, so later calls return at once.
    static bool Registered = false;
    if (Registered)
        return;
    Registered = true;
    RegisterMathFunctions();
    RegisterLogicFunctions();
    RegisterGoniometricFunctions();
    RegisterStatisticsFunctions();
    RegisterPhysicsFunctions();
    RegisterEloFunctions();
}
