// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the function list: registry slots and the user's stored definitions shown as
// group, name, number of arguments and description. The model only reads them; which keys it
// lists is set from outside, a filter narrows them, and sorting reorders those shown.
#pragma once

#include "uHashTable.h"
#include "uNamespace.h"
#include "uStoredFunctions.h"

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <memory>

class TFunctionsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colGroup, colName, colArguments, colDescription, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The keys of the rows, in the order shown; setting them applies the current filter and
    // sorting.
    const TArrayOfKey& KeyIndexes() const { return FKeyIndexes; }
    void SetKeyIndexes(TArrayOfKey Value);
    // The stored definitions that keys beyond the registry's slots stand for; setting them
    // lists every entry again, filtered and sorted as before.
    const TStoredFunctions& StoredFunctions() const { return *FStored; }
    void SetStoredFunctions(std::shared_ptr<const TStoredFunctions> Value);
    // Only the entries whose name or description contains Text in any letter case are shown;
    // an empty text shows them all.
    const QString& Filter() const { return FFilter; }
    void SetFilter(const QString& Text);
    // The entry of a row; nothing for a row outside the list or a slot without an entry.
    const TFunction* Entry(int Row) const;

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation,
                        int Role = Qt::DisplayRole) const override;
    // The column titles may be replaced (translated); the cells may not.
    bool setHeaderData(int Section, Qt::Orientation Orientation, const QVariant& Value,
                       int Role = Qt::EditRole) override;
    // Column -1 restores the order in which the slots were set.
    void sort(int Column, Qt::SortOrder Order = Qt::AscendingOrder) override;

private:
    QString CellText(uint32_t Key, const TFunction& Function, int Column) const;
    bool Matches(const TFunction& Function) const;
    // The shown keys from those set: filtered, then sorted.
    void ApplyOrder();

    std::array<QString, ColumnCount> FCaptions = {QStringLiteral("Group"), QStringLiteral("Name"),
                                                  QStringLiteral("Arguments"),
                                                  QStringLiteral("Description")};
    std::shared_ptr<const TStoredFunctions> FStored = std::make_shared<TStoredFunctions>();
    QString FFilter;
    TArrayOfKey FKeyIndexes;
    TArrayOfKey FUnsorted;
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};
