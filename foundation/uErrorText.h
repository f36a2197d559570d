// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's text for an error code, as every report of a failed operation shows it.
// It reports nothing by itself.
#pragma once

#include <string>

// "Error Code 2 - No such file or directory".
std::u16string ErrorCodeToText(int Code);
