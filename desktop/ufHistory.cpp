// SPDX-License-Identifier: GPL-3.0-or-later
// The history window: its filter box, table, buttons and context menu, and its layout in the
// settings file.
#include "ufHistory.h"

#include "uDictionary.h"
#include "uHistory.h"
#include "uMsg.h"
#include "uOutputFormat.h"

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
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

constexpr int DesignWidth = 520;
constexpr int DesignHeight = 420;

// A new entry comes in at the top and pushes the rows below it down. The standard view then
// paints every visible row again, each laying its text out anew, which costs milliseconds per
// entry; this one moves the painted rows down at once and paints only the new ones. Rows are of
// one height and of one background, so the moved pixels are what a full paint would give.
class THistoryTable : public QTableView {
public:
    using QTableView::QTableView;

    void setModel(QAbstractItemModel* Model) override {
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

    void doItemsLayout() override {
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

protected:
    void reset() override {
        FRepaint = true;
        QTableView::reset();
    }
    void rowsInserted(const QModelIndex& Parent, int First, int Last) override {
        QTableView::rowsInserted(Parent, First, Last);
        if (Parent.isValid() || First != 0 || !isVisible()) {
            FRepaint = true;
            return;
        }
        int Height = 0;
        for (int Row = First; Row <= Last; ++Row)
            Height += rowHeight(Row);
        viewport()->scroll(0, Height);
        FMoved = true;
    }
    void rowsAboutToBeRemoved(const QModelIndex& Parent, int First, int Last) override {
        // Rows that go below the visible ones leave the painted rows as they are.
        if (Parent.isValid() || rowViewportPosition(First) < viewport()->height())
            FRepaint = true;
        QTableView::rowsAboutToBeRemoved(Parent, First, Last);
    }

private:
    // Rows came in at the top since the last layout and were moved down.
    bool FMoved = false;
    // Something since the last layout needs the whole viewport painted.
    bool FRepaint = false;
};

} // namespace

TfHistory::TfHistory(THistoryModel& Model, TCalculatorChannel& Calculator, QWidget* Owner)
    : TfCompanion(Owner, Calculator, TCompanion::History, QStringLiteral("fHistory")),
      FModel(Model) {
    // Screen readers read the title, translated with the window.
    setWindowTitle(QStringLiteral("History"));

    EditFilter = new QLineEdit(this);
    EditFilter->setObjectName(QStringLiteral("EditFilter"));
    // Named by its label, whose "&" the screen reader does not read.
    EditFilter->setAccessibleName(TranslateText(QStringLiteral("Filter")));
    EditFilter->setPlaceholderText(TranslateText(QStringLiteral("Filter")));
    EditFilter->setToolTip(QStringLiteral("Shows the entries that contain this text"));
    EditFilter->setClearButtonEnabled(true);
    EditFilter->installEventFilter(this);
    connect(EditFilter, &QLineEdit::textChanged, this, &TfHistory::SetFilter);

    FFilterModel = new QSortFilterProxyModel(this);
    FFilterModel->setSourceModel(&FModel);
    FFilterModel->setFilterKeyColumn(-1);
    FFilterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    DViewHistory = new THistoryTable(this);
    DViewHistory->setObjectName(QStringLiteral("DViewHistory"));
    DViewHistory->setAccessibleName(TranslateText(QStringLiteral("History")));
    DViewHistory->setModel(FFilterModel);
    DViewHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    DViewHistory->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DViewHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DViewHistory->setTabKeyNavigation(false);
    DViewHistory->setWordWrap(false);
    DViewHistory->verticalHeader()->hide();
    // Rows of one height: the table need not measure a thousand of them.
    DViewHistory->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DViewHistory->verticalHeader()->setDefaultSectionSize(DViewHistory->fontMetrics().height() + 4);
    QHeaderView& Header = *DViewHistory->horizontalHeader();
    Header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Header.setSectionsMovable(true);
    Header.setStretchLastSection(true);
    Header.resizeSection(THistoryModel::hcExpression, 220);
    Header.resizeSection(THistoryModel::hcResult, 140);
    DViewHistory->installEventFilter(this);
    DViewHistory->viewport()->installEventFilter(this);
    connect(DViewHistory, &QAbstractItemView::doubleClicked, this, &TfHistory::Use1Click);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    Use1 = AddItem("Use1", QStringLiteral("&Use"), QKeySequence(Qt::Key_Return),
                   &TfHistory::Use1Click);
    Append1 = AddItem("Append1", QStringLiteral("&Append"),
                      QKeySequence(Qt::SHIFT | Qt::Key_Return), &TfHistory::Append1Click);
    PopupMenu->setDefaultAction(Use1);
    PopupMenu->addSeparator();
    CopyExpression1 = AddItem("CopyExpression1", QStringLiteral("Copy &Expression"),
                              QKeySequence(Qt::CTRL | Qt::Key_C), &TfHistory::CopyExpression1Click);
    CopyResult1 =
        AddItem("CopyResult1", QStringLiteral("Copy &Result"),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &TfHistory::CopyResult1Click);
    PopupMenu->addSeparator();
    Delete1 = AddItem("Delete1", QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete),
                      &TfHistory::Delete1Click);
    ClearAll1 =
        AddItem("ClearAll1", QStringLiteral("C&lear All..."), {}, &TfHistory::ClearAll1Click);

