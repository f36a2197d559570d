// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the function list: registry slots shown as group, name, number of arguments
// and description. The model only reads the registry; which slots it shows is set from
// outside, and sorting reorders those slots.
#pragma once

#include "uHashTable.h"
#include "uNamespace.h"

#include <QAbstractTableModel>
#include <QString>
#include <array>

class TFunctionsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colGroup, colName, colArguments, colDescription, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The slots of the rows, in the order shown; setting them applies the current sorting.
    const TArrayOfKey& KeyIndexes() const { return FKeyIndexes; }
    void SetKeyIndexes(TArrayOfKey Value);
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
    QString CellText(const TFunction& Function, int Column) const;
    void ApplySorting();

    std::array<QString, ColumnCount> FCaptions = {QStringLiteral("Group"), QStringLiteral("Name"),
                                                  QStringLiteral("Arguments"),
                                                  QStringLiteral("Description")};
    TArrayOfKey FKeyIndexes;
    TArrayOfKey FUnsorted;
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};
