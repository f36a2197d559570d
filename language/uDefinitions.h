// SPDX-License-Identifier: GPL-3.0-or-later
// The user's definitions: values ("r := 3") and functions ("area(w;h) := w*h") named in a
// text or stored by the user, in a table of their own by name, apart from the built-in
// registry. A function is kept as its text: the grammar reads its body again at every call,
// so that the names in it are looked up where it is called.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A definition of a value or a function.
struct TDefinition {
    std::u16string Name;
    bool IsFunction = false;
    std::vector<std::u16string> Parameters;
    // As written, from the name to the end of the body: "area(w;h) := w*h".
    std::u16string Text;
    // A stored function's body lies in Text; one of the calculated text lies in that text,
    // from BodyStart to BodyEnd, its first unit on line BodyLine that starts at BodyLineStart.
    bool Stored = false;
    std::size_t BodyStart = 0;
    std::size_t BodyEnd = 0;
    uint32_t BodyLine = 0;
    std::size_t BodyLineStart = 0;
    // How deep the body nests at most.
    int32_t BodyNesting = 0;
    // A value's one element, none for the empty value.
    std::optional<long double> Value;
    // The names the body uses that are not its parameters, as written.
    std::vector<std::u16string> Uses;
    // The body uses the function itself, directly or through others: a call gives nothing.
    bool UsesItself = false;
};

// The key of a name: letters a to z upper-cased, as the registry compares names.
std::u16string DefinitionKey(std::u16string_view Name);

// Definitions by name, without regard to letter case; a new definition of a name replaces
// the one before. Definitions stay where they are while the table lives.
class TDefinitions {
public:
    const TDefinition* Find(std::u16string_view Name) const;
    TDefinition& Set(TDefinition Definition);
    // The name is no longer defined; its definition stays where it is.
    void Remove(std::u16string_view Name);
    bool Empty() const { return FCount == 0; }
    // The definitions in force, in the order they were first set.
    std::vector<const TDefinition*> InOrder() const;

private:
    // An open-addressed index by name without regard to letter case: a name as written is
    // looked up as it is, without making its key first, at the cost of one hash.
    struct TSlot {
        std::size_t Hash = 0;
        const TDefinition* Definition = nullptr;
    };
    std::size_t SlotOf(std::u16string_view Name, std::size_t Hash) const;
    void Grow();
    std::deque<TDefinition> FDefinitions;
    std::vector<TSlot> FSlots;
    std::size_t FCount = 0;
};

// The definitions that close a cycle of uses among themselves (g uses h, h uses g): one of
// each cycle, looked up in Definitions alone.
std::vector<const TDefinition*> DefinitionsInCycles(const TDefinitions& Definitions);

// True when Definition's body reaches a definition named Target through the names it uses,
// each looked up with Lookup (none for a name that is not a user's definition).
bool DefinitionReaches(const TDefinition& Definition, std::u16string_view Target,
                       const std::function<const TDefinition*(std::u16string_view)>& Lookup);

// Expanding a text's functions into their bodies stops beyond this many nodes.
inline constexpr std::size_t MaxExpansionNodes = 10'000'000;
// "Expression expands to more than 10,000,000 nodes"
std::string ExpansionTooLargeText();
