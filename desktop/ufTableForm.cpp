// SPDX-License-Identifier: GPL-3.0-or-later
// The table window: its grid and context menu, the row commands, the clipboard exchange and
// the layout in the settings file.
#include "ufTableForm.h"

#include "uAccessKeys.h"
#include "uDataTableModel.h"
#include "uDictionary.h"
#include "uLog.h"
#include "uMenuPictures.h"
#include "uMsg.h"
#include "uOutputFormat.h"
#include "uQtText.h"
#include "uTableText.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr int DesignWidth = 448;
constexpr int DesignHeight = 442;

std::u16string Decimal(int Value) {
    return QString::number(Value).toStdU16String();
}

// "12 items", "1 item selected", "Delete 3 items?", in the chosen language.
std::u16string ItemCount(int64_t Count, const TRegionalSettings& Regional) {
    return IntegerToText(Count, 0, ofDisplay, {.Regional = &Regional}) +
           TranslateText(u" item" + std::u16string(PluralSuffix(std::abs(Count))));
}

QAction* AddItem(QMenu& Menu, const char* Name, const QString& Caption,
                 const QKeySequence& Shortcut = {}) {
    QAction* Item = Menu.addAction(Caption);
    Item->setObjectName(QString::fromLatin1(Name));
    Item->setShortcut(Shortcut);
    // The grid handles the keys itself; the menu only shows them.
    Item->setShortcutContext(Qt::WidgetShortcut);
    return Item;
}

} // namespace

TfTableForm::TfTableForm(TParamDataModel& TableModel, const QString& FormCaption, bool ReadOnly,
                         TCalculatorChannel& Calculator, QWidget* Owner, TCompanion Companion)
    // Each window keeps its place in a section of its own.
    : TfCompanion(Owner, Calculator, Companion,
                  Companion == TCompanion::Favorites ? QStringLiteral("fTableForm")
                                                     : QStringLiteral("fDefinitions")),
      FTableModel(TableModel), FReadOnly(ReadOnly) {
    setWindowTitle(FormCaption);

    FGridModel = new TDataTableModel(TableModel, this);
    FSortModel = new QSortFilterProxyModel(this);
    FSortModel->setSourceModel(FGridModel);
    DViewTable = new QTableView(this);
    DViewTable->setObjectName(QStringLiteral("DViewTable"));
    DViewTable->setAccessibleName(TranslateText(FormCaption));
    DViewTable->setModel(FSortModel);
    DViewTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    DViewTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DViewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DViewTable->setTabKeyNavigation(false);
    DViewTable->setWordWrap(false);
    DViewTable->verticalHeader()->hide();
    DViewTable->verticalHeader()->setDefaultSectionSize(DViewTable->fontMetrics().height() + 4);
    DViewTable->installEventFilter(this);
    DViewTable->viewport()->installEventFilter(this);
    connect(DViewTable, &QAbstractItemView::doubleClicked, this, [this] { RunAction(0); });
    connect(DViewTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfTableForm::UpdateStatusBar);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setAccessibleName(TranslateText(QStringLiteral("Status")));
    StatusBar->setSizeGripEnabled(false);
    // A label, not the bar's message: a screen reader reads a label's text.
    StatusText = new QLabel(StatusBar);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusBar->addWidget(StatusText, 1);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(DViewTable);
    Layout->addWidget(StatusBar);
    setFocusProxy(DViewTable);
    CreatePopupMenu();

    QHeaderView& Header = *DViewTable->horizontalHeader();
    Header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Header.setSectionsMovable(true);
    Header.setStretchLastSection(false);
    Header.setSortIndicatorClearable(true);
    Header.setSortIndicator(-1, Qt::AscendingOrder);
    DViewTable->setSortingEnabled(true);
    resize(DesignWidth, DesignHeight);
    const int Columns = std::max<int32_t>(FTableModel.ColumnCount(), 1);
    for (int Column = 0; Column < FTableModel.ColumnCount(); ++Column)
        Header.resizeSection(Column, (DesignWidth - 2 * DViewTable->frameWidth()) / Columns);

    KeepLayout(&Header);
    UpdateStatusBar();
    TranslateWindow(*this);
}

