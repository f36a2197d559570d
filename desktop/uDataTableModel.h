// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt view's access to a data model: rows and columns as the model has them, each cell's
// text for display (line breaks as arrows), the column names as headers. It holds no data of its
// own; whoever changes the data model tells it (Reset, RowsAppended).
#pragma once

#include "uDataModel.h"

#include <QAbstractTableModel>

class TDataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TDataTableModel(TDataModel& Data, QObject* Parent);

    TDataModel& Data() const { return FData; }
    // After any change of the rows: the views read everything again.
    void Reset();
    // After rows were appended to the data model from row From on.
    void RowsAppended(int32_t From);
    // After the cells of one row were edited.
    void CellsChanged(int32_t Row);

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation,
                        int Role = Qt::DisplayRole) const override;

private:
    TDataModel& FData;
    // The row count the views know of.
    int32_t FRowCount = 0;
};