    auto* Buttons = new QHBoxLayout;
    Buttons->setContentsMargins(6, 0, 6, 0);
    for (const auto& [Name, Item] :
         {std::pair{"ButtonUse", Use1}, std::pair{"ButtonAppend", Append1},
          std::pair{"ButtonCopyExpression", CopyExpression1},
          std::pair{"ButtonCopyResult", CopyResult1}, std::pair{"ButtonDelete", Delete1},
          std::pair{"ButtonClearAll", ClearAll1}})
        Buttons->addWidget(AddButton(Name, Item->text(), Item));
    Buttons->addStretch(1);

    StatusText = new QLabel(this);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    // Without a name of its own, the label is read by its text: "7 entries".
    StatusText->setContentsMargins(6, 2, 6, 2);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 6, 0, 0);
    Layout->setSpacing(4);
    auto* FilterRow = new QHBoxLayout;
    FilterRow->setContentsMargins(6, 0, 6, 0);
    auto* LabelFilter = new QLabel(QStringLiteral("&Filter:"), this);
    LabelFilter->setObjectName(QStringLiteral("LabelFilter"));
    LabelFilter->setBuddy(EditFilter);
    FilterRow->addWidget(LabelFilter);
    FilterRow->addWidget(EditFilter, 1);
    Layout->addLayout(FilterRow);
    Layout->addWidget(DViewHistory, 1);
    Layout->addLayout(Buttons);
    Layout->addWidget(StatusText);
    setFocusProxy(DViewHistory);

    for (const auto Signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(FFilterModel, Signal, this, &TfHistory::UpdateState);
    connect(FFilterModel, &QAbstractItemModel::modelReset, this, &TfHistory::UpdateState);
    connect(DViewHistory->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfHistory::UpdateState);
    connect(DViewHistory->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfHistory::UpdateState);

    resize(DesignWidth, DesignHeight);
    KeepLayout(DViewHistory->horizontalHeader());
    TranslateWindow(*this);
    UpdateState();
}

QAction* TfHistory::AddItem(const char* Name, const QString& Caption, const QKeySequence& Shortcut,
                            void (TfHistory::*Handler)()) {
    QAction* Item = PopupMenu->addAction(Caption);
    Item->setObjectName(QString::fromLatin1(Name));
    Item->setShortcut(Shortcut);
    // The table and the filter box hand the keys over themselves; the menu only shows them.
    Item->setShortcutContext(Qt::WidgetShortcut);
    connect(Item, &QAction::triggered, this, Handler);
    return Item;
}

QPushButton* TfHistory::AddButton(const char* Name, const QString& Caption, QAction* Action) {
    auto* Button = new QPushButton(Caption, this);
    Button->setObjectName(QString::fromLatin1(Name));
    Button->setAutoDefault(false);
    connect(Button, &QPushButton::clicked, Action, &QAction::trigger);
    connect(Action, &QAction::enabledChanged, Button, &QWidget::setEnabled);
    return Button;
}

