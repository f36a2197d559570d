// SPDX-License-Identifier: GPL-3.0-or-later
// The user's stored definitions as the settings file keeps them (a name, the definition's
// text and, for a value, the number it had when stored), made into a table the grammar looks
// names up in. It does not read or write the file: each program does, in its own way.
#pragma once

#include "uDefinitions.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TStoredDefinition {
    std::u16string Name;
    // "area(w;h) := w*h", "r := 3*4"
    std::u16string Text;
    // A value's number as StoredValueText writes it; empty for the empty value or a function.
    std::u16string Value;
};

// Bounds beyond which an entry is not read: a stored text is a line a user typed.
inline constexpr std::size_t MaxStoredDefinitions = 100'000;
inline constexpr std::size_t MaxStoredTextLength = 65'536;

// The sound entries, in order; a later entry of a name replaces an earlier one. An entry is
// skipped, and Skipped told its index and why, when its name is not the one its text defines,
// its text is not one definition without messages (a built-in name, a function that uses
// itself through the others), it is too long, or its value is not a number. With Wanted,
// only the entries of those names and of the names their functions use are read, each from
// the last sound entry of its name.
std::shared_ptr<const TDefinitions>
LoadDefinitions(const std::vector<TStoredDefinition>& Entries,
                const std::function<void(std::size_t Index, std::u16string_view Why)>& Skipped = {},
                const std::vector<std::u16string>* Wanted = nullptr);

// Enough digits to give the same 80-bit value back ("0.33333333333333333334", "inf");
// empty for the empty value.
std::u16string StoredValueText(const std::optional<long double>& Value);
// The value StoredValueText wrote; none when Text is not such a number.
std::optional<std::optional<long double>> ReadStoredValue(std::u16string_view Text);

// The entry that keeps Definition of a calculated text: its text, and a value's number.
TStoredDefinition ToStored(const TDefinition& Definition);
