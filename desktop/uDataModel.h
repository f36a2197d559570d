// SPDX-License-Identifier: GPL-3.0-or-later
// A table of rows kept in memory and read and written as text cells, with its storage in a
// section of the settings file. What a column holds and how its text becomes a value is the
// business of a subclass; showing the table is the business of the table window.
#pragma once

#include "uTextTable.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <string_view>
#include <vector>

class TDIniFile;

// One row: a value per column.
using TCell = std::vector<QVariant>;

// More rows than this come from a damaged file or a runaway paste; the rest is not taken.
inline constexpr int32_t MaxDataModelRows = 100000;

class TDataModel : public TTextTable {
public:
    virtual void SetCell(int32_t RowIndex, int32_t ColIndex, const QString& Data) = 0;

    int32_t RowCount() const override { return static_cast<int32_t>(FRows.size()); }
    // New rows have no values; the subclass fills them as it reads their cells.
    void SetRowCount(int32_t Count);
    TCell& Row(int32_t RowIndex) { return FRows[static_cast<size_t>(RowIndex)]; }
    void DeleteRow(int32_t RowIndex);
    // Removes these rows (in any order) in one pass over the table.
    void DeleteRows(std::vector<int32_t> Rows);

    // Section holds "Count" and a key per cell: the column's name and the row's number
    // ("Name0", "Text0", "Name1", ...), escaped so that every value fits on one line. A count
    // that no save writes (negative, too large) is not trusted: the rows present are read.
    void Serialize(TDIniFile& IniFile, std::u16string_view Section, bool Save);

protected:
    std::vector<TCell> FRows;
};
