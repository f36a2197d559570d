// SPDX-License-Identifier: GPL-3.0-or-later
// The function list window: the filter box, the grid, its keys and clicks, the insertion of a
// call template into the main window's input.
#include "uFunctions.h"

#include "uCompletion.h"
#include "uDictionary.h"
#include "uQtText.h"
#include "uShellOpen.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <utility>

namespace {

// The size the window starts at, set before FormCreate calls KeepLayout, so a size read from the
// settings file replaces it.
constexpr int DesignClientWidth = 407;
constexpr int DesignClientHeight = 289;
// The description column gets this fixed width; the other columns are measured from sample texts.
constexpr int DescriptionWidth = 256;

} // namespace

TfFunctions::TfFunctions(QWidget& Owner, TCalculatorChannel& Calculator, const QString& Name)
    : TfCompanion(&Owner, Calculator, TCompanion::Functions, Name,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Function List"));

    EditFilter = new QLineEdit(this);
    EditFilter->setObjectName(QStringLiteral("EditFilter"));
    // Named by its label, whose "&" the screen reader does not read.
    EditFilter->setAccessibleName(TranslateText(QStringLiteral("Filter")));
    EditFilter->setPlaceholderText(TranslateText(QStringLiteral("Filter")));
    EditFilter->setToolTip(
        QStringLiteral("Shows the functions whose name or description contains this text"));
    EditFilter->setClearButtonEnabled(true);
    // The filter box's keys go through eventFilter, so Return, Enter, Escape and Down act on the
    // list.
    EditFilter->installEventFilter(this);
    // Each edit of the box filters the list again.
    connect(EditFilter, &QLineEdit::textChanged, this, &TfFunctions::SetFilter);
    auto* LabelFilter = new QLabel(QStringLiteral("&Filter:"), this);
    LabelFilter->setObjectName(QStringLiteral("LabelFilter"));
    // The label's "&F" moves the focus to the filter box.
    LabelFilter->setBuddy(EditFilter);

    Model = new TFunctionsModel(this);
    DViewFunctions = new QTableView(this);
    DViewFunctions->setObjectName(QStringLiteral("DViewFunctions"));
    DViewFunctions->setAccessibleName(QStringLiteral("DViewFunctions"));
    DViewFunctions->setModel(Model);
    DViewFunctions->setSelectionBehavior(QAbstractItemView::SelectRows);
    DViewFunctions->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell is editable, so Return reaches DViewFunctionsKeyDown instead of opening an editor.
    DViewFunctions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid instead of moving between cells.
    DViewFunctions->setTabKeyNavigation(false);
    DViewFunctions->setWordWrap(false);
    DViewFunctions->verticalHeader()->hide();
    // Rows are as high as one line of the font plus 4 pixels.
    DViewFunctions->verticalHeader()->setDefaultSectionSize(DViewFunctions->fontMetrics().height() +
                                                            4);
    DViewFunctions->installEventFilter(this);
    // Mouse releases arrive at the viewport, not at the view, so both are watched: the view for
    // keys, the viewport for clicks.
    DViewFunctions->viewport()->installEventFilter(this);
    auto* FilterRow = new QHBoxLayout;
    FilterRow->setContentsMargins(6, 0, 6, 0);
    FilterRow->addWidget(LabelFilter);
    FilterRow->addWidget(EditFilter, 1);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 6, 0, 0);
    Layout->setSpacing(4);
    Layout->addLayout(FilterRow);
    Layout->addWidget(DViewFunctions, 1);
    // Focusing the window puts the keyboard in the grid.
    setFocusProxy(DViewFunctions);

    resize(DesignClientWidth, DesignClientHeight);
    FormCreate();
    TranslateWindow(*this);
}

void TfFunctions::FormCreate() {
    QHeaderView& Header = *DViewFunctions->horizontalHeader();
    Header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Header.setSectionsMovable(true);
    Header.setStretchLastSection(false);
    Header.setSortIndicatorClearable(true);
    // A clearable indicator at section -1 starts the grid unsorted, in the model's order, and lets
    // a third click on a header return to it.
    Header.setSortIndicator(-1, Qt::AscendingOrder);
    DViewFunctions->setSortingEnabled(true);
    // Each column as wide as its longest usual text, with the cell's own margins, its grid
    // line and room for the rounding of the text's layout, so that the text is not elided.
    const int Margins =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DViewFunctions) + 1) + 4;
    const QFontMetrics Metrics = DViewFunctions->fontMetrics();
    Header.resizeSection(TFunctionsModel::colGroup,
                         Metrics.horizontalAdvance(QStringLiteral("Goniometric")) + Margins);
    Header.resizeSection(TFunctionsModel::colName,
                         Metrics.horizontalAdvance(QStringLiteral("VarianceCoef")) + Margins);
    Header.resizeSection(TFunctionsModel::colArguments,
                         Metrics.horizontalAdvance(QStringLiteral("Any")) + Margins);
    Header.resizeSection(TFunctionsModel::colDescription, DescriptionWidth);

    // After the default widths, so a grid layout read from the settings file replaces them.
    KeepLayout(&Header);
    // The list starts with every used key of the registry.
    SetKeyIndexes(FunctionTable().GetUsedKeyIndexes());
}

