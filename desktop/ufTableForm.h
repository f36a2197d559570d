// SPDX-License-Identifier: GPL-3.0-or-later
// The table window of the favorites and of the definitions: an option-row model in a sortable grid,
// with row actions that its owner adds (the first also runs on Enter and double click), adding and
// editing rows in the option dialog, the clipboard commands, deletion after a question, and
// a status bar with the number of rows. A companion window: its position and grid layout live
// in the settings file. What a row action does is the owner's business.
#pragma once

#include "uCompanion.h"
#include "uParamDataModel.h"

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QSortFilterProxyModel;
class QLabel;
class QStatusBar;
class QTableView;
class TDataTableModel;

// Runs on a row of the data model.
using TRowAction = std::function<void(int32_t RowIndex)>;

class TfTableForm : public TfCompanion {
    Q_OBJECT
public:
    // Companion: which window of the calculator it is (the favorites, the definitions).
    TfTableForm(TParamDataModel& TableModel, const QString& FormCaption, bool ReadOnly,
                TCalculatorChannel& Calculator, QWidget* Owner,
                TCompanion Companion = TCompanion::Favorites);

    // A context-menu item at the end of the row actions; the first one is the default.
    void AddAction(const QString& Title, TRowAction RowAction);
    // "Use" and "Append": the text in Column of the row replaces, or follows, the calculator's
    // input, through the calculator's channel.
    void AddTextActions(int32_t Column);
    // After the rows changed from outside: the grid shows them all again.
    void Refresh();

protected:
    void FormShow() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Sets the items' states before the context menu opens. PointerOnRow: the pointer (for
    // the keyboard's menu key, the current row) is on a row.
    void PopupMenuPopup(bool PointerOnRow);
    void Add1Click();
    void Edit1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();

    QTableView* DViewTable;
    QStatusBar* StatusBar;
    // The count of rows, or of the selected ones, in the status bar.
    QLabel* StatusText;
    QMenu* PopupMenu;
    QAction* Add1;
    QAction* Edit1;
    QAction* Cut1;
    QAction* Copy1;
    QAction* Paste1;
    QAction* Delete1;
    QAction* ImportFromCSV1;
    QAction* ExportToCSV1;

    void CreatePopupMenu();
    // True for the keys the window handles itself.
    bool FormKeyDown(const QKeyEvent& Key);
    // At: where the pointer is, in screen coordinates; the keyboard's menu opens at the
    // current row instead.
    void ShowPopupMenu(bool FromKeyboard, QPoint At);
    void RunAction(size_t Index);
    // The data model's rows that are selected, in the grid's display order.
    std::vector<int32_t> SelectedRows() const;
    int32_t CurrentRow() const;
    bool Active(bool PointerOnRow) const;
    bool CanPaste() const;
    void UpdateStatusBar();

    TParamDataModel& FTableModel;
    TDataTableModel* FGridModel;
    QSortFilterProxyModel* FSortModel;
    std::vector<std::pair<QAction*, TRowAction>> FRowActions;
    bool FReadOnly;
};
