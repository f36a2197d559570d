// SPDX-License-Identifier: GPL-3.0-or-later
// Whole text files as the settings keep them: read in the charset that the byte-order mark
// names (without a mark as UTF-8 when the bytes are valid UTF-8, otherwise ANSI), written as
// UTF-8 with the mark through the file object's protected rewrite, and only when the bytes
// change. Files that are links to elsewhere, or that another user controls, are not written.
// The text is not parsed here.
#pragma once

#include "uFile.h"

#include <cstdint>
#include <string>
#include <string_view>

enum class TTextRead { Missing, Read, Unreadable, TooLarge };

// A file of more than MaxBytes bytes is not read at all.
TTextRead ReadTextFile(std::u16string_view FileName, int64_t MaxBytes, std::u16string& Text);
// With the file's reports and retry question going to Callbacks, as on a worker thread.
TTextRead ReadTextFile(std::u16string_view FileName, int64_t MaxBytes, std::u16string& Text,
                       const TFileCallbacks& Callbacks);

// True when the file holds Text afterwards, written now or already the same bytes before.
// Otherwise Problem says why ("... is a link to elsewhere"); the file is left as it was. A
// text that would make a file of more than MaxBytes bytes is not written.
bool WriteTextFile(std::u16string_view FileName, std::u16string_view Text, int64_t MaxBytes,
                   std::u16string& Problem);

// Why FileName must not be written through, or empty when it may be: a link, not a regular
// file, a file or folder of another user, a read-only file or folder, a missing folder.
std::u16string WriteRefusal(std::u16string_view FileName);
