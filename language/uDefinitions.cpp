// SPDX-License-Identifier: GPL-3.0-or-later
#include "uDefinitions.h"

#include <algorithm>
#include <unordered_set>

std::u16string DefinitionKey(std::u16string_view Name) {
    std::u16string Key(Name);
    for (char16_t& C : Key)
        if (C >= u'a' && C <= u'z')
            C = static_cast<char16_t>(C - u'a' + u'A');
    return Key;
}

namespace {

// Name's letters a to z upper-cased equal Key.
bool HasKey(std::u16string_view Name, std::u16string_view Key) {
    if (Name.size() != Key.size())
        return false;
    for (std::size_t I = 0; I < Name.size(); ++I) {
        const char16_t C = Name[I];
        if ((C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - u'a' + u'A') : C) != Key[I])
            return false;
    }
    return true;
}

// A text defines a few names: looking at each costs less than hashing the one looked for.
constexpr std::size_t FewNames = 32;

} // namespace

const TDefinition* TDefinitions::Find(std::u16string_view Name) const {
    if (FByName.empty())
        return nullptr;
    if (FByName.size() <= FewNames) {
        for (const auto& [Key, Definition] : FByName)
            if (HasKey(Name, Key))
                return Definition;
        return nullptr;
    }
    // The key's room is kept from one lookup to the next.
    thread_local std::u16string Key;
    Key.assign(Name);
    for (char16_t& C : Key)
        if (C >= u'a' && C <= u'z')
            C = static_cast<char16_t>(C - u'a' + u'A');
    const auto Found = FByName.find(Key);
    return Found != FByName.end() ? Found->second : nullptr;
}

TDefinition& TDefinitions::Set(TDefinition Definition) {
    TDefinition& Kept = FDefinitions.emplace_back(std::move(Definition));
    FByName[DefinitionKey(Kept.Name)] = &Kept;
    return Kept;
}

void TDefinitions::Remove(std::u16string_view Name) {
    FByName.erase(DefinitionKey(Name));
}

std::vector<const TDefinition*> TDefinitions::InOrder() const {
    std::vector<const TDefinition*> Result;
    std::unordered_set<std::u16string> Seen;
    for (const TDefinition& Definition : FDefinitions) {
        const TDefinition* Current = Find(Definition.Name);
        if (Seen.insert(DefinitionKey(Definition.Name)).second)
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
            const TDefinition* Used = Definitions.Find(Step.Definition->Uses[Step.Next++]);
            if (Used == nullptr)
                continue;
            const auto Found = States.find(Used);
            if (Found == States.end()) {
                States[Used] = TState::Open;
                Path.push_back({Used, 0});
            } else if (Found->second == TState::Open &&
                       std::find(Closing.begin(), Closing.end(), Used) == Closing.end()) {
                Closing.push_back(Used);
            }
        }
    }
    return Closing;
}

bool DefinitionReaches(const TDefinition& Definition, std::u16string_view Target,
                       const std::function<const TDefinition*(std::u16string_view)>& Lookup) {
    const std::u16string TargetKey = DefinitionKey(Target);
    std::unordered_set<const TDefinition*> Visited;
    std::vector<const TDefinition*> Open{&Definition};
    while (!Open.empty()) {
        const TDefinition* Current = Open.back();
        Open.pop_back();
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
