// SPDX-License-Identifier: GPL-3.0-or-later
// A table of texts as a table window shows it: rows of cells under named columns. Where the rows
// come from, and how they change, is the business of a subclass; showing them is the business of
// the table window.
#pragma once

#include <QString>
#include <cstdint>

class TDataModel {
public:
    virtual ~TDataModel() = default;

    virtual int32_t RowCount() const = 0;
    virtual int32_t ColumnCount() const = 0;
    virtual QString GetColumnName(int32_t ColIndex) const = 0;
    virtual QString GetCell(int32_t RowIndex, int32_t ColIndex) const = 0;
};
