// SPDX-License-Identifier: GPL-3.0-or-later
// The completion scans the registry's slots directly, so its order is the slot order that
// the function list shows, and compares names as the registry does: only a to z fold.
#include "uCompletion.h"

#include "uCharTable.h"

#include <algorithm>
#include <utility>

namespace {

// Only a to z are folded to upper case; every other character, accented letters included, must
// match exactly, so "é" never matches "É".
char16_t UpperCase(char16_t C) {
    return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - u'a' + u'A') : C;
}

bool BeginsWith(std::u16string_view Name, std::u16string_view Prefix) {
    return Name.size() >= Prefix.size() &&
           std::equal(Prefix.begin(), Prefix.end(), Name.begin(),
                      [](char16_t P, char16_t N) { return UpperCase(P) == UpperCase(N); });
}

// Blank, tab, CR, LF, vertical tab and NUL end the word of a link.
constexpr std::u16string_view LinkDelimiters(u" \t\r\n\v\0", 6);

// The class comes from StdCharTable, so a character that the table classes as a letter, last
// letter or number is part of a word.
bool IsWordCharacter(char16_t C) {
    const TCharType Type = CharType(C, StdCharTable);
    return Type == ctLetter || Type == ctLastLetter || Type == ctNumber;
}

} // namespace

TWordSpan WordBeforeCaret(std::u16string_view Text, int32_t Caret) {
    // The caret is clamped into the text first: on "ab" a caret of 99 becomes 2 and gives {0, 2},
    // and a negative caret gives {0, 0}.
    int32_t Index = std::clamp(Caret, 0, static_cast<int32_t>(Text.size()));
    const int32_t End = Index;
    while (Index > 0 && IsWordCharacter(Text[static_cast<size_t>(Index - 1)]))
        --Index;
    return {Index, End - Index};
}

TArrayOfKey MatchingKeyIndexes(std::u16string_view Word, const TStoredFunctions& Stored) {
    const THashTable& Table = FunctionTable();
    TArrayOfKey Matching;
    // Every slot up to Capacity is visited, empty ones included, so matches come in slot order;
    // entries with an empty name are skipped.
    for (int32_t Slot = 0; Slot < Table.Capacity(); ++Slot) {
        const auto* Entry = static_cast<const TFunction*>(Table.Get(Slot));
        if (Entry != nullptr && !Entry->Name.empty() && BeginsWith(Entry->Name, Word))
            Matching.push_back(static_cast<uint32_t>(Slot));
    }
    for (const uint32_t Key : Stored.StoredKeys())
        if (BeginsWith(Stored.Entry(Key)->Name, Word))
            Matching.push_back(Key);
    // When nothing matched, the fallback is Stored.AllKeys(), not a list of the registry slots.
    return Matching.empty() ? Stored.AllKeys() : Matching;
}

TCallTemplate CallTemplate(const TFunction& Function) {
    TCallTemplate Template{std::u16string(Function.Name), 0};
    if (Function.ArgCount > 0)
        Template.Text += u'(';
    // The caret is taken after "(" and before the separators: with three arguments "IfElse(" puts
    // it at 7, then ";;)" follows. With an ArgCount of zero or below no bracket is added and the
    // caret sits after the name.
    Template.Caret = static_cast<int32_t>(Template.Text.size());
    if (Function.ArgCount > 0)
        Template.Text += std::u16string(static_cast<size_t>(Function.ArgCount - 1), u';') + u')';
    return Template;
}

TCallTemplate InsertCallTemplate(std::u16string_view Text, TWordSpan Span,
                                 const TFunction& Function) {
    const auto Size = static_cast<int32_t>(Text.size());
    // Index is clamped into the text and Length to what remains after it, so both substr calls
    // stay in range: on "1+si", span {2, 5} becomes {2, 2}, and Sin gives "1+Sin()" with caret 2 +
    // 4 = 6.
    const int32_t Index = std::clamp(Span.Index, 0, Size);
    const int32_t Length = std::clamp(Span.Length, 0, Size - Index);
    const TCallTemplate Template = CallTemplate(Function);
    std::u16string Result(Text.substr(0, static_cast<size_t>(Index)));
    Result += Template.Text;
    Result += Text.substr(static_cast<size_t>(Index + Length));
    return {std::move(Result), Index + Template.Caret};
}

std::u16string_view ReferenceLink(std::u16string_view Description) {
    const size_t Slashes = Description.find(u"//");
    if (Slashes == std::u16string_view::npos)
        return {};
    // The link starts just after the last delimiter before "//", or at the start when none
    // precedes it: "x y//z" gives "y//z". Everything after the "//" is kept, blanks included.
    const size_t Blank = Description.substr(0, Slashes).find_last_of(LinkDelimiters);
    return Description.substr(Blank == std::u16string_view::npos ? 0 : Blank + 1);
}
