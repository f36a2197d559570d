// SPDX-License-Identifier: GPL-3.0-or-later
// The name completion of the input box as plain text operations: the word before the caret,
// the registry entries and stored definitions whose names begin with it, the call template that
// replaces it, and the reference link of a description. The windows that show and apply them are
// uMain and uFunctions; nothing here touches a widget.
#pragma once

#include "uHashTable.h"
#include "uNamespace.h"
#include "uStoredFunctions.h"

#include <cstdint>
#include <string>
#include <string_view>

// Characters Index to Index + Length - 1 of a text.
struct TWordSpan {
    int32_t Index = 0;
    int32_t Length = 0;
};

// The letters ("_" included) and digits that end at Caret: "1+si" with the caret at its end
// gives {2, 2}; after "2*" the span is empty and starts at the caret.
TWordSpan WordBeforeCaret(std::u16string_view Text, int32_t Caret);

// The slots of the registry, in ascending order, and then the keys of the stored entries,
// whose names begin with Word in any letter case; every key when none does, so that an empty
// word lists everything.
TArrayOfKey MatchingKeyIndexes(std::u16string_view Word, const TStoredFunctions& Stored);

struct TCallTemplate {
    std::u16string Text;
    // Where the caret goes within Text: just inside the bracket, or after a bare name.
    int32_t Caret = 0;
};

// "power(;)" for two arguments, "IfElse(;;)" for three, "Sin()" for one; a function of no
// or any number of arguments ("PI", "Max") is its bare name.
TCallTemplate CallTemplate(const TFunction& Function);

// Text with Span replaced by the function's template, and the caret inside its bracket.
// A span reaching beyond the text is cut to it.
TCallTemplate InsertCallTemplate(std::u16string_view Text, TWordSpan Span,
                                 const TFunction& Function);

// The word that holds the first "//" through the end of the description, as in
// "(Base;Exponent) https://en.wikipedia.org/wiki/Exponentiation"; empty without "//".
std::u16string_view ReferenceLink(std::u16string_view Description);
