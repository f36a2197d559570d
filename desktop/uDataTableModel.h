// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt views' access to a table of texts: rows and columns as the data model has them, each
// cell's text for display (line breaks as arrows) and whole in its tool tip, the column names as
// headers. It holds no data of its own; whoever changes the data model tells it, after the
// change or around it.
#pragma once

#include "uTextTable.h"

#include <QAbstractTableModel>
#include <functional>

class TDataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TDataTableModel(TTextTable& Data, QObject* Parent);

    TTextTable& Data() const { return FData; }
    // After any change of the rows: the views read everything again.
    void Reset();
    // After rows were appended to the data model from row From on.
    void RowsAppended(int32_t From);
    // After the cells of one row were edited.
    void CellsChanged(int32_t Row);
    // Change inserts Count rows at First, or removes Count rows from First, of the data model;
    // the views are told before and after it, so that they keep their current and chosen rows.
    void InsertRows(int32_t First, int32_t Count, const std::function<void()>& Change);
    void RemoveRows(int32_t First, int32_t Count, const std::function<void()>& Change);

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation,
                        int Role = Qt::DisplayRole) const override;

private:
    TTextTable& FData;
    // The row count the views know of.
    int32_t FRowCount = 0;
};
