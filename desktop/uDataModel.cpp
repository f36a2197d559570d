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

// Whether the section holds a key of row Row.
bool RowPresent(TDIniFile& IniFile, std::u16string_view Section,
                const std::vector<std::u16string>& Names, int64_t Row) {
    const std::u16string Number = Decimal(Row);
    return std::any_of(Names.begin(), Names.end(), [&](const std::u16string& Name) {
        return IniFile.ValueExists(Section, Name + Number);
    });
}

// "Count" as written, up to the limit. A count that no save writes (negative, beyond the limit,
// beyond 32 bits, no number) is damage: the rows present from row 0 on are read instead, so
// that no favorite in the file is dropped and no empty row is made up.
int32_t StoredRowCount(TDIniFile& IniFile, std::u16string_view Section,
                       const std::vector<std::u16string>& Names) {
    const std::u16string Text = IniFile.ReadString(Section, u"Count", u"");
    const bool Digits = !Text.empty() && Text.size() <= 9 &&
                        std::all_of(Text.begin(), Text.end(),
                                    [](char16_t Char) { return Char >= u'0' && Char <= u'9'; });
    const int64_t Count = Digits ? std::stoll(std::string(Text.begin(), Text.end())) : -1;
    if (Count >= 0 && Count <= MaxDataModelRows)
        return static_cast<int32_t>(Count);
    int32_t Present = 0;
    while (Present < MaxDataModelRows && RowPresent(IniFile, Section, Names, Present))
        ++Present;
    MainLogAdd(u"Section " + std::u16string(Section) + u" gives the count \"" + Text + u"\"; " +
                   Decimal(Present) + u" rows are read",
               mlWarning);
    return Present;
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
    if (!IniFile.SectionExists(Section)) {
        SetRowCount(0);
        return;
    }
    SetRowCount(StoredRowCount(IniFile, Section, Names));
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
