// SPDX-License-Identifier: GPL-3.0-or-later
// Cells are made from the entry on every request; with 73 rows and the user's few there is
// nothing worth caching. A description with a reference link is shown as a link.
#include "uFunctionsModel.h"

#include "uCompletion.h"
#include "uDictionary.h"
#include "uOutputFormat.h"
#include "uQtText.h"

#include <QColor>
#include <QFont>
#include <algorithm>
#include <array>
#include <utility>

// The whole row set can change, so the view gets a full reset. FUnsorted keeps the keys in the
// order they were set, so ApplyOrder can refilter from it and sort column -1 can return to it.
void TFunctionsModel::SetKeyIndexes(TArrayOfKey Value) {
    beginResetModel();
    FUnsorted = std::move(Value);
    ApplyOrder();
    endResetModel();
}

void TFunctionsModel::SetStoredFunctions(std::shared_ptr<const TStoredFunctions> Value) {
    // A null set is replaced by an empty one, so FStored is never null where Entry and ApplyOrder
    // dereference it. FFilter, FSortColumn and FSortOrder are untouched, so the new list keeps the
    // current filter and sorting.
    FStored = Value != nullptr ? std::move(Value) : std::make_shared<TStoredFunctions>();
    SetKeyIndexes(FStored->AllKeys());
}

void TFunctionsModel::SetFilter(const QString& Text) {
    // A repeated text returns before the reset, so the view keeps its current row and selection.
    if (Text == FFilter)
        return;
    beginResetModel();
    FFilter = Text;
    ApplyOrder();
    endResetModel();
}

const TFunction* TFunctionsModel::Entry(int Row) const {
    // Rows are checked against the shown keys only; FStored->Entry may still return null for a
    // slot without an entry.
    if (Row < 0 || Row >= rowCount())
        return nullptr;
    return FStored->Entry(FKeyIndexes[static_cast<size_t>(Row)]);
}

int TFunctionsModel::rowCount(const QModelIndex& Parent) const {
    // A valid parent means a child of a cell, and a flat table has none.
    return Parent.isValid() ? 0 : static_cast<int>(FKeyIndexes.size());
}

int TFunctionsModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : ColumnCount;
}

// The same text serves for display and for sorting, so the order always follows what is shown. The
// arguments column therefore sorts by its text, "any" included, not by its value.
QString TFunctionsModel::CellText(uint32_t Key, const TFunction& Function, int Column) const {
    switch (Column) {
    case colGroup:
        // The built-in groups are names of the registry; the stored one is the window's text.
        return TStoredFunctions::IsStoredKey(Key) ? TranslateText(ToQString(Function.Group))
                                                  : ToQString(Function.Group);
    case colName:
        return ToQString(Function.Name);
    case colArguments:
        return Function.ArgCount == -1
                   ? TranslateText(QStringLiteral("any"))
                   : QString::fromStdU16String(IntegerToText(Function.ArgCount, 0, ofDisplay));
    case colDescription:
        return ToQString(Function.Description);
    default:
        return {};
    }
}

QVariant TFunctionsModel::data(const QModelIndex& Index, int Role) const {
    const TFunction* Function = Entry(Index.row());
    // Nothing is returned for a column outside the table or a row without an entry, in every role.
    if (Function == nullptr || Index.column() < 0 || Index.column() >= ColumnCount)
        return {};
    // Entry returns only the function, so the key for CellText is read again from the same row.
    const uint32_t Key = FKeyIndexes[static_cast<size_t>(Index.row())];
    // Only a description that has a reference link is drawn as a link (blue and underlined); every
    // other cell keeps the view's own colour and font.
    const bool Link =
        Index.column() == colDescription && !ReferenceLink(Function->Description).empty();
    switch (Role) {
    case Qt::DisplayRole:
    // The tooltip carries the same text as the cell, so a description cut off by the column width
    // can still be read whole.
    case Qt::ToolTipRole:
        return CellText(Key, *Function, Index.column());
    case Qt::ForegroundRole:
        return Link ? QVariant(QColor(Qt::blue)) : QVariant();
    case Qt::FontRole:
        if (Link) {
            QFont Underlined;
            Underlined.setUnderline(true);
            return Underlined;
        }
        return {};
    default:
        return {};
    }
}

