// SPDX-License-Identifier: GPL-3.0-or-later
// The table window: its grid, filter box, buttons and context menu, the commands' states and
// keys, the editing and clipboard commands of option rows, and the layout in the settings file.
#include "ufTableForm.h"

#include "uAccessKeys.h"
#include "uDataTableModel.h"
#include "uDictionary.h"
#include "uLog.h"
#include "uMenuPictures.h"
#include "uMsg.h"
#include "uOutputFormat.h"
#include "uQtText.h"
#include "uTableGrid.h"
#include "uTableText.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

std::u16string Decimal(int Value) {
    return QString::number(Value).toStdU16String();
}

// "12 items", "1 item selected", "Delete 3 items?", in the chosen language.
std::u16string ItemCount(int64_t Count, const TRegionalSettings& Regional) {
    // PluralSuffix is given the absolute count, so −1 and 1 read alike. The whole phrase is then
    // translated.
    return IntegerToText(Count, 0, ofDisplay, {.Regional = &Regional}) +
           TranslateText(u" item" + std::u16string(PluralSuffix(std::abs(Count))));
}

std::u16string ItemsStatus(const TTableCounts& Counts, const TRegionalSettings& Regional) {
    // With a selection, the status counts the selected rows; otherwise it counts every row, not
    // only the shown ones.
    return Counts.Selected > 0 ? ItemCount(Counts.Selected, Regional) + TranslateText(u" selected")
                               : ItemCount(Counts.Rows, Regional);
}

// "Copy &Expression" gives "CopyExpression".
QString NameOf(const QString& Caption) {
    // NameOf gives the object names of the buttons.
    QString Name;
    for (const QChar Char : Caption)
        if (Char.isLetterOrNumber())
            Name += Char;
    return Name;
}

} // namespace

// An option table: the window builds its own grid model over it, owned by the window. It has the
// editing commands and is editable unless ReadOnly.
TfTableForm::TfTableForm(TParamDataModel& TableModel, const QString& FormCaption, bool ReadOnly,
                         TCalculatorChannel& Calculator, QWidget* Owner,
                         const TTableFormStyle& Style)
    : TfTableForm(nullptr, &TableModel, FormCaption, ReadOnly, Calculator, Owner, Style) {}

// Ready-made rows: the window is always read-only, has no table model and gets no editing
// commands.
TfTableForm::TfTableForm(TDataTableModel& Rows, const QString& FormCaption,
                         TCalculatorChannel& Calculator, QWidget* Owner,
                         const TTableFormStyle& Style)
    : TfTableForm(&Rows, nullptr, FormCaption, true, Calculator, Owner, Style) {}

