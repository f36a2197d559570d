// SPDX-License-Identifier: GPL-3.0-or-later
// Cells of option rows: texts as they are, checks as "0" and "1", numbers in decimal.
#include "uParamDataModel.h"

#include <algorithm>
#include <cassert>

TParamDataModel::TParamDataModel(std::span<const TOption> Options)
    : FOptions(Options.begin(), Options.end()) {}

QString TParamDataModel::GetColumnName(int32_t ColIndex) const {
    // There is no range check, so ColIndex must lie between 0 and OptionCount() - 1.
    return FOptions[static_cast<size_t>(ColIndex)].Name;
}

QString TParamDataModel::GetCell(int32_t RowIndex, int32_t ColIndex) const {
    const TCell& Cells = FRows[static_cast<size_t>(RowIndex)];
    // A row can hold fewer cells than there are options, and the missing columns read as empty
    // text.
    if (static_cast<size_t>(ColIndex) >= Cells.size())
        return {};
    const QVariant& Value = Cells[static_cast<size_t>(ColIndex)];
    switch (FOptions[static_cast<size_t>(ColIndex)].Typ) {
    case TOptionType::vsCheck:
        return Value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case TOptionType::vsInteger:
    case TOptionType::vsColor:
        return QString::number(Value.toInt());
    case TOptionType::vsString:
    case TOptionType::vsStrings:
        return Value.toString();
    }
    // This line is reached only for a Typ outside the kinds listed above.
    return {};
}

void TParamDataModel::SetCell(int32_t RowIndex, int32_t ColIndex, const QString& Data) {
    assert(ColIndex >= 0 && ColIndex < OptionCount());
    TCell& Cells = Row(RowIndex);
    // The row is padded to one cell per option, so every column exists afterwards.
    if (Cells.size() < FOptions.size())
        Cells.resize(FOptions.size());
    const TOption& Option = FOptions[static_cast<size_t>(ColIndex)];
    QVariant& Value = Cells[static_cast<size_t>(ColIndex)];
    switch (Option.Typ) {
    case TOptionType::vsCheck:
        // Only an exact "1" after trimming counts as checked: " 1 " is true, while "true" or "2"
        // is false.
        Value = Data.trimmed() == QStringLiteral("1");
        break;
    case TOptionType::vsInteger: {
        bool Valid = false;
        const int Number = Data.trimmed().toInt(&Valid);
        // std::clamp needs an upper bound no lower than the lower one. With Minimum 5 and Maximum
        // 3, every valid number becomes 5. Text that is not a number gives Default, which is not
        // clamped.
        Value = Valid ? std::clamp(Number, Option.Minimum, std::max(Option.Minimum, Option.Maximum))
                      : Option.Default;
        break;
    }
    case TOptionType::vsColor: {
        bool Valid = false;
        const int Number = Data.trimmed().toInt(&Valid);
        // Colors are kept as parsed, without bounds.
        Value = Valid ? Number : Option.Default;
        break;
    }
    case TOptionType::vsString:
    case TOptionType::vsStrings:
        // Strings are stored untrimmed.
        Value = Data;
        break;
    }
}

void TParamDataModel::AddRow(const QString& Data) {
    AddRow(Data.split(u'\t'));
}

void TParamDataModel::AddRow(const QStringList& Cells) {
    SetRowCount(RowCount() + 1);
    const int32_t RowIndex = RowCount() - 1;
    for (int32_t Column = 0; Column < OptionCount(); ++Column)
        SetCell(RowIndex, Column, Column < Cells.size() ? Cells[Column] : QString());
}

void TParamDataModel::AddDefaultRow() {
    TCell Cells;
    for (const TOption& Option : FOptions)
        Cells.push_back(DefaultValue(Option));
    FRows.push_back(std::move(Cells));
}