QVariant TFunctionsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    // Only the horizontal display captions come from FCaptions; vertical headers and other roles
    // fall back to the base class.
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 &&
        Section < ColumnCount)
        return FCaptions[static_cast<size_t>(Section)];
    return QAbstractTableModel::headerData(Section, Orientation, Role);
}

bool TFunctionsModel::setHeaderData(int Section, Qt::Orientation Orientation, const QVariant& Value,
                                    int Role) {
    // Display and edit roles are both taken, since a caption has only the one text. Only the
    // changed section is announced, so views repaint just that title.
    if (Orientation != Qt::Horizontal || (Role != Qt::DisplayRole && Role != Qt::EditRole) ||
        Section < 0 || Section >= ColumnCount)
        return false;
    FCaptions[static_cast<size_t>(Section)] = Value.toString();
    emit headerDataChanged(Orientation, Section, Section);
    return true;
}

void TFunctionsModel::sort(int Column, Qt::SortOrder Order) {
    // The layout signal must come before the persistent indexes are read and the order changes.
    // For each persistent index, the key of its row is kept, so selection and current row follow
    // their function to its new row.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList Before = persistentIndexList();
    std::vector<uint32_t> Slots;
    for (const QModelIndex& Index : Before)
        Slots.push_back(FKeyIndexes[static_cast<size_t>(Index.row())]);
    FSortColumn = Column;
    FSortOrder = Order;
    ApplyOrder();
    QModelIndexList After;
    for (size_t I = 0; I < Slots.size(); ++I) {
        // ApplyOrder rebuilds from FUnsorted with the same filter, so the same keys are shown and
        // each remembered key is found again.
        const auto Row = std::find(FKeyIndexes.begin(), FKeyIndexes.end(), Slots[I]);
        After.append(index(static_cast<int>(Row - FKeyIndexes.begin()), Before[I].column()));
    }
    changePersistentIndexList(Before, After);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool TFunctionsModel::Matches(const TFunction& Function) const {
    // Both tests ignore letter case; for example, filter "SIN" matches a function named "sin". An
    // empty filter never reaches this point, because ApplyOrder keeps every key in that case.
    return ToQString(Function.Name).contains(FFilter, Qt::CaseInsensitive) ||
           ToQString(Function.Description).contains(FFilter, Qt::CaseInsensitive);
}

// The filter keeps the entries that match (every key, an empty slot too, when there is no
// filter); then a stable sort by the cells' texts without regard to letter case, equal cells
// keeping the order of their keys. Keys without an entry go last.
void TFunctionsModel::ApplyOrder() {
    FKeyIndexes.clear();
    for (const uint32_t Key : FUnsorted) {
        const TFunction* Function = FStored->Entry(Key);
        // With a filter set, a key without an entry is dropped, since there is nothing to match
        // against.
        if (FFilter.isEmpty() || (Function != nullptr && Matches(*Function)))
            FKeyIndexes.push_back(Key);
    }
    // Column -1, or any column out of range, leaves the keys in the order they were set.
    if (FSortColumn < 0 || FSortColumn >= ColumnCount)
        return;
    // Each row's sort text is built once, into Rows, rather than on every comparison.
    const auto Key = [this](uint32_t Slot) {
        const TFunction* Function = FStored->Entry(Slot);
        return Function != nullptr ? CellText(Slot, *Function, FSortColumn) : QString();
    };
    std::vector<std::pair<QString, uint32_t>> Rows;
    Rows.reserve(FKeyIndexes.size());
    for (const uint32_t Slot : FKeyIndexes)
        Rows.emplace_back(Key(Slot), Slot);
    std::stable_sort(Rows.begin(), Rows.end(), [this](const auto& A, const auto& B) {
        // Empty texts go last in both directions. Ascending, "b", "", "A" become "A", "b", "";
        // descending they become "b", "A", "".
        if (A.first.isEmpty() != B.first.isEmpty())
            return B.first.isEmpty();
        const int Order = A.first.compare(B.first, Qt::CaseInsensitive);
        return FSortOrder == Qt::AscendingOrder ? Order < 0 : Order > 0;
    });
    // Only the keys are written back; the texts were needed just for the sort.
    for (size_t I = 0; I < Rows.size(); ++I)
        FKeyIndexes[I] = Rows[I].second;
}