// Exactly one of Rows and TableModel is given. FStatus falls back to ItemsStatus when the style
// gives no status text.
TfTableForm::TfTableForm(TDataTableModel* Rows, TParamDataModel* TableModel,
                         const QString& FormCaption, bool ReadOnly, TCalculatorChannel& Calculator,
                         QWidget* Owner, const TTableFormStyle& Style)
    : TfCompanion(Owner, Calculator, Style.Companion, Style.Name), FTableModel(TableModel),
      FGridModel(Rows != nullptr ? Rows : new TDataTableModel(*TableModel, this)),
      FReadOnly(ReadOnly), FStatus(Style.Status ? Style.Status : TStatusText(ItemsStatus)) {
    setWindowTitle(FormCaption);
    // The grid sees only this proxy. Rows it reports are turned back into source rows with
    // mapToSource.
    FSortModel = new QSortFilterProxyModel(this);
    FSortModel->setSourceModel(FGridModel);
    // Column −1 makes the filter match text in any column.
    FSortModel->setFilterKeyColumn(-1);
    FSortModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Made first, the filter box is where the keys go when the window opens.
    if (Style.Filter)
        CreateFilter();
    DViewTable = new TTableGrid(this);
    DViewTable->setObjectName(Style.GridName);
    CreateGrid(FormCaption);

    // The layout places EditFilter and DViewTable, so both must already exist here.
    CreateLayout(Style);

    // Without a table model, Add1 stays null. Qt then appends inserted actions and separators, so
    // commands keep the order they were added in.
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    if (FTableModel != nullptr)
        CreateEditCommands();

    resize(Style.Size);
    SizeColumns(Style);

    // The status and the button states follow rows coming and going, resets, the current row and
    // the selection.
    for (const auto Signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(FSortModel, Signal, this, &TfTableForm::UpdateState);
    connect(FSortModel, &QAbstractItemModel::modelReset, this, &TfTableForm::UpdateState);
    connect(DViewTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfTableForm::UpdateState);
    connect(DViewTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfTableForm::UpdateState);

    KeepLayout(DViewTable->horizontalHeader());
    // The window is translated after its widgets are made. Commands added later translate their
    // own titles.
    TranslateWindow(*this);
    // This sets the first status text.
    UpdateState();
}

void TfTableForm::CreateLayout(const TTableFormStyle& Style) {
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, Style.Filter ? 6 : 0, 0, 0);
    Layout->setSpacing(Style.Filter || Style.Buttons ? 4 : 0);
    if (Style.Filter) {
        auto* FilterRow = new QHBoxLayout;
        FilterRow->setContentsMargins(6, 0, 6, 0);
        auto* LabelFilter = new QLabel(QStringLiteral("&Filter:"), this);
        LabelFilter->setObjectName(QStringLiteral("LabelFilter"));
        // With the buddy, the "&F" access key of the label moves focus to the filter box.
        LabelFilter->setBuddy(EditFilter);
        FilterRow->addWidget(LabelFilter);
        FilterRow->addWidget(EditFilter, 1);
        Layout->addLayout(FilterRow);
    }
    Layout->addWidget(DViewTable, 1);
    if (Style.Buttons) {
        FButtons = new QHBoxLayout;
        FButtons->setContentsMargins(6, 0, 6, 0);
        // The stretch comes first, and AddCommand inserts each button before the last item. The
        // stretch therefore stays on the right and the buttons keep their order on the left.
        FButtons->addStretch(1);
        Layout->addLayout(FButtons);
    }
    auto* StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setAccessibleName(TranslateText(QStringLiteral("Status")));
    StatusBar->setSizeGripEnabled(false);
    // A label, not the bar's message: a screen reader reads a label's text. It takes the bar's
    // width whatever its text, so that a new count lays nothing out anew.
    StatusText = new QLabel(StatusBar);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusBar->addWidget(StatusText, 1);
    Layout->addWidget(StatusBar);
    // Giving focus to the window gives it to the grid.
    setFocusProxy(DViewTable);
}

void TfTableForm::SizeColumns(const TTableFormStyle& Style) {
    QHeaderView& Header = *DViewTable->horizontalHeader();
    if (Style.ColumnWidths.empty()) {
        // At least 1 column is assumed so the division never divides by zero. Each column gets an
        // equal share of the width minus the frames: 520 wide, a frame of 1 and 2 columns give
        // (520 − 2) ÷ 2 = 259.
        const int Columns = std::max<int32_t>(FGridModel->columnCount(), 1);
        for (int Column = 0; Column < FGridModel->columnCount(); ++Column)
            Header.resizeSection(Column,
                                 (Style.Size.width() - 2 * DViewTable->frameWidth()) / Columns);
    } else {
        // With given widths, the last column stretches to fill the rest of the grid.
        Header.setStretchLastSection(true);
        for (size_t Column = 0; Column < Style.ColumnWidths.size(); ++Column)
            Header.resizeSection(static_cast<int>(Column), Style.ColumnWidths[Column]);
    }
    if (Style.Sortable) {
        Header.setSortIndicatorClearable(true);
        // Index −1 starts the grid unsorted, in model order, and a clearable indicator lets a
        // later click return to that order.
        Header.setSortIndicator(-1, Qt::AscendingOrder);
        DViewTable->setSortingEnabled(true);
    }
}

