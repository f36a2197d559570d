// SPDX-License-Identifier: GPL-3.0-or-later
// A table of rows kept in memory whose columns are described by option records, as the option
// dialog edits them: each row holds one value per option, and a cell's text follows the option's
// kind. The rows are stored in a section of the settings file.
#pragma once

#include "uDataModel.h"
#include "uOptionDialog.h"

#include <QStringList>
#include <QVariant>
#include <span>
#include <string_view>
#include <vector>

class TDIniFile;

// One row: a value per column.
using TCell = std::vector<QVariant>;

// More rows than this come from a damaged file or a runaway paste; the rest is not taken.
inline constexpr int32_t MaxDataModelRows = 100000;

class TParamDataModel : public TDataModel {
public:
    explicit TParamDataModel(std::span<const TOption> Options);

    std::span<const TOption> Options() const { return FOptions; }
    int32_t OptionCount() const { return static_cast<int32_t>(FOptions.size()); }

    int32_t RowCount() const override { return static_cast<int32_t>(FRows.size()); }
    int32_t ColumnCount() const override { return OptionCount(); }
    QString GetColumnName(int32_t ColIndex) const override;
    QString GetCell(int32_t RowIndex, int32_t ColIndex) const override;
    void SetCell(int32_t RowIndex, int32_t ColIndex, const QString& Data);

    // New rows have no values; SetCell fills them.
    void SetRowCount(int32_t Count);
    TCell& Row(int32_t RowIndex) { return FRows[static_cast<size_t>(RowIndex)]; }
    void DeleteRow(int32_t RowIndex);
    // Removes these rows (in any order) in one pass over the table.
    void DeleteRows(std::vector<int32_t> Rows);

    // Appends a row from Data's parts between tab characters, in column order: a missing
    // part gives an empty text, parts beyond the columns are dropped.
    void AddRow(const QString& Data);
    // Appends a row of these cell texts in column order, with the same rules.
    void AddRow(const QStringList& Cells);
    // Appends a row of the options' default values.
    void AddDefaultRow();

    // Section holds "Count" and a key per cell: the column's name and the row's number
    // ("Name0", "Text0", "Name1", ...), escaped so that every value fits on one line. A count
    // that no save writes (negative, too large) is not trusted: the rows present are read.
    void Serialize(TDIniFile& IniFile, std::u16string_view Section, bool Save);

private:
    std::vector<TOption> FOptions;
    std::vector<TCell> FRows;
};
