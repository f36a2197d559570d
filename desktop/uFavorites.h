// SPDX-License-Identifier: GPL-3.0-or-later
// The favorites: expressions kept under a name, one row each with the name, the expression
// and when it was stored; the main window keeps them. Showing and editing them is the
// table window's business; storing them, the main window's settings.
#pragma once

#include "uParamDataModel.h"

#include <array>

enum TFavoriteOption { foName, foText, foCreated };

// "Name", "Text" and "Created": the option names without their prefix.
extern const std::array<TOption, 3> FavoriteOptions;
