// SPDX-License-Identifier: GPL-3.0-or-later
// A data model whose columns are described by option records, as the option dialog edits
// them: each row holds one value per option, and a cell's text follows the option's kind.
#pragma once

#include "uDataModel.h"
#include "uOptionDialog.h"

#include <QStringList>
#include <span>
#include <vector>

class TParamDataModel : public TDataModel {
public:
    explicit TParamDataModel(std::span<const TOption> Options);

    std::span<const TOption> Options() const { return FOptions; }
    int32_t OptionCount() const { return static_cast<int32_t>(FOptions.size()); }

    int32_t ColumnCount() const override { return OptionCount(); }
    QString GetColumnName(int32_t ColIndex) const override;
    QString GetCell(int32_t RowIndex, int32_t ColIndex) const override;
    void SetCell(int32_t RowIndex, int32_t ColIndex, const QString& Data) override;

    // Appends a row from Data's parts between tab characters, in column order: a missing
    // part gives an empty text, parts beyond the columns are dropped.
    void AddRow(const QString& Data);
    // Appends a row of these cell texts in column order, with the same rules.
    void AddRow(const QStringList& Cells);
    // Appends a row of the options' default values.
    void AddDefaultRow();

private:
    std::vector<TOption> FOptions;
};
