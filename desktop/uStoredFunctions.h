// SPDX-License-Identifier: GPL-3.0-or-later
// The user's stored definitions as entries of the function list and of the name completion:
// a function takes its parameters as arguments, so that its call template reads "area(;)", a
// value takes none and is its bare name, and the definition's text is the description. Their
// keys follow the registry's slots, so that one list of keys holds both kinds of entry.
#pragma once

#include "uDefinitions.h"
#include "uHashTable.h"
#include "uNamespace.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// The group of the stored entries, shown translated.
inline constexpr std::u16string_view StoredGroup = u"Stored";

class TStoredFunctions {
public:
    TStoredFunctions() = default;
    // The definitions in force, in the order they were first stored.
    explicit TStoredFunctions(const TDefinitions& Definitions);
    // The entries point into the object's own texts.
    TStoredFunctions(const TStoredFunctions&) = delete;
    TStoredFunctions& operator=(const TStoredFunctions&) = delete;

    static bool IsStoredKey(uint32_t Key) { return Key >= FunctionTableCapacity; }
    // The registry's entry of a slot, or the stored entry of a key beyond the slots; none for
    // an empty slot or a key beyond the entries.
    const TFunction* Entry(uint32_t Key) const;
    // Every occupied slot in ascending order, then every stored entry.
    TArrayOfKey AllKeys() const;
    // The stored entries' keys, in order.
    TArrayOfKey StoredKeys() const;

private:
    struct TTexts {
        std::u16string Name;
        std::u16string Description;
    };
    std::deque<TTexts> FTexts;
    std::deque<TFunction> FFunctions;
};
