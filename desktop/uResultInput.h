// SPDX-License-Identifier: GPL-3.0-or-later
// The text that "Result To Input" puts into the input: one that the calculator reads back as
// the value the result box shows, whatever form the box shows it in.
#pragma once

#include "uCalc.h"

#include <span>
#include <string>

// Each value as the input syntax writes it: with its prefix in bases 2, 8 and 16
// (#11111111, 0o377, $FF), as shown for durations, and in decimal with the digits of the
// chosen precision for the other bases, Roman numerals and words. Numbers have no grouping
// marks and a leading "-" when negative; a vector is written as the result box writes it.
std::u16string ResultInputText(std::span<const long double> Values, const TOutput& Output);