void TfTableForm::CreateGrid(const QString& FormCaption) {
    DViewTable->setAccessibleName(TranslateText(FormCaption));
    DViewTable->setModel(FSortModel);
    DViewTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    DViewTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are never edited in place; edits go through the option dialog.
    DViewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DViewTable->setTabKeyNavigation(false);
    DViewTable->setWordWrap(false);
    DViewTable->verticalHeader()->hide();
    // Rows of one height: the grid need not measure thousands of them, and moves them as pixels.
    DViewTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is the font's height plus 4 pixels.
    DViewTable->verticalHeader()->setDefaultSectionSize(DViewTable->fontMetrics().height() + 4);
    QHeaderView& Header = *DViewTable->horizontalHeader();
    Header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Header.setSectionsMovable(true);
    // Key presses come to the grid, and context menu events to its viewport, so both are filtered.
    DViewTable->installEventFilter(this);
    DViewTable->viewport()->installEventFilter(this);
    connect(DViewTable, &QAbstractItemView::doubleClicked, this, [this] {
        // A double-click runs the default command through RunCommand, which checks first that it
        // is enabled.
        if (FDefault >= 0)
            RunCommand(FCommands[static_cast<size_t>(FDefault)]);
    });
}

void TfTableForm::CreateFilter() {
    EditFilter = new QLineEdit(this);
    EditFilter->setObjectName(QStringLiteral("EditFilter"));
    // Named by its label, whose "&" the screen reader does not read.
    EditFilter->setAccessibleName(TranslateText(QStringLiteral("Filter")));
    EditFilter->setPlaceholderText(TranslateText(QStringLiteral("Filter")));
    EditFilter->setToolTip(QStringLiteral("Shows the entries that contain this text"));
    EditFilter->setClearButtonEnabled(true);
    EditFilter->installEventFilter(this);
    connect(EditFilter, &QLineEdit::textChanged, this, [this](const QString& Text) {
        // The filter text is matched literally, without case, as a substring.
        FSortModel->setFilterFixedString(Text);
        // The status changes to the shown count and "shown of".
        UpdateState();
    });
}

void TfTableForm::CreateEditCommands() {
    const auto Add = [this](const char* Name, const QString& Caption, TScope Scope,
                            void (TfTableForm::*Handler)(), const QList<QKeySequence>& Keys = {}) {
        QAction* Item = PopupMenu->addAction(Caption);
        Item->setObjectName(QString::fromLatin1(Name));
        Item->setShortcuts(Keys);
        // The grid handles the keys itself; the menu only shows them.
        Item->setShortcutContext(Qt::WidgetShortcut);
        // The editing commands have no button and appear only in the menu.
        FCommands.push_back({Item, Scope, [this, Handler] { (this->*Handler)(); }, nullptr});
        connect(Item, &QAction::triggered, this, FCommands.back().Run);
        return Item;
    };
    // Add1 is the anchor: later commands and separators are inserted before it, above the editing
    // items.
    Add1 = Add("Add1", QStringLiteral("&Add..."), TScope::Paste, &TfTableForm::Add1Click);
    Add("Edit1", QStringLiteral("&Edit..."), TScope::Edit, &TfTableForm::Edit1Click);
    PopupMenu->addSeparator();
    Add("Cut1", QStringLiteral("Cu&t"), TScope::Edit, &TfTableForm::Cut1Click,
        QKeySequence::keyBindings(QKeySequence::Cut));
    Add("Copy1", QStringLiteral("&Copy"), TScope::Rows, &TfTableForm::Copy1Click,
        QKeySequence::keyBindings(QKeySequence::Copy));
    Add("Paste1", QStringLiteral("&Paste"), TScope::Paste, &TfTableForm::Paste1Click,
        QKeySequence::keyBindings(QKeySequence::Paste));
    Add("Delete1", QStringLiteral("&Delete"), TScope::Edit, &TfTableForm::Delete1Click,
        {QKeySequence(Qt::Key_Delete)});
    PopupMenu->addSeparator();
    // Kept in the menu for the layout users know; no CSV exchange is offered.
    for (const auto& [Name, Caption] : {std::pair{"ImportFromCSV1", "&Import From CSV..."},
                                        std::pair{"ExportToCSV1", "E&xport To CSV..."}}) {
        QAction* Item = PopupMenu->addAction(QString::fromLatin1(Caption));
        Item->setObjectName(QString::fromLatin1(Name));
        Item->setEnabled(false);
    }
}

