// SPDX-License-Identifier: GPL-3.0-or-later
// The user's stored definitions in the desktop program: kept in the settings file's section
// "Definitions" (Count, Name<i>, Text<i>, Value<i>), read with the other settings, and
// written at once when they change, not at the next timed save.
#pragma once

#include "uDIniFile.h"
#include "uStoredDefinitions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TStoredDefinitionsFile {
public:
    // The sound entries, in order, and the table the calculations look names up in.
    const std::vector<TStoredDefinition>& Entries() const { return FEntries; }
    const std::shared_ptr<const TDefinitions>& Table() const { return FTable; }

    // Save false reads the section, each bad entry skipped with one line in the log; true
    // writes it.
    void Serialize(TDIniFile& IniFile, bool Save);
    // Replaces the entries and writes the file at once; false, with nothing changed, when
    // an entry would not be sound (a function would use itself through the others).
    bool Replace(std::vector<TStoredDefinition> Entries, TDIniFile* IniFile);
    // Every definition of a calculated text added, replacing stored ones of the same name;
    // the reason when refused ("The input holds no definition.").
    std::optional<std::u16string> Store(const std::vector<TDefinition>& Definitions,
                                        TDIniFile* IniFile);

private:
    std::vector<TStoredDefinition> FEntries;
    std::shared_ptr<const TDefinitions> FTable = std::make_shared<TDefinitions>();
};
