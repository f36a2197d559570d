// SPDX-License-Identifier: GPL-3.0-or-later
// A grid's layout in the settings file: each column's width and position, the sort column and
// direction ("Width0", "Position0", ..., "SortColumn", "SortOrder"). Values from a damaged file
// are left out; what the section is called is the window's business.
#pragma once

#include <string_view>

class QHeaderView;
class TDIniFile;

void RWGridLayout(TDIniFile& Ini, std::u16string_view Section, QHeaderView& Header, bool Save);
