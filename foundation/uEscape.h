// SPDX-License-Identifier: GPL-3.0-or-later
// Backslash escapes that keep any text on one line, as the log, the settings file and the
// favorites store it, and the reverse. Both directions accept any text and never fail.
#pragma once

#include <string>
#include <string_view>

// Control codes and "\" become C-style escapes ("\t", "\001"). Other codes outside 32..127
// become "\ooo" below 256 and "\uXXXX" from 256, unless KeepNonAscii keeps them as they are.
std::u16string Escape(std::u16string_view Text, bool KeepNonAscii);
// Reads the escapes of Escape and of C ("\x41", "\'", "\?"); an unknown escape gives the
// character after the backslash, and a backslash at the very end is dropped.
std::u16string Unescape(std::u16string_view Text);
