// SPDX-License-Identifier: GPL-3.0-or-later
// The table window of the favorites, the definitions and the history: a table of texts in a grid,
// with commands that its owner adds (row actions such as "Use" and "Append", whose first also
// runs on Enter and double click; commands on the chosen rows or on the whole table), a status
// bar, and as its owner chooses a filter box, a button per command, and the editing commands of
// an option-row model (adding and editing rows in the option dialog, the clipboard, deletion
// after a question). A companion window: its position and grid layout live in the settings file.
// What a command does is the owner's business.
#pragma once

#include "uCompanion.h"
#include "uParamDataModel.h"

#include <QKeySequence>
#include <QList>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class TDataTableModel;
struct TRegionalSettings;

// Runs on a row of the data model.
using TRowAction = std::function<void(int32_t RowIndex)>;
// Runs on the chosen rows of the data model, in the model's order.
using TRowsAction = std::function<void(const std::vector<int32_t>& Rows)>;

// What the status bar tells of.
struct TTableCounts {
    int64_t Rows = 0;
    // Of them, those that the filter box lets through.
    int64_t Shown = 0;
    int64_t Selected = 0;
    bool Filtered = false;
};
// Regional: how the counts are written.
using TStatusText =
    std::function<std::u16string(const TTableCounts& Counts, const TRegionalSettings& Regional)>;

// How a table window looks besides its rows; by default, as the favorites' window.
struct TTableFormStyle {
    TCompanion Companion = TCompanion::Favorites;
    // The window's name and its grid's, which name their sections in the settings file.
    QString Name = QStringLiteral("fTableForm");
    QString GridName = QStringLiteral("DViewTable");
    QSize Size{448, 442};
    // The widths of the first columns, the last one filling the rest; none: columns of one width.
    std::vector<int> ColumnWidths;
    bool Sortable = true;
    // A filter box above the grid that narrows the rows to those with its text in a cell; the
    // row actions then run on the first row shown when no row is current.
    bool Filter = false;
    // A button below the grid for each command the owner adds.
    bool Buttons = false;
    // The status bar's text; "12 items", "1 item selected" when none is given.
    TStatusText Status;
};

class TfTableForm : public TfCompanion {
    Q_OBJECT
public:
    // The rows of TableModel, which the window edits unless ReadOnly.
    TfTableForm(TParamDataModel& TableModel, const QString& FormCaption, bool ReadOnly,
                TCalculatorChannel& Calculator, QWidget* Owner, const TTableFormStyle& Style = {});
    // The rows of a table that its owner changes and tells Rows of: the window shows them and
    // runs the owner's commands.
    TfTableForm(TDataTableModel& Rows, const QString& FormCaption, TCalculatorChannel& Calculator,
                QWidget* Owner, const TTableFormStyle& Style);

    // A context-menu item at the end of the owner's commands, on the current row. The first one is
    // the default: Enter runs it unless it has keys of its own.
    void AddAction(const QString& Title, TRowAction RowAction, QList<QKeySequence> Keys = {});
    // "Use" (Enter) and "Append" (Shift+Enter): the text in Column of the row replaces, or
    // follows, the calculator's input, through the calculator's channel.
    void AddTextActions(int32_t Column);
    // A command on the chosen rows, or on the current row when none is chosen; afterwards the
    // keyboard goes on from the row where it was.
    void AddRowsAction(const QString& Title, TRowsAction RowsAction, QList<QKeySequence> Keys = {});
    // A command on the whole table, enabled while it has rows.
    void AddTableAction(const QString& Title, std::function<void()> Action);
    void AddSeparator();
    // After the rows changed from outside: the grid shows them all again.
    void Refresh();

protected:
    void FormShow() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // What a command works on, which tells when it is enabled.
    enum class TScope { Row, Rows, Table, Edit, Paste };
    struct TCommand {
        QAction* Item;
        TScope Scope;
        std::function<void()> Run;
        QPushButton* Button;
    };

    TfTableForm(TDataTableModel* Rows, TParamDataModel* TableModel, const QString& FormCaption,
                bool ReadOnly, TCalculatorChannel& Calculator, QWidget* Owner,
                const TTableFormStyle& Style);
    void CreateGrid(const QString& FormCaption);
    void CreateFilter();
    // The filter row, the grid, the buttons' row and the status line, top to bottom.
    void CreateLayout(const TTableFormStyle& Style);
    // The columns' widths as the style gives them, else of one width; sortable as it says.
    void SizeColumns(const TTableFormStyle& Style);
    void CreateEditCommands();
    void AddCommand(const QString& Title, TScope Scope, QList<QKeySequence> Keys,
                    std::function<void()> Run);
    // Sets the items' states before the context menu opens. PointerOnRow: the pointer (for the
    // keyboard's menu key, the current row) is on a row.
    void PopupMenuPopup(bool PointerOnRow);
    // The buttons' states and the status bar, after the rows or the choice changed.
    void UpdateState();
    // Active: the commands on rows have rows to work on; RowActive: the row actions have a row.
    bool Enabled(TScope Scope, bool Active, bool RowActive) const;
    // From a key, a button or a double click: runs when the rows give it something to work on.
    void RunCommand(const TCommand& Command);
    // Rows are chosen, or a row is current.
    bool HasTarget() const;
    void Add1Click();
    void Edit1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();

    // True for the keys the window handles itself; FromFilter: typed into the filter box.
    bool FormKeyDown(const QKeyEvent& Key, bool FromFilter);
    // The command whose keys these are; null when none has them.
    const TCommand* CommandOf(const QKeyEvent& Key) const;
    // At: where the pointer is, in screen coordinates; the keyboard's menu opens at the
    // current row instead.
    void ShowPopupMenu(bool FromKeyboard, QPoint At);
    void RunAction(const TRowAction& Action);
    void RunRowsAction(const TRowsAction& Action);
    // The data model's rows that are selected (in the grid's display order), or the current one.
    std::vector<int32_t> SelectedRows() const;
    // The data model's row of the grid's current row; -1 when there is none.
    int32_t CurrentRow() const;
    // The row a row action runs on: the current row, else, with a filter box, the first shown.
    int32_t ActionRow() const;
    bool CanPaste() const;
    void UpdateStatusBar();

    TParamDataModel* FTableModel;
    TDataTableModel* FGridModel;
    QSortFilterProxyModel* FSortModel;
    QTableView* DViewTable = nullptr;
    QLineEdit* EditFilter = nullptr;
    QLabel* StatusText = nullptr;
    QMenu* PopupMenu = nullptr;
    QHBoxLayout* FButtons = nullptr;
    // The first of the window's own editing commands, before which the owner's go; null without
    // them.
    QAction* Add1 = nullptr;
    // The window's own editing commands, then the owner's in the order added.
    std::vector<TCommand> FCommands;
    // The first row action's place in FCommands; -1 before one is added.
    int FDefault = -1;
    bool FReadOnly;
    TStatusText FStatus;
};
