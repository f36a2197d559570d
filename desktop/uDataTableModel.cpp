// SPDX-License-Identifier: GPL-3.0-or-later
// Cells, headers and change notices of the data model's view adapter.
#include "uDataTableModel.h"

#include "uDictionary.h"

#include <cassert>

// FRowCount starts at the data's count and then changes only inside the begin and end notices
// below, so the views' count always matches what they were told.
TDataTableModel::TDataTableModel(TTextTable& Data, QObject* Parent)
    : QAbstractTableModel(Parent), FData(Data), FRowCount(Data.RowCount()) {}

void TDataTableModel::Reset() {
    beginResetModel();
    FRowCount = FData.RowCount();
    endResetModel();
}

void TDataTableModel::RowsAppended(int32_t From) {
    // Anything other than a plain append onto the count the views know (From not equal to
    // FRowCount, or the data now shorter than From) falls back to a full reset.
    if (From != FRowCount || FData.RowCount() < From) {
        Reset();
        return;
    }
    if (FData.RowCount() == From)
        return;
    // Example: the views know 3 rows, the data has 5, From is 3: rows 3 to 4 are announced.
    beginInsertRows({}, From, FData.RowCount() - 1);
    FRowCount = FData.RowCount();
    endInsertRows();
}

void TDataTableModel::CellsChanged(int32_t Row) {
    // A row the views do not know yet needs no change notice.
    if (Row < FRowCount)
        emit dataChanged(index(Row, 0), index(Row, columnCount() - 1));
}

void TDataTableModel::InsertRows(int32_t First, int32_t Count,
                                 const std::function<void()>& Change) {
    assert(First >= 0 && First <= FRowCount && Count > 0);
    // The views are told before Change runs, then FRowCount takes whatever count the data has
    // afterwards.
    beginInsertRows({}, First, First + Count - 1);
    Change();
    FRowCount = FData.RowCount();
    endInsertRows();
}

void TDataTableModel::RemoveRows(int32_t First, int32_t Count,
                                 const std::function<void()>& Change) {
    assert(First >= 0 && Count > 0 && First + Count <= FRowCount);
    beginRemoveRows({}, First, First + Count - 1);
    Change();
    FRowCount = FData.RowCount();
    endRemoveRows();
}

int TDataTableModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : FRowCount;
}

int TDataTableModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : FData.ColumnCount();
}

QVariant TDataTableModel::data(const QModelIndex& Index, int Role) const {
    // Checked against the data's own count, not FRowCount, so a view asking between a change and
    // its notice gets nothing for a row that is gone; the tool tip and edit roles keep the line
    // breaks.
    if (!Index.isValid() || Index.row() >= FData.RowCount() ||
        (Role != Qt::DisplayRole && Role != Qt::EditRole && Role != Qt::ToolTipRole))
        return {};
    QString Text = FData.GetCell(Index.row(), Index.column());
    // A grid row has room for one line: "1+↵2" shows both lines of a two-line text.
    if (Role == Qt::DisplayRole && (Text.contains(u'\n') || Text.contains(u'\r')))
        Text.replace(QStringLiteral("\r\n"), QStringLiteral("\u21b5"))
            .replace(u'\r', QChar(0x21b5))
            .replace(u'\n', QChar(0x21b5));
    return Text;
}

QVariant TDataTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 ||
        Section >= FData.ColumnCount())
        return {};
    // A column's name may mean something else elsewhere: the favorites' "Text" is not the Result
    // menu's "Text" (in words), the history's "Time" no duration.
    const QString Name = FData.GetColumnName(Section);
    // Looked up under "@Column" and the name, so each header has a translation apart from the same
    // plain word elsewhere.
    return TranslateKeyed(QStringLiteral("@Column") + Name, Name);
}
