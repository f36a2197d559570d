// SPDX-License-Identifier: GPL-3.0-or-later
// A new row at the top pushes the rows below it down. The standard view then paints every
// visible row again, each laying its text out anew, which costs milliseconds per row; this one
// moves the painted rows down at once and paints only the new ones. Rows are of one height and
// of one background, so the moved pixels are what a full paint would give.
#include "uTableGrid.h"

#include <QHeaderView>
#include <utility>

void TTableGrid::setModel(QAbstractItemModel* Model) {
    FRepaint = true;
    QTableView::setModel(Model);
    if (Model == nullptr)
        return;
    const auto Repaint = [this] { FRepaint = true; };
    connect(Model, &QAbstractItemModel::layoutAboutToBeChanged, this, Repaint);
    connect(Model, &QAbstractItemModel::rowsAboutToBeMoved, this, Repaint);
    connect(Model, &QAbstractItemModel::columnsAboutToBeInserted, this, Repaint);
    connect(Model, &QAbstractItemModel::columnsAboutToBeRemoved, this, Repaint);
}

void TTableGrid::doItemsLayout() {
    const bool Moved = std::exchange(FMoved, false);
    if (std::exchange(FRepaint, false) || !Moved) {
        QTableView::doItemsLayout();
        return;
    }
    // The rows were moved already: only the scroll bars follow the count.
    updateGeometries();
    // Removing rows holds the vertical header's updates until the layout.
    verticalHeader()->setUpdatesEnabled(true);
}

void TTableGrid::reset() {
    FRepaint = true;
    QTableView::reset();
}

void TTableGrid::rowsInserted(const QModelIndex& Parent, int First, int Last) {
    QTableView::rowsInserted(Parent, First, Last);
    // Only rows pushed down and still in sight are worth moving: not into an empty grid (a
    // paste of thousands), nor beyond the viewport's height.
    int Height = 0;
    const bool Pushed =
        !Parent.isValid() && First == 0 && isVisible() && Last + 1 < model()->rowCount(Parent);
    for (int Row = First; Pushed && Row <= Last && Height < viewport()->height(); ++Row)
        Height += rowHeight(Row);
    if (!Pushed || Height >= viewport()->height()) {
        FRepaint = true;
        return;
    }
    viewport()->scroll(0, Height);
    FMoved = true;
}

void TTableGrid::rowsAboutToBeRemoved(const QModelIndex& Parent, int First, int Last) {
    // Rows that go below the visible ones leave the painted rows as they are.
    if (Parent.isValid() || rowViewportPosition(First) < viewport()->height())
        FRepaint = true;
    QTableView::rowsAboutToBeRemoved(Parent, First, Last);
}
