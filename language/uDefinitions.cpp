// SPDX-License-Identifier: GPL-3.0-or-later
#include "uDefinitions.h"

#include <algorithm>
#include <unordered_set>

// Only ASCII a to z are folded; other units stay as they are, so "é" and "É" are different keys.
std::u16string DefinitionKey(std::u16string_view Name) {
    std::u16string Key(Name);
    for (char16_t& C : Key)
        if (C >= u'a' && C <= u'z')
            C = static_cast<char16_t>(C - u'a' + u'A');
    return Key;
}

namespace {

// Folds one unit as DefinitionKey does, so a name as written hashes and compares like its key
// without the key being built.
char16_t KeyUnit(char16_t C) {
    return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - u'a' + u'A') : C;
}

// FNV-1a over the key's units.
std::size_t NameHash(std::u16string_view Name) {
    std::size_t Hash = 14695981039346656037ULL;
    for (const char16_t C : Name)
        Hash = (Hash ^ KeyUnit(C)) * 1099511628211ULL;
    // The index takes the low bits, which the product alone mixes poorly.
    return Hash ^ (Hash >> 32);
}

// Equal in length and unit by unit after folding: "r" matches "R", but "r " does not match "r".
bool SameKey(std::u16string_view A, std::u16string_view B) {
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(),
                      [](char16_t X, char16_t Y) { return KeyUnit(X) == KeyUnit(Y); });
}

} // namespace

// The slot that holds Name, or the empty one where it would go.
std::size_t TDefinitions::SlotOf(std::u16string_view Name, std::size_t Hash) const {
    // FSlots is never empty here, because Find and Remove return early when FCount is 0 and Set
    // grows first. Its size is a power of two (64, then doubled), so the mask wraps the probe past
    // the end.
    const std::size_t Mask = FSlots.size() - 1;
    std::size_t Index = Hash & Mask;
    // Linear probing. The stored hash is compared first, so most occupied slots are passed without
    // comparing names. The loop ends because Grow keeps at least half the slots empty.
    while (FSlots[Index].Definition != nullptr &&
           (FSlots[Index].Hash != Hash || !SameKey(FSlots[Index].Definition->Name, Name)))
        Index = (Index + 1) & Mask;
    return Index;
}

// Kept at most half full, so that a search ends soon at an empty slot.
void TDefinitions::Grow() {
    // An empty table grows to 64 slots, and each later growth doubles it. A table of 64 grows when
    // the 33rd name is set, since 2 * 33 > 64.
    std::vector<TSlot> Old(std::max<std::size_t>(64, 2 * FSlots.size()));
    Old.swap(FSlots);
    for (const TSlot& Slot : Old)
        if (Slot.Definition != nullptr)
            FSlots[SlotOf(Slot.Definition->Name, Slot.Hash)] = Slot;
}

const TDefinition* TDefinitions::Find(std::u16string_view Name) const {
    if (FCount == 0)
        return nullptr;
    return FSlots[SlotOf(Name, NameHash(Name))].Definition;
}

TDefinition& TDefinitions::Set(TDefinition Definition) {
    // A deque keeps earlier elements in place as it grows, so the pointers in the slots and those
    // handed out stay valid.
    TDefinition& Kept = FDefinitions.emplace_back(std::move(Definition));
    if (2 * (FCount + 1) > FSlots.size())
        Grow();
    const std::size_t Hash = NameHash(Kept.Name);
    TSlot& Slot = FSlots[SlotOf(Kept.Name, Hash)];
    // An empty slot means a new name. Otherwise the earlier definition is replaced in the slot and
    // the count stays the same.
    if (Slot.Definition == nullptr)
        ++FCount;
    Slot = {Hash, &Kept};
    return Kept;
}

