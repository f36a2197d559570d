// SPDX-License-Identifier: GPL-3.0-or-later
// Cells of option rows (texts as they are, checks as "0" and "1", numbers in decimal) and the
// rows' keys in the settings file.
#include "uParamDataModel.h"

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

TParamDataModel::TParamDataModel(std::span<const TOption> Options)
    : FOptions(Options.begin(), Options.end()) {}

QString TParamDataModel::GetColumnName(int32_t ColIndex) const {
    return FOptions[static_cast<size_t>(ColIndex)].Name;
}

QString TParamDataModel::GetCell(int32_t RowIndex, int32_t ColIndex) const {
    const TCell& Cells = FRows[static_cast<size_t>(RowIndex)];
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
    return {};
}

void TParamDataModel::SetCell(int32_t RowIndex, int32_t ColIndex, const QString& Data) {
    assert(ColIndex >= 0 && ColIndex < OptionCount());
    TCell& Cells = Row(RowIndex);
    if (Cells.size() < FOptions.size())
        Cells.resize(FOptions.size());
    const TOption& Option = FOptions[static_cast<size_t>(ColIndex)];
    QVariant& Value = Cells[static_cast<size_t>(ColIndex)];
    switch (Option.Typ) {
    case TOptionType::vsCheck:
        Value = Data.trimmed() == QStringLiteral("1");
        break;
    case TOptionType::vsInteger: {
        bool Valid = false;
        const int Number = Data.trimmed().toInt(&Valid);
        Value = Valid ? std::clamp(Number, Option.Minimum, std::max(Option.Minimum, Option.Maximum))
                      : Option.Default;
        break;
    }
    case TOptionType::vsColor: {
        bool Valid = false;
        const int Number = Data.trimmed().toInt(&Valid);
        Value = Valid ? Number : Option.Default;
        break;
    }
    case TOptionType::vsString:
    case TOptionType::vsStrings:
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

void TParamDataModel::SetRowCount(int32_t Count) {
    FRows.resize(static_cast<size_t>(std::max(Count, 0)));
}

void TParamDataModel::DeleteRow(int32_t RowIndex) {
    assert(RowIndex >= 0 && RowIndex < RowCount());
    FRows.erase(FRows.begin() + RowIndex);
}

void TParamDataModel::DeleteRows(std::vector<int32_t> Rows) {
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

void TParamDataModel::Serialize(TDIniFile& IniFile, std::u16string_view Section, bool Save) {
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
