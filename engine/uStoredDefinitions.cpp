// SPDX-License-Identifier: GPL-3.0-or-later
#include "uStoredDefinitions.h"

#include "uDParser.h"
#include "uNamespace.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <unordered_map>
#include <unordered_set>

namespace {

// The first character must be a letter by StdCharTable, and the rest letters or numbers. For
// example, "a1" passes but "1a" and the empty name fail.
bool IsIdentifier(std::u16string_view Name) {
    if (Name.empty() || CharType(Name[0], StdCharTable) != ctLetter)
        return false;
    for (const char16_t C : Name) {
        const TCharType Type = CharType(C, StdCharTable);
        if (Type != ctLetter && Type != ctNumber)
            return false;
    }
    return true;
}

} // namespace

std::shared_ptr<const TDefinitions>
LoadDefinitions(const std::vector<TStoredDefinition>& Entries,
                const std::function<void(std::size_t Index, std::u16string_view Why)>& Skipped,
                const std::vector<std::u16string>* Wanted) {
    // Origins maps a name's key to the entry that last defined it soundly, so a definition removed
    // later can be reported at that entry.
    auto Definitions = std::make_shared<TDefinitions>();
    std::unordered_map<std::u16string, std::size_t> Origins;
    const auto Skip = [&](std::size_t Index, std::u16string_view Why) {
        if (Skipped)
            Skipped(Index, Why);
    };
    // True when the entry was sound and is now the definition of its name.
    const auto Read = [&](std::size_t Index) {
        const TStoredDefinition& Entry = Entries[Index];
        if (!IsIdentifier(Entry.Name) || Entry.Name.size() > MaxStoredTextLength) {
            Skip(Index, u"the name is not a name");
            return false;
        }
        if (Entry.Text.size() > MaxStoredTextLength) {
            Skip(Index, u"the text is too long");
            return false;
        }
        std::optional<TDefinition> Definition;
        {
            // The parser sees the definitions read so far. It uses fixed "." and "," separators,
            // so stored texts read the same whatever the user's settings.
            TDParser Parser(Entry.Text);
            Parser.FindFunction = FindFunction;
            Parser.StoredDefinitions = Definitions.get();
            Parser.DecimalSep = u".";
            Parser.ThousandSep = u",";
            Parser.ReadInput();
            Definition = Parser.ReadStoredDefinition();
        }
        // The text must define the entry's own name, compared by DefinitionKey. For example, text
        // defining b stored under a is skipped.
        if (!Definition || DefinitionKey(Definition->Name) != DefinitionKey(Entry.Name)) {
            Skip(Index, u"the text is not a sound definition of the name");
            return false;
        }
        if (!Definition->IsFunction) {
            // Only a definition that is not a function takes the stored value. An empty value text
            // means no value rather than an error.
            const std::optional<std::optional<long double>> Value = ReadStoredValue(Entry.Value);
            if (!Value) {
                Skip(Index, u"the value is not a number");
                return false;
            }
            Definition->Value = *Value;
        }
        Definitions->Set(std::move(*Definition));
        Origins[DefinitionKey(Entry.Name)] = Index;
        return true;
    };
    if (Wanted == nullptr) {
        // Every entry is read in stored order, so Origins ends with each name's last sound entry.
        for (std::size_t Index = 0; Index < Entries.size(); ++Index)
            Read(Index);
    } else {
        // Only the wanted names and what their functions use, each from its last sound entry:
        // a text that names one of a thousand reads one.
        std::unordered_map<std::u16string, std::vector<std::size_t>> ByName;
        for (std::size_t Index = 0; Index < Entries.size(); ++Index)
            ByName[DefinitionKey(Entries[Index].Name)].push_back(Index);
        std::vector<std::u16string> Open;
        for (const std::u16string& Name : *Wanted)
            Open.push_back(DefinitionKey(Name));
        // Seen makes each name be read at most once, so names whose functions use each other do
        // not loop. A wanted name with no entry is passed over without a report.
        std::unordered_set<std::u16string> Seen;
        while (!Open.empty()) {
            const std::u16string Name = std::move(Open.back());
            Open.pop_back();
            const auto Found = ByName.find(Name);
            if (!Seen.insert(Name).second || Found == ByName.end())
                continue;
            // Entries of the name are tried from the last back, and the first sound one is kept.
            // The names its definition uses are then queued.
            for (auto Index = Found->second.rbegin(); Index != Found->second.rend(); ++Index) {
                if (Read(*Index)) {
                    for (const std::u16string& Used : Definitions->Find(Name)->Uses)
                        Open.push_back(DefinitionKey(Used));
                    break;
                }
            }
        }
    }
    // Every definition caught in a cycle is reported at the entry it came from, then removed.
    for (const TDefinition* Cyclic : DefinitionsInCycles(*Definitions)) {
        Skip(Origins[DefinitionKey(Cyclic->Name)], u"its function uses itself");
        Definitions->Remove(Cyclic->Name);
    }
    return Definitions;
}

std::u16string StoredValueText(const std::optional<long double>& Value) {
    if (!Value)
        return {};
    char Digits[64];
    const std::to_chars_result End = std::to_chars(std::begin(Digits), std::end(Digits), *Value);
    return std::u16string(Digits, End.ptr);
}

// The outer optional is empty for text that is not a number; the inner one is empty for no value.
// Any character beyond ASCII rejects the text before it is narrowed.
std::optional<std::optional<long double>> ReadStoredValue(std::u16string_view Text) {
    if (Text.empty())
        return std::optional<long double>();
    std::string Digits;
    for (const char16_t C : Text) {
        if (C > 127)
            return std::nullopt;
        Digits.push_back(static_cast<char>(C));
    }
    // Subnormal values too: from_chars refuses them as out of range. The plain C locale
    // reads "." whatever the program's own locale is.
    static const locale_t Plain = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    // strtold_l would skip leading spaces and tabs, so such text is refused here instead.
    if (Digits.empty() || Digits[0] == ' ' || Digits[0] == '\t' || Plain == nullptr)
        return std::nullopt;
    char* End = nullptr;
    const long double Value = strtold_l(Digits.c_str(), &End, Plain);
    // Anything left unread, as in "1.5x", makes the whole text invalid.
    if (End != Digits.c_str() + Digits.size())
        return std::nullopt;
    return std::optional<long double>(Value);
}

TStoredDefinition ToStored(const TDefinition& Definition) {
    // A function keeps only its text; a value is written in the form ReadStoredValue reads back.
    return {Definition.Name, Definition.Text,
            Definition.IsFunction ? std::u16string() : StoredValueText(Definition.Value)};
}
