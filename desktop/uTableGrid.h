// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of the table window: a table view of rows of one height that takes rows coming in at
// the top without painting every row again.
#pragma once

#include <QTableView>

class TTableGrid : public QTableView {
public:
    using QTableView::QTableView;

    void setModel(QAbstractItemModel* Model) override;
    void doItemsLayout() override;

protected:
    void reset() override;
    void rowsInserted(const QModelIndex& Parent, int First, int Last) override;
    void rowsAboutToBeRemoved(const QModelIndex& Parent, int First, int Last) override;

private:
    // Rows came in at the top since the last layout and were moved down.
    bool FMoved = false;
    // Something since the last layout needs the whole viewport painted.
    bool FRepaint = false;
};