void TfTableForm::AddCommand(const QString& Title, TScope Scope, QList<QKeySequence> Keys,
                             std::function<void()> Run) {
    // Added after the window was translated.
    auto* Item = new QAction(TranslateText(Title), PopupMenu);
    Item->setShortcuts(Keys);
    Item->setShortcutContext(Qt::WidgetShortcut);
    PopupMenu->insertAction(Add1, Item);
    // Access keys are marked again over every menu item, so the new item's key does not clash with
    // the others.
    MarkAccessKeys(PopupMenu->actions());
    connect(Item, &QAction::triggered, this, Run);
    QPushButton* Button = nullptr;
    if (FButtons != nullptr) {
        Button = new QPushButton(Item->text(), this);
        Button->setObjectName(QStringLiteral("Button") + NameOf(Title));
        Button->setAutoDefault(false);
        connect(Button, &QPushButton::clicked, this, Run);
        FButtons->insertWidget(FButtons->count() - 1, Button);
    }
    // A command added before or without buttons has a null Button and is shown only in the menu.
    FCommands.push_back({Item, Scope, std::move(Run), Button});
    // The new button gets its enabled state at once.
    UpdateState();
}

void TfTableForm::AddAction(const QString& Title, TRowAction RowAction, QList<QKeySequence> Keys) {
    // The first row action becomes the default. It takes Return when no key is given, becomes the
    // menu's default item and runs on a double-click. FDefault is its index in FCommands.
    const bool First = FDefault < 0;
    if (First && Keys.isEmpty())
        Keys = {QKeySequence(Qt::Key_Return)};
    if (First)
        FDefault = static_cast<int>(FCommands.size());
    AddCommand(Title, TScope::Row, std::move(Keys),
               [this, Action = std::move(RowAction)] { RunAction(Action); });
    if (First)
        PopupMenu->setDefaultAction(FCommands.back().Item);
}

void TfTableForm::AddTextActions(int32_t Column) {
    AddAction(QStringLiteral("&Use"), [this, Column](int32_t Row) {
        // Row is a source row, read from the grid model's data, so sorting and filtering do not
        // change which text is used.
        Calculator().UseText(FGridModel->Data().GetCell(Row, Column));
    });
    AddAction(QStringLiteral("Appe&nd"),
              [this, Column](int32_t Row) {
                  // Append is bound to Shift+Return.
                  Calculator().AppendText(FGridModel->Data().GetCell(Row, Column));
              },
              {QKeySequence(Qt::SHIFT | Qt::Key_Return)});
}

void TfTableForm::AddRowsAction(const QString& Title, TRowsAction RowsAction,
                                QList<QKeySequence> Keys) {
    AddCommand(Title, TScope::Rows, std::move(Keys),
               [this, Action = std::move(RowsAction)] { RunRowsAction(Action); });
}

void TfTableForm::AddTableAction(const QString& Title, std::function<void()> Action) {
    // The action is skipped when the table is empty, even if a stale button state let it through.
    AddCommand(Title, TScope::Table, {}, [this, Action = std::move(Action)] {
        if (FGridModel->Data().RowCount() > 0)
            Action();
    });
}

void TfTableForm::AddSeparator() {
    // When Add1 is null, the separator is appended at the end.
    PopupMenu->insertSeparator(Add1);
}

void TfTableForm::Refresh() {
    // The grid model is rebuilt from the data, and the state and status follow.
    FGridModel->Reset();
    UpdateState();
}

void TfTableForm::FormShow() {
    // The menu pictures are loaded again each time the window is shown.
    LoadMenuPictures(*PopupMenu, GraphDir() + QStringLiteral("Images/"));
    // A table of the window's own is told of no change made outside it.
    if (FTableModel != nullptr)
        Refresh();
}

