// SPDX-License-Identifier: GPL-3.0-or-later
// The console program's view of the user's stored definitions: read from the desktop
// program's settings file for this user, only when the text names something that is not
// built in. The file is never written or created; a bad entry is skipped without a word.
#pragma once

#include "uDefinitions.h"
#include "uParserText.h"
#include "uStoredDefinitions.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The names in Text that are neither built-in functions nor NIL, in order.
std::vector<std::u16string> NamesNotBuiltIn(TParserText Text);

// The settings file the desktop program would use for this user: beside the program when
// one lies there, else in the user's settings folder. No folder is made.
std::u16string DesktopSettingsFileName();

// The entries of the section "Definitions" of a settings file's text (UTF-8, with or
// without a byte-order mark): Count, then Name<i>, Text<i> and Value<i>, escaped as the
// desktop writes them.
std::vector<TStoredDefinition> DefinitionsInSettings(std::string_view FileText);

// The stored definitions Text may use: none when it names only built-in functions or when
// the settings file is missing or unreadable.
std::shared_ptr<const TDefinitions> StoredDefinitionsFor(TParserText Text);