void TfTableForm::CreatePopupMenu() {
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    Add1 = AddItem(*PopupMenu, "Add1", QStringLiteral("&Add..."));
    connect(Add1, &QAction::triggered, this, &TfTableForm::Add1Click);
    Edit1 = AddItem(*PopupMenu, "Edit1", QStringLiteral("&Edit..."));
    connect(Edit1, &QAction::triggered, this, &TfTableForm::Edit1Click);
    PopupMenu->addSeparator();
    Cut1 = AddItem(*PopupMenu, "Cut1", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(Cut1, &QAction::triggered, this, &TfTableForm::Cut1Click);
    Copy1 =
        AddItem(*PopupMenu, "Copy1", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(Copy1, &QAction::triggered, this, &TfTableForm::Copy1Click);
    Paste1 =
        AddItem(*PopupMenu, "Paste1", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    connect(Paste1, &QAction::triggered, this, &TfTableForm::Paste1Click);
    Delete1 =
        AddItem(*PopupMenu, "Delete1", QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete));
    connect(Delete1, &QAction::triggered, this, &TfTableForm::Delete1Click);
    PopupMenu->addSeparator();
    // Kept in the menu for the layout users know; no CSV exchange is offered.
    ImportFromCSV1 = AddItem(*PopupMenu, "ImportFromCSV1", QStringLiteral("&Import From CSV..."));
    ExportToCSV1 = AddItem(*PopupMenu, "ExportToCSV1", QStringLiteral("E&xport To CSV..."));
    ImportFromCSV1->setEnabled(false);
    ExportToCSV1->setEnabled(false);
}

void TfTableForm::AddAction(const QString& Title, TRowAction RowAction) {
    // Added after the window was translated.
    auto* Item = new QAction(TranslateText(Title), PopupMenu);
    PopupMenu->insertAction(Add1, Item);
    MarkAccessKeys(PopupMenu->actions());
    const size_t Index = FRowActions.size();
    connect(Item, &QAction::triggered, this, [this, Index] { RunAction(Index); });
    FRowActions.emplace_back(Item, std::move(RowAction));
    if (Index == 0)
        PopupMenu->setDefaultAction(Item);
}

void TfTableForm::AddTextActions(int32_t Column) {
    AddAction(QStringLiteral("&Use"), [this, Column](int32_t Row) {
        Calculator().UseText(FTableModel.GetCell(Row, Column));
    });
    AddAction(QStringLiteral("Appe&nd"), [this, Column](int32_t Row) {
        Calculator().AppendText(FTableModel.GetCell(Row, Column));
    });
}

void TfTableForm::Refresh() {
    FGridModel->Reset();
    UpdateStatusBar();
}

void TfTableForm::FormShow() {
    LoadMenuPictures(*PopupMenu, GraphDir() + QStringLiteral("Images/"));
    Refresh();
}

bool TfTableForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == DViewTable && Event->type() == QEvent::KeyPress &&
        FormKeyDown(*static_cast<QKeyEvent*>(Event)))
        return true;
    // The grid would take the clipboard keys as shortcuts of its own.
    if (Watched == DViewTable && Event->type() == QEvent::ShortcutOverride) {
        const auto& Key = *static_cast<QKeyEvent*>(Event);
        if (Key.matches(QKeySequence::Copy) || Key.matches(QKeySequence::Cut) ||
            Key.matches(QKeySequence::Paste) || Key.key() == Qt::Key_Delete) {
            Event->accept();
            return true;
        }
    }
    if ((Watched == DViewTable || Watched == DViewTable->viewport()) &&
        Event->type() == QEvent::ContextMenu) {
        const auto& Menu = *static_cast<QContextMenuEvent*>(Event);
        ShowPopupMenu(Menu.reason() == QContextMenuEvent::Keyboard, Menu.globalPos());
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

bool TfTableForm::FormKeyDown(const QKeyEvent& Key) {
    const bool Selected = !SelectedRows().empty();
    if (Key.key() == Qt::Key_Escape) {
        close();
    } else if (Key.key() == Qt::Key_Return || Key.key() == Qt::Key_Enter) {
        RunAction(0);
    } else if (Key.matches(QKeySequence::Copy)) {
        if (Selected)
            Copy1Click();
    } else if (Key.matches(QKeySequence::Cut)) {
        if (Selected && !FReadOnly)
            Cut1Click();
    } else if (Key.matches(QKeySequence::Paste)) {
        if (CanPaste())
            Paste1Click();
    } else if (Key.key() == Qt::Key_F10 && Key.modifiers() == Qt::ShiftModifier) {
        ShowPopupMenu(true, {});
    } else if (Key.key() == Qt::Key_Delete && Key.modifiers() == Qt::NoModifier) {
        if (Selected && !FReadOnly)
            Delete1Click();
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
        At = DViewTable->viewport()->mapToGlobal(OnRow ? DViewTable->visualRect(Current).center()
                                                       : QPoint(0, 0));
    } else {
        OnRow = DViewTable->indexAt(DViewTable->viewport()->mapFromGlobal(At)).isValid();
    }
    PopupMenuPopup(OnRow);
    PopupMenu->popup(At);
}

void TfTableForm::PopupMenuPopup(bool PointerOnRow) {
    const bool IsActive = Active(PointerOnRow);
    for (const auto& Action : FRowActions)
        Action.first->setEnabled(IsActive);
    for (QAction* Item : {Edit1, Cut1, Delete1})
        Item->setEnabled(IsActive && !FReadOnly);
    Copy1->setEnabled(IsActive);
    Paste1->setEnabled(CanPaste());
    Add1->setEnabled(Paste1->isEnabled());
}

// The menu works on the chosen rows, or on the current row when none is chosen: the keyboard
// reaches every command without a selection.
bool TfTableForm::Active(bool PointerOnRow) const {
    return PointerOnRow && !SelectedRows().empty();
}

bool TfTableForm::CanPaste() const {
    const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
    return !FReadOnly && Data != nullptr && Data->hasText();
}

void TfTableForm::RunAction(size_t Index) {
    const int32_t Row = CurrentRow();
    if (Index < FRowActions.size() && Row >= 0)
        FRowActions[Index].second(Row);
}

int32_t TfTableForm::CurrentRow() const {
    const QModelIndex Current = DViewTable->currentIndex();
    return Current.isValid() ? FSortModel->mapToSource(Current).row() : -1;
}

std::vector<int32_t> TfTableForm::SelectedRows() const {
    QModelIndexList Shown = DViewTable->selectionModel()->selectedRows();
    std::sort(Shown.begin(), Shown.end(),
              [](const QModelIndex& A, const QModelIndex& B) { return A.row() < B.row(); });
    std::vector<int32_t> Rows;
    Rows.reserve(static_cast<size_t>(Shown.size()));
    for (const QModelIndex& Index : Shown)
        Rows.push_back(FSortModel->mapToSource(Index).row());
    if (Rows.empty() && CurrentRow() >= 0)
        Rows.push_back(CurrentRow());
    return Rows;
}

void TfTableForm::UpdateStatusBar() {
    const auto Selected = static_cast<int64_t>(DViewTable->selectionModel()->selectedRows().size());
    const TRegionalSettings& Regional = Calculator().Regional();
    const std::u16string Text = Selected > 0
                                    ? ItemCount(Selected, Regional) + TranslateText(u" selected")
                                    : ItemCount(FTableModel.RowCount(), Regional);
    StatusText->setText(QString::fromStdU16String(Text));
}

void TfTableForm::Add1Click() {
    FTableModel.AddDefaultRow();
    const int32_t Row = FTableModel.RowCount() - 1;
    if (ExecuteOptionDialog(this, QStringLiteral("Add"), FTableModel.Options(),
                            FTableModel.Row(Row))) {
        FGridModel->RowsAppended(Row);
        UpdateStatusBar();
    } else {
        FTableModel.DeleteRow(Row);
    }
}

void TfTableForm::Edit1Click() {
    std::vector<int32_t> Rows = SelectedRows();
    std::sort(Rows.begin(), Rows.end());
    for (const int32_t Row : Rows) {
        if (ExecuteOptionDialog(this, QStringLiteral("Edit"), FTableModel.Options(),
                                FTableModel.Row(Row)))
            FGridModel->CellsChanged(Row);
    }
}

void TfTableForm::Cut1Click() {
    Copy1Click();
    Delete1Click();
}

void TfTableForm::Copy1Click() {
    const QHeaderView& Header = *DViewTable->horizontalHeader();
    std::vector<int> Columns;
    for (int Visual = 0; Visual < Header.count(); ++Visual) {
        const int Column = Header.logicalIndex(Visual);
        if (!Header.isSectionHidden(Column))
            Columns.push_back(Column);
    }
    TTextRows Rows;
    for (const int32_t Row : SelectedRows()) {
        QStringList Cells;
        for (const int Column : Columns)
            Cells.append(FTableModel.GetCell(Row, Column));
        Rows.push_back(std::move(Cells));
    }
    QGuiApplication::clipboard()->setText(RowsToText(Rows));
}

void TfTableForm::Paste1Click() {
    const QString Text = QGuiApplication::clipboard()->text();
    const int32_t From = FTableModel.RowCount();
    const TParsedRows Parsed = TextToRows(Text, std::max(MaxDataModelRows - From, 0));
    for (const QStringList& Cells : Parsed.Rows)
        FTableModel.AddRow(Cells);
    if (Parsed.Cut)
        MainLogAdd(u"Paste stops at " + Decimal(MaxDataModelRows) + u" rows", mlWarning);
    if (Parsed.CellCut)
        MainLogAdd(u"Pasted cells are cut at " + Decimal(static_cast<int>(MaxCellLength)) +
                       u" characters",
                   mlWarning);
    FGridModel->RowsAppended(From);
    UpdateStatusBar();
}

void TfTableForm::Delete1Click() {
    std::vector<int32_t> Rows = SelectedRows();
    if (Rows.empty())
        return;
    const std::u16string Question =
        u"Delete " + ItemCount(static_cast<int64_t>(Rows.size()), Calculator().Regional()) + u"?";
    if (Confirm(Question, DestructiveButtons({TMsgButton::Yes, TMsgButton::No})) != TMsgButton::Yes)
        return;
    DViewTable->clearSelection();
    FTableModel.DeleteRows(std::move(Rows));
    Refresh();
}