bool TfTableForm::eventFilter(QObject* Watched, QEvent* Event) {
    const bool FromFilter = EditFilter != nullptr && Watched == EditFilter;
    // Key presses from the grid or the filter box go to FormKeyDown first; one it handles never
    // reaches the widget.
    if ((Watched == DViewTable || FromFilter) && Event->type() == QEvent::KeyPress &&
        FormKeyDown(*static_cast<QKeyEvent*>(Event), FromFilter))
        return true;
    // The grid and the window would take the commands' keys as shortcuts of their own.
    if (Watched == DViewTable && Event->type() == QEvent::ShortcutOverride &&
        CommandOf(*static_cast<QKeyEvent*>(Event)) != nullptr) {
        // Accepting the override makes Qt deliver the key to the grid as a key press. The filter
        // above then routes it to the command.
        Event->accept();
        return true;
    }
    if ((Watched == DViewTable || Watched == DViewTable->viewport()) &&
        Event->type() == QEvent::ContextMenu) {
        const auto& Menu = *static_cast<QContextMenuEvent*>(Event);
        // The menu key opens the menu at the current row; the mouse opens it at the pointer.
        ShowPopupMenu(Menu.reason() == QContextMenuEvent::Keyboard, Menu.globalPos());
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

const TfTableForm::TCommand* TfTableForm::CommandOf(const QKeyEvent& Key) const {
    // The keypad's Enter is Return.
    const QKeyCombination Pressed(Key.modifiers() & ~Qt::KeypadModifier,
                                  Key.key() == Qt::Key_Enter ? Qt::Key_Return
                                                             : static_cast<Qt::Key>(Key.key()));
    // Only single-key sequences are compared, and when several commands share a key, the first in
    // FCommands wins.
    for (const TCommand& Command : FCommands)
        for (const QKeySequence& Keys : Command.Item->shortcuts())
            if (Keys.count() == 1 && Keys[0] == Pressed)
                return &Command;
    return nullptr;
}

bool TfTableForm::FormKeyDown(const QKeyEvent& Key, bool FromFilter) {
    const bool Enter = Key.key() == Qt::Key_Return || Key.key() == Qt::Key_Enter;
    if (Key.key() == Qt::Key_Escape) {
        // Escape closes the window from the grid or the filter box alike.
        close();
    } else if (FromFilter && Key.key() == Qt::Key_Down) {
        // Down moves from the filter box into the grid.
        DViewTable->setFocus();
    } else if (FromFilter && !Enter) {
        // The box edits its text with the other keys.
        return false;
    } else if (!FromFilter && Key.key() == Qt::Key_F10 && Key.modifiers() == Qt::ShiftModifier) {
        // Shift+F10 in the grid opens the menu at the current row.
        ShowPopupMenu(true, {});
    } else if (const TCommand* Command = CommandOf(Key)) {
        // Enter from the filter box ends up here and runs the Return command on ActionRow, the
        // first shown row when none is current.
        RunCommand(*Command);
    } else {
        return false;
    }
    return true;
}

void TfTableForm::ShowPopupMenu(bool FromKeyboard, QPoint At) {
    bool OnRow = false;
    if (FromKeyboard) {
        // The keyboard opens the menu at the current row.
        const QModelIndex Current = DViewTable->currentIndex();
        OnRow = Current.isValid();
        // Without a current row, the menu opens at the top-left corner of the viewport.
        At = DViewTable->viewport()->mapToGlobal(OnRow ? DViewTable->visualRect(Current).center()
                                                       : QPoint(0, 0));
    } else {
        OnRow = DViewTable->indexAt(DViewTable->viewport()->mapFromGlobal(At)).isValid();
    }
    // The item states are set before the menu shows, and they stay so while it is open.
    PopupMenuPopup(OnRow);
    PopupMenu->popup(At);
}

// The commands work on the chosen rows, or on the current row when none is chosen: the
// keyboard reaches every command without a selection. The menu opened by the mouse works on
// them only when the pointer is on a row; its items keep the states it opened with.
void TfTableForm::PopupMenuPopup(bool PointerOnRow) {
    // One flag serves both the row and the rows scopes, because the pointer is on a row.
    const bool Active = PointerOnRow && HasTarget();
    for (const TCommand& Command : FCommands)
        Command.Item->setEnabled(Enabled(Command.Scope, Active, Active));
}

void TfTableForm::UpdateState() {
    for (const TCommand& Command : FCommands)
        if (Command.Button != nullptr)
            Command.Button->setEnabled(Enabled(Command.Scope, HasTarget(), ActionRow() >= 0));
    UpdateStatusBar();
}

bool TfTableForm::Enabled(TScope Scope, bool Active, bool RowActive) const {
    switch (Scope) {
    case TScope::Row:
        return RowActive;
    case TScope::Rows:
        return Active;
    case TScope::Table:
        // Table scope counts every row of the data, not only the shown ones.
        return FGridModel->Data().RowCount() > 0;
    case TScope::Edit:
        return Active && !FReadOnly;
    case TScope::Paste:
        return CanPaste();
    }
    // Returns false for any value the switch does not list.
    return false;
}

void TfTableForm::RunCommand(const TCommand& Command) {
    // Keys and the double-click run commands through here, with the state as it is at that moment.
    // Menu items and buttons call Run directly.
    if (Enabled(Command.Scope, HasTarget(), ActionRow() >= 0))
        Command.Run();
}

bool TfTableForm::HasTarget() const {
    // A current row counts as a target even when nothing is selected.
    return DViewTable->selectionModel()->hasSelection() || DViewTable->currentIndex().isValid();
}

bool TfTableForm::CanPaste() const {
    const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
    // A clipboard without data or without text disables pasting.
    return !FReadOnly && Data != nullptr && Data->hasText();
}

void TfTableForm::RunAction(const TRowAction& Action) {
    // Without an action row, nothing runs.
    if (const int32_t Row = ActionRow(); Row >= 0)
        Action(Row);
}

void TfTableForm::RunRowsAction(const TRowsAction& Action) {
    // The view row is taken before the action, which may delete rows.
    const int Shown = DViewTable->currentIndex().row();
    std::vector<int32_t> Rows = SelectedRows();
    if (Rows.empty())
        return;
    // The view order is resorted as source rows, since a sorted proxy may order them differently.
    std::sort(Rows.begin(), Rows.end());
    Action(Rows);
    // The keyboard goes on from where it was.
    if (FSortModel->rowCount() > 0 && Shown >= 0)
        DViewTable->setCurrentIndex(
            FSortModel->index(std::clamp(Shown, 0, FSortModel->rowCount() - 1), 0));
}

int32_t TfTableForm::CurrentRow() const {
    const QModelIndex Current = DViewTable->currentIndex();
    return Current.isValid() ? FSortModel->mapToSource(Current).row() : -1;
}

int32_t TfTableForm::ActionRow() const {
    const int32_t Row = CurrentRow();
    // Enter in the filter box uses the first row shown when none is chosen.
    if (Row < 0 && EditFilter != nullptr && FSortModel->rowCount() > 0)
        return FSortModel->mapToSource(FSortModel->index(0, 0)).row();
    return Row;
}

std::vector<int32_t> TfTableForm::SelectedRows() const {
    // selectedRows gives an index for each fully selected row.
    QModelIndexList Shown = DViewTable->selectionModel()->selectedRows();
    std::sort(Shown.begin(), Shown.end(),
              [](const QModelIndex& A, const QModelIndex& B) { return A.row() < B.row(); });
    std::vector<int32_t> Rows;
    Rows.reserve(static_cast<size_t>(Shown.size()));
    for (const QModelIndex& Index : Shown)
        Rows.push_back(FSortModel->mapToSource(Index).row());
    // With nothing selected, the current row is the only one.
    if (Rows.empty() && CurrentRow() >= 0)
        Rows.push_back(CurrentRow());
    return Rows;
}

void TfTableForm::UpdateStatusBar() {
    TTableCounts Counts;
    Counts.Rows = FGridModel->Data().RowCount();
    Counts.Shown = FSortModel->rowCount();
    // Only explicitly selected rows count here, not the current row.
    Counts.Selected = static_cast<int64_t>(DViewTable->selectionModel()->selectedRows().size());
    Counts.Filtered = EditFilter != nullptr && !EditFilter->text().isEmpty();
    // An unchanged text costs the window no new layout.
    if (const QString Text = QString::fromStdU16String(FStatus(Counts, Calculator().Regional()));
        StatusText->text() != Text)
        StatusText->setText(Text);
}

void TfTableForm::Add1Click() {
    // The default row is added to the table first, so the dialog edits it in place. The grid hears
    // of it only when the dialog is accepted.
    FTableModel->AddDefaultRow();
    const int32_t Row = FTableModel->RowCount() - 1;
    if (ExecuteOptionDialog(this, QStringLiteral("Add"), FTableModel->Options(),
                            FTableModel->Row(Row))) {
        FGridModel->RowsAppended(Row);
        UpdateState();
    } else {
        // On cancel, the row is deleted again; the grid model was never told of it.
        FTableModel->DeleteRow(Row);
    }
}

void TfTableForm::Edit1Click() {
    std::vector<int32_t> Rows = SelectedRows();
    // Rows are taken in source order, one dialog after another. Each accepted dialog refreshes its
    // own row.
    std::sort(Rows.begin(), Rows.end());
    for (const int32_t Row : Rows) {
        if (ExecuteOptionDialog(this, QStringLiteral("Edit"), FTableModel->Options(),
                                FTableModel->Row(Row)))
            FGridModel->CellsChanged(Row);
    }
}

void TfTableForm::Cut1Click() {
    // Cut asks before deleting. When the answer is No, the rows stay in the table but are already
    // on the clipboard.
    Copy1Click();
    Delete1Click();
}

void TfTableForm::Copy1Click() {
    const QHeaderView& Header = *DViewTable->horizontalHeader();
    std::vector<int> Columns;
    // Columns go in visual order, and hidden ones are left out. The text therefore matches the
    // grid after the user moved columns.
    for (int Visual = 0; Visual < Header.count(); ++Visual) {
        const int Column = Header.logicalIndex(Visual);
        if (!Header.isSectionHidden(Column))
            Columns.push_back(Column);
    }
    TTextRows Rows;
    for (const int32_t Row : SelectedRows()) {
        QStringList Cells;
        for (const int Column : Columns)
            Cells.append(FTableModel->GetCell(Row, Column));
        Rows.push_back(std::move(Cells));
    }
    QGuiApplication::clipboard()->setText(RowsToText(Rows));
}

void TfTableForm::Paste1Click() {
    const QString Text = QGuiApplication::clipboard()->text();
    const int32_t From = FTableModel->RowCount();
    // Pasted rows go after the existing ones, up to the room left. For example, a limit of 1000
    // with 990 rows takes at most 10 rows and sets Cut for more. The max keeps the room at 0 once
    // the table is full.
    const TParsedRows Parsed = TextToRows(Text, std::max(MaxDataModelRows - From, 0));
    for (const QStringList& Cells : Parsed.Rows)
        FTableModel->AddRow(Cells);
    if (Parsed.Cut)
        MainLogAdd(u"Paste stops at " + Decimal(MaxDataModelRows) + u" rows", mlWarning);
    if (Parsed.CellCut)
        MainLogAdd(u"Pasted cells are cut at " + Decimal(static_cast<int>(MaxCellLength)) +
                       u" characters",
                   mlWarning);
    // The grid is told of the rows from From on, even when none were parsed.
    FGridModel->RowsAppended(From);
    UpdateState();
}

void TfTableForm::Delete1Click() {
    std::vector<int32_t> Rows = SelectedRows();
    if (Rows.empty())
        return;
    const std::u16string Question =
        u"Delete " + ItemCount(static_cast<int64_t>(Rows.size()), Calculator().Regional()) + u"?";
    if (Confirm(Question, DestructiveButtons({TMsgButton::Yes, TMsgButton::No})) != TMsgButton::Yes)
        return;
    // The selection is cleared before the rows are removed from the table.
    DViewTable->clearSelection();
    FTableModel->DeleteRows(std::move(Rows));
    // DeleteRows changes the table directly, so the grid model is rebuilt from it.
    Refresh();
}
