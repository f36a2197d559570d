// SPDX-License-Identifier: GPL-3.0-or-later
// Texts between the engine's UTF-16 strings and Qt's. Both hold UTF-16, so nothing is
// converted, only copied or viewed.
#pragma once

#include <QString>
#include <string_view>

inline QString ToQString(std::u16string_view Text) {
    return QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size()));
}

// Valid while Text lives unchanged.
inline std::u16string_view View(const QString& Text) {
    return {reinterpret_cast<const char16_t*>(Text.utf16()), static_cast<size_t>(Text.size())};
}
