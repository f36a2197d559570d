// SPDX-License-Identifier: GPL-3.0-or-later
// The update check: whether the product's web site publishes a newer release than this
// program, and the offer to open its download in the web browser. It keeps nothing between
// checks; when to check (at start, from the Help menu) is the common menu's business.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Compared field by field in order of significance.
struct TVersion {
    uint16_t Major = 0;
    uint16_t Minor = 0;
    uint16_t Release = 0;
    uint16_t Build = 0;
    auto operator<=>(const TVersion&) const = default;
};

// "1.2.3.4+abc" gives 1.2.3.4; "N/A" and "" give 0.0.0.0. Each field keeps the low 16 bits
// of its number ("65537" is 1); the first field that is not a number ends the reading, so
// "2.x.5.5" gives 2.0.0.0. Never raises.
TVersion ParseVersion(std::u16string_view Text);
// 1 when A is newer than B, -1 when older, 0 when equal.
int CompareVersion(std::u16string_view A, std::u16string_view B);

// Whether a reply of the web site reads as a version: one to four fields of decimal digits
// (each at most 2147483647) joined by ".", perhaps followed by "+" and letters, digits, "."
// or "-" ("1.2.3.4+build.5"), blanks and line breaks around it; at most 64 characters. An
// empty reply, "N/A", control characters or any other characters do not.
bool IsVersionText(std::u16string_view Text);

// A version text from the web as the messages show it: its first 64 printable characters,
// all on one line, since the file may hold anything.
std::u16string ShownVersion(std::u16string_view Text);

// Compares the version at WebAddress (ending with "/", the product's web address when not
// given) with this program's and tells the user: a question when the web's is newer, a warning
// when it is older, and, when Interactive, an information when they are equal. A check that
// fails (the fetch, or a reply that is no version) is warned about when Interactive, and
// only logged otherwise: the check at start must not stop the user with a box. The fetch runs on a
// worker, so that no window waits for the network; the comparison and what the user sees follow on
// the main thread, then Done, also when the check failed, but not when the program ends first. A
// check asked for while another runs follows it. Main thread only.
void StartCheckForUpdate(bool Interactive, std::function<void()> Done);
void StartCheckForUpdate(bool Interactive, std::function<void()> Done, std::u16string WebAddress);
