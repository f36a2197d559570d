// SPDX-License-Identifier: GPL-3.0-or-later
// The columns of the favorites.
#include "uFavorites.h"

// The order matches TFavoriteOption: foName, foText and foCreated index these entries; only Text
// has the vsStrings type.
const std::array<TOption, 3> FavoriteOptions = {
    TOption{QStringLiteral("Name"), TOptionType::vsString, 0, 0, 0, QStringLiteral("NoName")},
    TOption{QStringLiteral("Text"), TOptionType::vsStrings, 0, 0, 0, QStringLiteral("NoText")},
    TOption{QStringLiteral("Created"), TOptionType::vsString, 0, 0, 0, QString()},
};