// The slots after the freed one move back where their search would not find them otherwise.
void TDefinitions::Remove(std::u16string_view Name) {
    if (FCount == 0)
        return;
    std::size_t Free = SlotOf(Name, NameHash(Name));
    if (FSlots[Free].Definition == nullptr)
        return;
    FSlots[Free] = {};
    --FCount;
    const std::size_t Mask = FSlots.size() - 1;
    for (std::size_t Index = (Free + 1) & Mask; FSlots[Index].Definition != nullptr;
         Index = (Index + 1) & Mask) {
        // With Mask 63 and Free 62, an entry at Index 1 whose Home is 63 stays, since its search
        // from 63 reaches 1 without passing 62. One whose Home is 10 moves into 62, and 1 becomes
        // the free slot.
        const std::size_t Home = FSlots[Index].Hash & Mask;
        // Home lies cyclically in (Free, Index]: the entry is found where it is.
        const bool Reachable =
            Free < Index ? Home > Free && Home <= Index : Home > Free || Home <= Index;
        if (!Reachable) {
            FSlots[Free] = FSlots[Index];
            FSlots[Index] = {};
            Free = Index;
        }
    }
}

std::vector<const TDefinition*> TDefinitions::InOrder() const {
    std::vector<const TDefinition*> Result;
    std::unordered_set<std::u16string> Seen;
    for (const TDefinition& Definition : FDefinitions) {
        // A removed name is in force no more.
        const TDefinition* Current = Find(Definition.Name);
        // Find gives the latest definition of the name, so a redefined name appears once, at the
        // place where it was first set, with its newest text.
        if (Current != nullptr && Seen.insert(DefinitionKey(Definition.Name)).second)
            Result.push_back(Current);
    }
    return Result;
}

std::vector<const TDefinition*> DefinitionsInCycles(const TDefinitions& Definitions) {
    enum class TState { Open, Done };
    std::unordered_map<const TDefinition*, TState> States;
    std::vector<const TDefinition*> Closing;
    // Depth first, without recursion: a stored chain may be thousands of definitions long.
    struct TStep {
        const TDefinition* Definition;
        std::size_t Next;
    };
    for (const TDefinition* Root : Definitions.InOrder()) {
        if (States.contains(Root))
            continue;
        std::vector<TStep> Path{{Root, 0}};
        States[Root] = TState::Open;
        while (!Path.empty()) {
            TStep& Step = Path.back();
            if (Step.Next == Step.Definition->Uses.size()) {
                States[Step.Definition] = TState::Done;
                Path.pop_back();
                continue;
            }
            // Names that Definitions does not hold are skipped.
            const TDefinition* Used = Definitions.Find(Step.Definition->Uses[Step.Next++]);
            if (Used == nullptr)
                continue;
            const auto Found = States.find(Used);
            if (Found == States.end()) {
                States[Used] = TState::Open;
                Path.push_back({Used, 0});
            } else if (Found->second == TState::Open &&
                       std::find(Closing.begin(), Closing.end(), Used) == Closing.end()) {
                // A use that reaches a definition still Open closes a cycle. For g uses h and h
                // uses g, starting at g, h's use of g finds g Open, so g is recorded. The linear
                // find keeps each definition in the list once.
                Closing.push_back(Used);
            }
        }
    }
    return Closing;
}

bool DefinitionReaches(const TDefinition& Definition, std::u16string_view Target,
                       const std::function<const TDefinition*(std::u16string_view)>& Lookup) {
    // Names are compared by key before Lookup is called, so a use of Target counts even when
    // Lookup finds no definition for it.
    const std::u16string TargetKey = DefinitionKey(Target);
    std::unordered_set<const TDefinition*> Visited;
    std::vector<const TDefinition*> Open{&Definition};
    while (!Open.empty()) {
        const TDefinition* Current = Open.back();
        Open.pop_back();
        // Visited keeps a cycle of uses from looping forever.
        if (!Visited.insert(Current).second)
            continue;
        for (const std::u16string& Name : Current->Uses) {
            if (DefinitionKey(Name) == TargetKey)
                return true;
            if (const TDefinition* Used = Lookup(Name); Used != nullptr)
                Open.push_back(Used);
        }
    }
    return false;
}

std::string ExpansionTooLargeText() {
    return "Expression expands to more than 10,000,000 nodes";
}
