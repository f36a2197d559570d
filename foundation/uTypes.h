// SPDX-License-Identifier: GPL-3.0-or-later
// Severity levels shared by parser messages, the log and error reporting.
#pragma once

#include <string_view>

enum TMessageLevel {
    mlConfirmation,
    mlDebug,
    mlInformation,
    mlWarning,
    mlError,
    mlFatalError,
    mlNone
};

// "Fatal Error" for mlFatalError: the value name without its prefix, words split.
std::u16string_view MessageLevelName(TMessageLevel Level);
