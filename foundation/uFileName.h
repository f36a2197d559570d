// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own folder and file names made absolute against it. Pure name handling:
// nothing is created, reported or logged here.
#pragma once

#include <string>
#include <string_view>

// The folder of the running program, or the current folder when that cannot be found;
// it ends with "/".
const std::u16string& ExeDir();
// A relative name is taken against ExeDir; "." and ".." are resolved in the text.
std::u16string AbsoluteFileName(std::u16string_view FileName);