void TfFunctions::SetKeyIndexes(TArrayOfKey Value) {
    Model->SetKeyIndexes(std::move(Value));
}

void TfFunctions::SetStoredFunctions(std::shared_ptr<const TStoredFunctions> Value) {
    Model->SetStoredFunctions(std::move(Value));
}

void TfFunctions::SetFilter(const QString& Text) {
    // The check keeps the box in step when the filter is set from outside; set from the box
    // itself, the texts are equal and setText is not called again.
    if (EditFilter->text() != Text)
        EditFilter->setText(Text);
    Model->SetFilter(Text);
    // The first row becomes current, so Return inserts it without a move in the grid.
    if (Model->rowCount() > 0)
        DViewFunctions->setCurrentIndex(Model->index(0, 0));
}

void TfFunctions::ShowCompletion(TArrayOfKey Keys, QPoint TopLeft) {
    SetKeyIndexes(std::move(Keys));
    DViewFunctions->clearSelection();
    DViewFunctions->selectRow(0);
    // The Tool window type is what InsertFunction reads as completion mode; the flags are set only
    // when the type differs.
    if (windowType() != Qt::Tool)
        setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // While the completion shows, no other window of the program takes input.
    setWindowModality(Qt::ApplicationModal);
    SetRole(TCompanion::Completion);
    move(TopLeft);
    // Placed at TopLeft, the window is not centred over its owner by showEvent.
    MarkPlaced();
    show();
    activateWindow();
    DViewFunctions->setFocus();
}

bool TfFunctions::eventFilter(QObject* Watched, QEvent* Event) {
    // Returning true consumes the key, so the grid or the box never sees it.
    if (Watched == DViewFunctions && Event->type() == QEvent::KeyPress &&
        DViewFunctionsKeyDown(static_cast<QKeyEvent*>(Event)->key()))
        return true;
    if (Watched == EditFilter && Event->type() == QEvent::KeyPress &&
        EditFilterKeyDown(static_cast<QKeyEvent*>(Event)->key()))
        return true;
    if (Watched == DViewFunctions->viewport() && Event->type() == QEvent::MouseButtonRelease) {
        const auto* Mouse = static_cast<QMouseEvent*>(Event);
        // indexAt gives an invalid index outside the cells, which DViewFunctionsCellClick ignores.
        if (Mouse->button() == Qt::LeftButton)
            DViewFunctionsCellClick(DViewFunctions->indexAt(Mouse->position().toPoint()));
    }
    return QWidget::eventFilter(Watched, Event);
}

bool TfFunctions::DViewFunctionsKeyDown(int Key) {
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        InsertFunction();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_F1:
        OpenReferenceLink(DViewFunctions->currentIndex().row());
        return true;
    default:
        return false;
    }
}

bool TfFunctions::EditFilterKeyDown(int Key) {
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // In the filter box Return, Enter and Escape act as in the grid, inserting the current row
        // or closing the window.
        return DViewFunctionsKeyDown(Key);
    case Qt::Key_Down:
        // Down moves the keyboard into the grid, making the first row current when there is none.
        if (!DViewFunctions->currentIndex().isValid() && Model->rowCount() > 0)
            DViewFunctions->setCurrentIndex(Model->index(0, 0));
        DViewFunctions->setFocus();
        return true;
    default:
        return false;
    }
}

void TfFunctions::DViewFunctionsCellClick(const QModelIndex& Index) {
    // Only a click in the description column opens the link; a click elsewhere just selects.
    if (Index.isValid() && Index.column() == TFunctionsModel::colDescription)
        OpenReferenceLink(Index.row());
}

// The completion window replaces the word that its command recorded. The "View Functions"
// window inserts at the input's caret and replaces nothing: the recorded word may belong to
// an earlier text, and without one the whole input would be lost.
void TfFunctions::InsertFunction() {
    const TFunction* Function = Model->Entry(DViewFunctions->currentIndex().row());
    if (Function == nullptr)
        return;
    // The completion window closes after inserting; the "View Functions" window stays open for
    // more calls.
    const bool Completion = windowType() == Qt::Tool;
    Calculator().InsertCall(*Function, Completion);
    if (Completion)
        close();
}

void TfFunctions::OpenReferenceLink(int Row) {
    const TFunction* Function = Model->Entry(Row);
    if (Function == nullptr)
        return;
    const std::u16string_view Link = ReferenceLink(Function->Description);
    // A description without "//" opens nothing.
    if (Link.empty())
        return;
    ShellOpen(ToQString(Link));
}
