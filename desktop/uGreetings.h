// SPDX-License-Identifier: GPL-3.0-or-later
// The greeting table of the main window: a few words that, typed at the start of the input,
// are answered with a greeting in place of a result. It evaluates nothing.
#pragma once

#include <optional>
#include <string_view>

// The greeting of the first word of the table that the input begins with, compared without
// regard to letter case: "Hello there" is greeted, "hell" is not.
std::optional<std::u16string_view> GreetingFor(std::u16string_view Input);
