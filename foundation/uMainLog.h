// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's main log: where it lives, taking over the log of an older version,
// and the command-line parameter that sets its level. The program calls these at start
// and at its end; the log itself is uLog.
#pragma once

#include <string>

// Opens the main log under MainLogFileName, creating its folder and taking over or
// converting an older log next to the program. Called after SetFileCallbacks, so that the
// log's file asks the program's retry question.
void InitMainLog();
void FreeMainLog();
// Moves the log of an older version at OldName to NewName, converting the format of versions
// before the header line; nothing when OldName is missing or empty.
void TakeOverOldLog(const std::u16string& OldName, const std::u16string& NewName);
// The parameter "Log", which sets the level of the main log: "/Log=Debug".
void RegisterLogParameter();
