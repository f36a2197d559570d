// SPDX-License-Identifier: GPL-3.0-or-later
#include "uStoredDefinitionsFile.h"

#include "uLog.h"
#include "uUnicode.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr std::u16string_view Section = u"Definitions";

// Gives the index as decimal digits, both for the log line and for the key names: entry 12 is read
// and written as Name12, Text12 and Value12.
std::u16string Decimal(std::size_t Value) {
    return Utf8ToUtf16(std::to_string(Value));
}

// The entries LoadDefinitions keeps, in their order.
std::vector<TStoredDefinition> SoundEntries(const std::vector<TStoredDefinition>& Entries,
                                            std::vector<std::size_t>& Skipped,
                                            std::shared_ptr<const TDefinitions>& Table, bool Log) {
    // LoadDefinitions calls back once for each entry it skips, passing its index and the reason.
    // The indices are collected here, and a log line is written only when Log is set. Table takes
    // whatever LoadDefinitions builds from the sound entries.
    Table = LoadDefinitions(Entries, [&](std::size_t Index, std::u16string_view Why) {
        Skipped.push_back(Index);
        if (Log)
            MainLogAdd(u"Stored definition " + Decimal(Index) + u" (" + Entries[Index].Name +
                           u") skipped: " + std::u16string(Why),
                       mlWarning);
    });
    // The skipped indices are left out, and the order is kept. For example, entries 0 to 3 with
    // entry 1 skipped give entries 0, 2 and 3.
    std::vector<TStoredDefinition> Sound;
    for (std::size_t Index = 0; Index < Entries.size(); ++Index)
        if (std::find(Skipped.begin(), Skipped.end(), Index) == Skipped.end())
            Sound.push_back(Entries[Index]);
    return Sound;
}

} // namespace

void TStoredDefinitionsFile::Serialize(TDIniFile& IniFile, bool Save) {
    if (Save) {
        // A file that never held definitions is left without the section.
        if (FEntries.empty() && !IniFile.SectionExists(Section))
            return;
        // The section is emptied before it is written, so keys from a longer earlier list are not
        // left behind. For example, Name5 goes away when only three entries remain.
        IniFile.EmptySection(Section);
        IniFile.WriteNum(Section, u"Count", static_cast<int64_t>(FEntries.size()));
        for (std::size_t I = 0; I < FEntries.size(); ++I) {
            TStoredDefinition Entry = FEntries[I];
            const std::u16string Number = Decimal(I);
            IniFile.RWMultilineString(Section, u"Name" + Number, Entry.Name, true);
            IniFile.RWMultilineString(Section, u"Text" + Number, Entry.Text, true);
            // Value<i> is written only for an entry that has a value.
            if (!Entry.Value.empty())
                IniFile.RWMultilineString(Section, u"Value" + Number, Entry.Value, true);
        }
        return;
    }
    // A 32-bit count, like every stored number: 4294967297 keeps its low bits and reads as 1.
    int32_t Stored = 0;
    IniFile.RWNum(Section, u"Count", Stored, false);
    // A negative stored count reads as 0, and a count above MaxStoredDefinitions is cut down to
    // it.
    const std::size_t Count =
        std::min(static_cast<std::size_t>(std::max(Stored, 0)), MaxStoredDefinitions);
    std::vector<TStoredDefinition> Entries(Count);
    // Without the section, no key is read and every entry keeps its default, empty fields.
    for (std::size_t I = 0; I < Count && IniFile.SectionExists(Section); ++I) {
        const std::u16string Number = Decimal(I);
        IniFile.RWMultilineString(Section, u"Name" + Number, Entries[I].Name, false);
        IniFile.RWMultilineString(Section, u"Text" + Number, Entries[I].Text, false);
        IniFile.RWMultilineString(Section, u"Value" + Number, Entries[I].Value, false);
    }
    std::vector<std::size_t> Skipped;
    // Skipped entries are dropped from FEntries. The next save therefore writes only the sound
    // ones, numbered again from 0.
    FEntries = SoundEntries(Entries, Skipped, FTable, true);
}

bool TStoredDefinitionsFile::Replace(std::vector<TStoredDefinition> Entries, TDIniFile* IniFile) {
    std::vector<std::size_t> Skipped;
    std::shared_ptr<const TDefinitions> Table;
    // The check is made on a scratch table and the list it returns is discarded. Only Skipped
    // decides, and FEntries and FTable stay as they were when any entry is skipped.
    SoundEntries(Entries, Skipped, Table, false);
    if (!Skipped.empty())
        return false;
    // The members are set before Serialize, because Serialize writes FEntries.
    FEntries = std::move(Entries);
    FTable = std::move(Table);
    if (IniFile != nullptr) {
        Serialize(*IniFile, true);
        IniFile->SaveToFile();
    }
    return true;
}

std::optional<std::u16string>
TStoredDefinitionsFile::Store(const std::vector<TDefinition>& Definitions, TDIniFile* IniFile) {
    if (Definitions.empty())
        return u"The input holds no definition.";
    // Store works on a copy, so a refusal leaves the stored entries untouched.
    std::vector<TStoredDefinition> Entries = FEntries;
    for (const TDefinition& Definition : Definitions) {
        // An entry with the same key is removed and the new one goes at the end, so a redefined
        // name moves last. When the input names the same definition twice, the later one wins.
        const std::u16string Key = DefinitionKey(Definition.Name);
        std::erase_if(Entries, [&](const TStoredDefinition& Entry) {
            return DefinitionKey(Entry.Name) == Key;
        });
        Entries.push_back(ToStored(Definition));
    }
    // Replace refuses whenever LoadDefinitions skips any entry, and this is the reason returned
    // for it.
    if (!Replace(std::move(Entries), IniFile))
        return u"The definitions would make a function use itself.";
    return std::nullopt;
}
