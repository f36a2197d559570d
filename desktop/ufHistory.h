// SPDX-License-Identifier: GPL-3.0-or-later
// The history window: the calculation history in a table, newest first, narrowed by a
// filter box, with commands that put an entry's expression into the calculator's input
// (through the calculator's channel), copy it, delete entries or clear them all, after a
// question. A companion window: its position and grid layout live in the settings file.
#pragma once

#include "uCompanion.h"

#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class THistoryModel;

class TfHistory : public TfCompanion {
    Q_OBJECT
public:
    TfHistory(THistoryModel& Model, TCalculatorChannel& Calculator, QWidget* Owner);

private:
    void Use1Click();
    void Append1Click();
    void CopyExpression1Click();
    void CopyResult1Click();
    void Delete1Click();
    // Asks first.
    void ClearAll1Click();
    // Narrows the table to the entries whose expression, result or time contains Text.
    void SetFilter(const QString& Text);
    // The history's row of the table's current row; -1 when there is none.
    int32_t CurrentRow() const;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    QPushButton* AddButton(const char* Name, const QString& Caption, QAction* Action);
    QAction* AddItem(const char* Name, const QString& Caption, const QKeySequence& Shortcut,
                     void (TfHistory::*Handler)());
    std::vector<int32_t> SelectedRows() const;
    QString CurrentText(int Column) const;
    void UpdateState();

    THistoryModel& FModel;
    QSortFilterProxyModel* FFilterModel;
    QLineEdit* EditFilter;
    QTableView* DViewHistory;
    QLabel* StatusText;
    QMenu* PopupMenu;
    QAction* Use1;
    QAction* Append1;
    QAction* CopyExpression1;
    QAction* CopyResult1;
    QAction* Delete1;
    QAction* ClearAll1;
};
