// SPDX-License-Identifier: GPL-3.0-or-later
// A table of texts as a table window shows it: rows of cells under named columns. Where the rows
// come from, and how they change, is the business of whoever implements it (the option rows of
// the favorites and definitions, the calculation history); showing them is the table window's.
#pragma once

#include <QString>
#include <cstdint>

class TTextTable {
public:
    virtual ~TTextTable() = default;

    virtual int32_t RowCount() const = 0;
    virtual int32_t ColumnCount() const = 0;
    virtual QString GetColumnName(int32_t ColIndex) const = 0;
    virtual QString GetCell(int32_t RowIndex, int32_t ColIndex) const = 0;
};
