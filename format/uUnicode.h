// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between the UTF-8 of the outside world and the UTF-16 text of the engine,
// the one decoder of every layer. Malformed input never fails: each invalid sequence
// becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

inline constexpr char16_t ReplacementCharacter = u'\uFFFD';

std::u16string Utf8ToUtf16(std::string_view Text);
// The same into Out, whose storage is reused: the way to decode line after line.
void Utf8ToUtf16(std::string_view Text, std::u16string& Out);
// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view Text);
