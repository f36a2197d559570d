// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a data model and their keys in the settings file.
#include "uDataModel.h"

#include "uDIniFile.h"
#include "uLog.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

namespace {

// Key numbers are plain decimals, whatever the display's digit grouping.
std::u16string Decimal(int64_t Value) {
    const std::string Digits = std::to_string(Value);
    return {Digits.begin(), Digits.end()};
}

} // namespace

void TDataModel::SetRowCount(int32_t Count) {
    FRows.resize(static_cast<size_t>(std::max(Count, 0)));
}

void TDataModel::DeleteRow(int32_t RowIndex) {
    assert(RowIndex >= 0 && RowIndex < RowCount());
    FRows.erase(FRows.begin() + RowIndex);
}

void TDataModel::DeleteRows(std::vector<int32_t> Rows) {
    std::sort(Rows.begin(), Rows.end());
    size_t Kept = 0;
    auto Next = Rows.begin();
    for (size_t Row = 0; Row < FRows.size(); ++Row) {
        if (Next != Rows.end() && *Next == static_cast<int32_t>(Row)) {
            while (Next != Rows.end() && *Next == static_cast<int32_t>(Row))
                ++Next;
            continue;
        }
        if (Kept != Row)
            FRows[Kept] = std::move(FRows[Row]);
        ++Kept;
    }
    FRows.resize(Kept);
}

void TDataModel::Serialize(TDIniFile& IniFile, std::u16string_view Section, bool Save) {
    const int32_t Columns = ColumnCount();
    std::vector<std::u16string> Names;
    for (int32_t Column = 0; Column < Columns; ++Column)
        Names.push_back(GetColumnName(Column).toStdU16String());
    if (Save) {
        IniFile.WriteNum(Section, u"Count", RowCount());
        for (int32_t Row = 0; Row < RowCount(); ++Row) {
            const std::u16string Number = Decimal(Row);
            for (int32_t Column = 0; Column < Columns; ++Column) {
                std::u16string Value = GetCell(Row, Column).toStdU16String();
                IniFile.RWMultilineString(Section, Names[static_cast<size_t>(Column)] + Number,
                                          Value, true);
            }
        }
        return;
    }
    // A 32-bit count, like every stored number: 4294967297 keeps its low bits and reads as 1.
    int32_t Stored = 0;
    IniFile.RWNum(Section, u"Count", Stored, false);
    int64_t Count = std::max(Stored, 0);
    if (Count > MaxDataModelRows) {
        MainLogAdd(u"Section " + std::u16string(Section) + u" holds " + Decimal(Count) +
                       u" rows; the first " + Decimal(MaxDataModelRows) + u" are read",
                   mlWarning);
        Count = MaxDataModelRows;
    }
    SetRowCount(static_cast<int32_t>(Count));
    if (!IniFile.SectionExists(Section))
        return;
    for (int32_t Row = 0; Row < RowCount(); ++Row) {
        const std::u16string Number = Decimal(Row);
        for (int32_t Column = 0; Column < Columns; ++Column) {
            std::u16string Value;
            IniFile.RWMultilineString(Section, Names[static_cast<size_t>(Column)] + Number, Value,
                                      false);
            SetCell(Row, Column, QString::fromStdU16String(Value));
        }
    }
}