bool TfHistory::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress && (Watched == DViewHistory || Watched == EditFilter)) {
        const auto& Key = *static_cast<QKeyEvent*>(Event);
        const bool Enter = Key.key() == Qt::Key_Return || Key.key() == Qt::Key_Enter;
        if (Key.key() == Qt::Key_Escape) {
            close();
        } else if (Enter && Key.modifiers().testFlag(Qt::ShiftModifier)) {
            Append1Click();
        } else if (Enter) {
            Use1Click();
        } else if (Watched == EditFilter && Key.key() == Qt::Key_Down) {
            DViewHistory->setFocus();
        } else if (Watched == EditFilter) {
            return QWidget::eventFilter(Watched, Event);
        } else if (Key.matches(QKeySequence::Copy)) {
            CopyExpression1Click();
        } else if (Key.key() == Qt::Key_C &&
                   Key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
            CopyResult1Click();
        } else if (Key.key() == Qt::Key_Delete && Key.modifiers() == Qt::NoModifier) {
            Delete1Click();
        } else {
            return QWidget::eventFilter(Watched, Event);
        }
        return true;
    }
    if (Watched == DViewHistory && Event->type() == QEvent::ShortcutOverride) {
        const auto& Key = *static_cast<QKeyEvent*>(Event);
        if (Key.matches(QKeySequence::Copy) || Key.key() == Qt::Key_Delete) {
            Event->accept();
            return true;
        }
    }
    if ((Watched == DViewHistory || Watched == DViewHistory->viewport()) &&
        Event->type() == QEvent::ContextMenu) {
        const auto& Menu = *static_cast<QContextMenuEvent*>(Event);
        const QModelIndex Current = DViewHistory->currentIndex();
        const QPoint At =
            Menu.reason() == QContextMenuEvent::Keyboard
                ? DViewHistory->viewport()->mapToGlobal(
                      Current.isValid() ? DViewHistory->visualRect(Current).center() : QPoint())
                : Menu.globalPos();
        PopupMenu->popup(At);
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

int32_t TfHistory::CurrentRow() const {
    QModelIndex Current = DViewHistory->currentIndex();
    // Enter in the filter box uses the first entry shown when none is chosen.
    if (!Current.isValid() && FFilterModel->rowCount() > 0)
        Current = FFilterModel->index(0, 0);
    return Current.isValid() ? FFilterModel->mapToSource(Current).row() : -1;
}

std::vector<int32_t> TfHistory::SelectedRows() const {
    std::vector<int32_t> Rows;
    for (const QModelIndex& Index : DViewHistory->selectionModel()->selectedRows())
        Rows.push_back(FFilterModel->mapToSource(Index).row());
    if (Rows.empty() && DViewHistory->currentIndex().isValid())
        Rows.push_back(CurrentRow());
    std::sort(Rows.begin(), Rows.end());
    return Rows;
}

QString TfHistory::CurrentText(int Column) const {
    const int32_t Row = CurrentRow();
    if (Row < 0)
        return {};
    const THistoryEntry& Entry = FModel.History().Entry(Row);
    return Column == THistoryModel::hcExpression ? Entry.Expression : Entry.Result;
}

void TfHistory::Use1Click() {
    if (CurrentRow() >= 0)
        Calculator().UseText(CurrentText(THistoryModel::hcExpression));
}

void TfHistory::Append1Click() {
    if (CurrentRow() >= 0)
        Calculator().AppendText(CurrentText(THistoryModel::hcExpression));
}

void TfHistory::CopyExpression1Click() {
    if (CurrentRow() >= 0)
        QGuiApplication::clipboard()->setText(CurrentText(THistoryModel::hcExpression));
}

void TfHistory::CopyResult1Click() {
    if (CurrentRow() >= 0)
        QGuiApplication::clipboard()->setText(CurrentText(THistoryModel::hcResult));
}

void TfHistory::Delete1Click() {
    const int Shown = DViewHistory->currentIndex().row();
    const std::vector<int32_t> Rows = SelectedRows();
    if (Rows.empty())
        return;
    const std::u16string Question = TranslateText(Rows.size() == 1 ? u"Delete the chosen entry?"
                                                                   : u"Delete the chosen entries?");
    if (Confirm(Question, DestructiveButtons({TMsgButton::Yes, TMsgButton::No})) != TMsgButton::Yes)
        return;
    FModel.Delete(Rows);
    // The keyboard goes on from where it was.
    if (FFilterModel->rowCount() > 0)
        DViewHistory->setCurrentIndex(
            FFilterModel->index(std::clamp(Shown, 0, FFilterModel->rowCount() - 1), 0));
}

void TfHistory::ClearAll1Click() {
    if (FModel.rowCount() == 0)
        return;
    const std::u16string Question = TranslateText(u"Clear the whole history?");
    if (Confirm(Question, DestructiveButtons({TMsgButton::Yes, TMsgButton::No})) == TMsgButton::Yes)
        FModel.Clear();
}

void TfHistory::SetFilter(const QString& Text) {
    if (EditFilter->text() != Text)
        EditFilter->setText(Text);
    FFilterModel->setFilterFixedString(Text);
    UpdateState();
}

void TfHistory::UpdateState() {
    const int Rows = FFilterModel->rowCount();
    const bool HasRow = Rows > 0;
    for (QAction* Item : {Use1, Append1, CopyExpression1, CopyResult1, Delete1})
        Item->setEnabled(HasRow);
    ClearAll1->setEnabled(FModel.rowCount() > 0);
    const TNumberSettings Counts{.Regional = &Calculator().Regional()};
    std::u16string Text = IntegerToText(Rows, 0, ofDisplay, Counts) + TranslateText(u" entries");
    if (Rows == 1)
        Text = IntegerToText(Rows, 0, ofDisplay, Counts) + TranslateText(u" entry");
    if (!EditFilter->text().isEmpty())
        Text +=
            TranslateText(u" shown of ") + IntegerToText(FModel.rowCount(), 0, ofDisplay, Counts);
    // An unchanged text costs the window no new layout.
    if (const QString Shown = QString::fromStdU16String(Text); StatusText->text() != Shown)
        StatusText->setText(Shown);
}
