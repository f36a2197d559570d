// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's life cycle, its evaluation on every change, the undo history, and the
// clipboard and view commands.
#include "uMain.h"

#include "uAppendText.h"
#include "uChart.h"
#include "uColors.h"
#include "uCompanionSwitch.h"
#include "uCompletion.h"
#include "uDIniFile.h"
#include "uDictionary.h"
#include "uDriver.h"
#include "uError.h"
#include "uFloatPolicy.h"
#include "uFunctions.h"
#include "uGreetings.h"
#include "uHighlight.h"
#include "uMsg.h"
#include "uOutputFormat.h"
#include "uParamDataModel.h"
#include "uQtText.h"
#include "uResultInput.h"
#include "uStatusLine.h"
#include "uTree.h"
#include "ufTableForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>
#include <cassert>
#include <span>

namespace {

constexpr int DesignClientWidth = 499;
constexpr int DesignClientHeight = 253;
constexpr int MinimumOuterWidth = 192;
constexpr int MinimumOuterHeight = 183;
constexpr int PanelToolHeight = 24;
constexpr qsizetype MaxPasteLength = 65535;
// A text box takes about 0.1 s for 65,536 lines, the messages of a pasted line of illegal
// characters; the first thousand say all there is to say, and the hint gives the count.
constexpr int32_t MaxShownMessages = 1000;

// Qt's text boxes break lines with a lone LF.
QString BoxText(std::u16string_view Text) {
    return ToQString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The messages one per line, as far as the box shows them.
QString ErrorsText(const TParserMessages& Messages, const TRegionalSettings& Regional) {
    const int32_t Count = std::min(Messages.Count(), MaxShownMessages);
    std::u16string Text;
    for (int32_t Index = 0; Index < Count; ++Index) {
        if (Index > 0)
            Text += u'\n';
        Text += MessageToText(Messages.Messages()[Index], Regional);
    }
    return QString::fromStdU16String(Text);
}

void SetToolTip(QWidget& Widget, const QString& Hint) {
    if (Widget.toolTip() != Hint)
        Widget.setToolTip(Hint);
}

} // namespace

TfMain::TfMain(const TRegionalSettings& Regional, QWidget* Parent) : QMainWindow(Parent) {
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(QStringLiteral("Tallix Calculator"));
    // Durations in words follow the dictionary's language.
    FOutput.UnitWords = TranslateUnitWord;
    FOutput.Regional = Regional;
    // A window that starts minimized has no title on the accessibility bus until it is shown;
    // a screen reader finds it by this name all the same.
    setAccessibleName(windowTitle());
    CreateControls();
    CreateActions();
    CreateMenus();
    FormCreate();
}

TfMain::~TfMain() {
    // Writes the settings once more while every control is still there.
    if (MainIniFile != nullptr) {
        MainIniFile->UnregisterRW(this);
        MainIniFile->UnregisterRW(&FStoredDefinitions);
    }
    // The definitions window shows a model of this window's own, which goes before the
    // children do.
    delete fDefinitions;
    fDefinitions = nullptr;
    FreeHistory();
    // Closing the chart stores its position while the settings file is still there.
    if (FChart != nullptr) {
        FChart->close();
        delete FChart;
    }
    if (FFunctions != nullptr) {
        FFunctions->close();
        delete FFunctions;
    }
    delete fTableForm;
}

void TfMain::CreateControls() {
    auto* Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(Client);

    PanelTool = new QWidget(Client);
    PanelTool->setObjectName(QStringLiteral("PanelTool"));
    PanelTool->setGeometry(0, 0, DesignClientWidth, PanelToolHeight);

    Input = new QTextEdit(Client);
    Input->setObjectName(QStringLiteral("Input"));
    Input->setAccessibleName(QStringLiteral("Input"));
    Input->setAcceptRichText(false);
    // The window keeps the history itself; the box's own would also record every colouring.
    Input->setUndoRedoEnabled(false);
    Input->setLineWrapMode(QTextEdit::NoWrap);
    // The desktop's own sans-serif face, which is loaded already, at 13 pixels.
    QFont SansSerif = QApplication::font();
    SansSerif.setPixelSize(13);
    Input->setFont(SansSerif);
    Input->setGeometry(8, PanelToolHeight + 8, DesignClientWidth - 16, 19);
    Input->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Input, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        PopupMenuPopup();
        PopupMenuInput->popup(Input->viewport()->mapToGlobal(Pos));
    });
    connect(Input, &QTextEdit::textChanged, this, &TfMain::InputChange);
    Input->installEventFilter(this);

    EditErrors = new QPlainTextEdit(Client);
    EditErrors->setObjectName(QStringLiteral("EditErrors"));
    EditErrors->setAccessibleName(QStringLiteral("EditErrors"));
    EditErrors->setReadOnly(true);
    EditErrors->setLineWrapMode(QPlainTextEdit::NoWrap);
    EditErrors->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditErrors->setGeometry(8, 0, DesignClientWidth - 16, 0);

    EditStatus = new QLineEdit(Client);
    EditStatus->setObjectName(QStringLiteral("EditStatus"));
    EditStatus->setAccessibleName(QStringLiteral("EditStatus"));
    EditStatus->setReadOnly(true);
    EditStatus->setGeometry(10, 0, DesignClientWidth - 18, 21);

    EditResult = new QPlainTextEdit(Client);
    EditResult->setObjectName(QStringLiteral("EditResult"));
    EditResult->setAccessibleName(QStringLiteral("EditResult"));
    EditResult->setReadOnly(true);
    QFont Monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Monospace.setPixelSize(12);
    EditResult->setFont(Monospace);
    // Two lines, a result and its base, fit the box's 41 pixels without a scroll bar.
    EditResult->document()->setDocumentMargin(2);
    EditResult->setGeometry(8, 0, DesignClientWidth - 16, 41);
    EditResult->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EditResult, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        PopupMenuPopup();
        PopupMenuResult->popup(EditResult->viewport()->mapToGlobal(Pos));
    });

    Client->installEventFilter(this);
    PanelTool->installEventFilter(this);
    setMinimumSize(MinimumOuterWidth, MinimumOuterHeight);
    resize(DesignClientWidth, DesignClientHeight + menuBar()->sizeHint().height());
}

void TfMain::FormCreate() {
    DeleteIndex = -1;
    // Registered, so that every save of the settings file (the timer's too) writes the input,
    // the format and the favorites, and a reload of the file reads them again.
    if (MainIniFile != nullptr)
        MainIniFile->RegisterRW(this, [this](bool Save) { RWSettings(Save); });
    // Before the first calculation, which may use them.
    if (MainIniFile != nullptr)
        MainIniFile->RegisterRW(&FStoredDefinitions, [this](bool Save) {
            FStoredDefinitions.Serialize(*MainIniFile, Save);
            // A reload of the file shows its definitions.
            if (!Save)
                RefreshDefinitions();
        });
    EditErrors->setVisible(ViewErrors1->isChecked());
    EditStatus->setVisible(ViewStatus1->isChecked());
    Undos.Reset(Input->toPlainText());
    PopupMenuInput = CreatePopupMenu(*Input1);
    PopupMenuResult = CreatePopupMenu(*Result1);
    InitMenu();
    Input->selectAll();
    Recalculate();
    if (Chart1->isChecked())
        Chart1Click();
    if (ViewFunctions1->isChecked())
        ViewFunctions1Click();
    if (OrganizeFavorites1->isChecked())
        OrganizeFavorites1Click();
    CreateHistory();
}

void TfMain::showEvent(QShowEvent* Event) {
    FClosed = false;
    UpdateUndoMenu();
    // By the first showing the tool bar is built and the texts are translated.
    if (!FSized && !Event->spontaneous()) {
        FSized = true;
        setGeometry(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, FirstStartSize(),
                                        screen()->availableGeometry()));
    }
    // The least size is that of the whole window, frame included, as far as the frame is
    // known.
    if (const QWindow* Window = windowHandle()) {
        const QMargins Frame = Window->frameMargins();
        setMinimumSize(std::max(0, MinimumOuterWidth - Frame.left() - Frame.right()),
                       std::max(0, MinimumOuterHeight - Frame.top() - Frame.bottom()));
    }
    QMainWindow::showEvent(Event);
}

void TfMain::RWSettings(bool Save) {
    {
        const QSignalBlocker Detached(Input);
        RWMainOptions(Save);
    }
    // Read again from a file changed outside while the window runs: show what was read.
    if (!Save && Undos.Count() > 0) {
        InitMenu();
        InputChange();
    }
}

void TfMain::closeEvent(QCloseEvent* Event) {
    RecordHistory();
    RWMainOptions(true);
    // The end of the program closes the companions too; they open again at the next start.
    FClosed = true;
    Event->accept();
}

bool TfMain::eventFilter(QObject* Watched, QEvent* Event) {
    // Ctrl+Space with Shift or Alt held as well completes too; Ctrl+Space alone is the
    // shortcut of "Available Function List...".
    if (Watched == Input && Event->type() == QEvent::KeyPress) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->key() == Qt::Key_Space && Key->modifiers().testFlag(Qt::ControlModifier)) {
            AvailableFunctionList1Click();
            return true;
        }
        // The box would break the line with U+2028, which the language reads as an illegal
        // character; the user means an ordinary line break.
        if ((Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) &&
            Key->modifiers().testFlag(Qt::ShiftModifier)) {
            Input->textCursor().insertText(QStringLiteral("\n"));
            return true;
        }
    }
    // The input box would claim the undo and redo keys for its own (switched off) history.
    if (Watched == Input && Event->type() == QEvent::ShortcutOverride &&
        IsUndoKey(QKeySequence(static_cast<QKeyEvent*>(Event)->keyCombination()))) {
        Event->ignore();
        return true;
    }
    if (Watched == centralWidget() && Event->type() == QEvent::Resize)
        FormResize();
    // The tool bar takes another row, or gives one back, as its width changes.
    if (Watched == PanelTool && Event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(Event)->oldSize().height() != PanelTool->height())
        FormResize();
    return QMainWindow::eventFilter(Watched, Event);
}

bool TfMain::IsUndoKey(const QKeySequence& Key) const {
    for (const QAction* Action : {ActionUndo, ActionRedo}) {
        if (Action->shortcuts().contains(Key))
            return true;
    }
    return false;
}

// Top to bottom: tool bar, input, errors (sharing the height above the status line
// with the input), status line and result, each box keeping its left edge.
void TfMain::FormResize() {
    const int W = centralWidget()->width();
    const int H = centralWidget()->height();
    PanelTool->resize(W, PanelTool->height());
    const QRect Result = EditResult->geometry();
    EditResult->setGeometry(OnDevicePixels(
        {Result.left(), H - Result.height() - 8, W - 2 * Result.left(), Result.height()}, true));
    const QRect Status = EditStatus->geometry();
    EditStatus->setGeometry(OnDevicePixels({Status.left(), EditResult->y() - Status.height() - 8,
                                            W - Status.left() - EditResult->x(), Status.height()},
                                           true));
    const int h = (EditStatus->y() - 16) / 2;
    const int Left = Input->x();
    Input->setGeometry(
        OnDevicePixels({Left, PanelTool->height() + Left, W - 2 * Left, std::max(h, 19)}));
    const int ErrorsLeft = EditErrors->x();
    EditErrors->setGeometry(
        OnDevicePixels({ErrorsLeft, Input->y() + Input->height(), W - 2 * ErrorsLeft,
                        std::max(0, h - PanelTool->height())}));
}

void TfMain::InputChange() {
    if (Undos.Add(Input->toPlainText()))
        UpdateUndoMenu();
    Recalculate();
    HistoryInputChanged();
}

void TfMain::Recalculate() {
    const bool UseRegional = UseWindowsFormat1->isChecked();
    const bool Grouping = UseThousandSeparator1->isChecked();
    const TNumberSettings Numbers{
        .Base = 10, .ThousandSeparator = Grouping, .Regional = &FOutput.Regional};
    FOutput.OutputFormat = UseRegional ? ofDisplay : ofIO;
    const QString Text = Input->toPlainText();
    if (const auto Greeting = GreetingFor(View(Text))) {
        FCalculation.Messages.Clear();
        MarkPartialResult(false);
        if (FResultText != BoxText(TranslateText(*Greeting))) {
            FResultText = BoxText(TranslateText(*Greeting));
            EditResult->setPlainText(FResultText);
        }
    } else {
        FCalculation =
            // Overflow and undefined operations give infinities and NaN in this program.
            Calculate(View(Text),
                      {.Separators = UseRegional ? SeparatorsOf(FOutput.Regional) : TSeparators(),
                       .GroupDigits = Grouping,
                       .Regional = &FOutput.Regional,
                       .AngleUnit = FAngleUnit,
                       .FloatPolicy = TFloatPolicy::Mask,
                       .X = FChart != nullptr ? FChart->PlottedX() : TVector(),
                       .Definitions = FStoredDefinitions.Table()});
        ShowResult();
    }

    const QString Errors = ErrorsText(FCalculation.Messages, FOutput.Regional);
    if (Errors != FErrorsText) {
        FErrorsText = Errors;
        EditErrors->setPlainText(Errors);
    }
    const int32_t Count = FCalculation.Messages.Count();
    SetToolTip(*EditErrors, BoxText(TranslateText(IntegerToText(Count, 0, ofDisplay, Numbers) +
                                                  u" message" + (Count == 1 ? u"." : u"s."))));

    SetToolTip(*Input, Text.isEmpty()
                           ? TranslateText(QStringLiteral("Ctrl+I Indent\nCtrl+L Left Alignment\n"
                                                          "Ctrl+E Center Alignment\n"
                                                          "Ctrl+R Right Alignment"))
                           : BoxText(TranslateText(u"Text Size: ") +
                                     IntegerToText(Text.size(), 0, ofDisplay, Numbers)));
    HighlightInput();
    if (FChart != nullptr)
        FChart->Draw();
}

QString TfMain::ResultText(long double Value) const {
    const long double Values[] = {Value};
    return BoxText(VectorToText(Values, FOutput, UseThousandSeparator1->isChecked()));
}

bool TfMain::RegionalNumbers() const {
    return UseWindowsFormat1->isChecked();
}

void TfMain::ShowResult() {
    const bool Grouping = UseThousandSeparator1->isChecked();
    const TNumberSettings Numbers{
        .Base = 10, .ThousandSeparator = Grouping, .Regional = &FOutput.Regional};
    const TVector& Value = FCalculation.Value;
    std::u16string Text = VectorToText(std::span(Value.data(), Value.size()), FOutput, Grouping);
    if (FOutput.OutputType == otNumber && FOutput.Base != 10)
        Text += u"\n(" + IntegerToText(FOutput.Base, 0, ofDisplay, Numbers) + u")";
    const QString Result = BoxText(Text);
    if (Result != FResultText) {
        FResultText = Result;
        EditResult->setPlainText(Result);
    }
    MarkPartialResult(FCalculation.Messages.Count() > 0);

    const TCalculationFigures& Figures = FCalculation.Figures;
    const QString Status = BoxText(StatusLineText(
        {Figures.ElapsedTicks, TickFrequency, Input->document()->characterCount() - 1,
         Figures.MaxBracketDepth, Figures.TreeDepth, Figures.NodeCount},
        Numbers));
    if (Status != EditStatus->text()) {
        EditStatus->setText(Status);
        // The line shows its beginning, not the caret that setting the text left at its end.
        EditStatus->setCursorPosition(0);
    }
}

void TfMain::MarkPartialResult(bool Partial) {
    const QString Description =
        Partial ? TranslateText(QStringLiteral("partial result")) : QString();
    if (EditResult->accessibleDescription() != Description)
        EditResult->setAccessibleDescription(Description);
    if (Partial == FPartialResult)
        return;
    FPartialResult = Partial;
    if (!Partial) {
        EditResult->setPalette(QPalette());
        return;
    }
    // The grey of the input's unused text, which still reads well on the box.
    const QPalette& Look = Input->palette();
    QPalette Greyed = EditResult->palette();
    Greyed.setColor(QPalette::Text, GreyedText(Look.color(QPalette::Active, QPalette::Text),
                                               Look.color(QPalette::Active, QPalette::Base)));
    EditResult->setPalette(Greyed);
}

void TfMain::HighlightInput() {
    const QSignalBlocker Detached(Input);
    ::HighlightInput(*Input, FCalculation.Messages, SyntaxHighlight1->isChecked(),
                     HighlightBrackets1->isChecked());
}

void TfMain::UpdateUndoMenu() {
    Redo1->setEnabled(Undos.CanRedo());
    Undo1->setEnabled(Undos.CanUndo());
}

void TfMain::ActionUndoRedoExecute(const QAction* Sender) {
    if (!Undos.Move(Sender->data().toInt()))
        return;
    UpdateUndoMenu();
    const QSignalBlocker Detached(Input);
    SetInputText(Undos.Current());
    Recalculate();
}

QString TfMain::InputText() const {
    return Input->toPlainText();
}

void TfMain::SetInputText(const QString& Text) {
    Input->setPlainText(Text);
    Input->moveCursor(QTextCursor::End);
}

void TfMain::UseText(const QString& Text) {
    SetInputText(Text);
    activateWindow();
    Input->setFocus();
}

void TfMain::AppendText(const QString& Text) {
    UseText(AppendedText(Input->toPlainText(), Text));
}

void TfMain::InsertCall(const TFunction& Function, bool Completing) {
    const TWordSpan Span = Completing ? TWordSpan{std::max(DeleteIndex, 0), DeleteLength}
                                      : TWordSpan{Input->textCursor().position(), 0};
    const TCallTemplate Inserted = InsertCallTemplate(View(Input->toPlainText()), Span, Function);
    Input->setPlainText(ToQString(Inserted.Text));
    QTextCursor Caret = Input->textCursor();
    Caret.setPosition(Inserted.Caret);
    Input->setTextCursor(Caret);
}

void TfMain::CompanionVisible(TCompanion Window, bool Visible) {
    if (FClosed && !Visible)
        return;
    switch (Window) {
    case TCompanion::Chart:
        Chart1->setChecked(Visible);
        break;
    case TCompanion::Functions:
        ViewFunctions1->setChecked(Visible);
        break;
    case TCompanion::Completion:
        // The keyboard goes back to the input, also where no window manager hands it back
        // when a modal window closes.
        if (!Visible) {
            activateWindow();
            Input->setFocus();
        }
        break;
    case TCompanion::Favorites:
        OrganizeFavorites1->setChecked(Visible);
        break;
    case TCompanion::Definitions:
        ViewDefinitions1->setChecked(Visible);
        break;
    case TCompanion::History:
        ViewHistory1->setChecked(Visible);
        break;
    }
}

TMainAnchors TfMain::Anchors() {
    return {*this, File1, Options1, Help1, PanelTool};
}

void TfMain::Copy2Click() {
    QGuiApplication::clipboard()->setText(Input->toPlainText());
}

void TfMain::Paste1Click() {
    QString Text = QGuiApplication::clipboard()->text();
    if (Text.size() > MaxPasteLength) {
        Text.truncate(MaxPasteLength);
        // Half of a character is no character.
        if (Text.back().isHighSurrogate())
            Text.chop(1);
    }
    SetInputText(Text);
}

void TfMain::CopyResult1Click() {
    RecordHistory();
    QGuiApplication::clipboard()->setText(EditResult->toPlainText());
}

void TfMain::ResultToInput1Click() {
    RecordHistory();
    if (GreetingFor(View(Input->toPlainText()))) {
        SetInputText(EditResult->toPlainText());
        return;
    }
    const TVector& Value = FCalculation.Value;
    SetInputText(BoxText(ResultInputText(std::span(Value.data(), Value.size()), FOutput)));
}

void TfMain::ViewErrors1Click() {
    EditErrors->setVisible(ViewErrors1->isChecked());
}

void TfMain::ViewStatus1Click() {
    EditStatus->setVisible(ViewStatus1->isChecked());
}

void TfMain::Chart1Click() {
    if (FChart == nullptr) {
        try {
            FChart = new TfChart(this, *this);
        } catch (const EError& E) {
            Chart1->setChecked(false);
            ExceptionMessage(E);
            return;
        }
        // "View Chart" hides the window from the window itself too.
        FChart->addAction(Chart1);
    }
    ToggleCompanion(*Chart1, *FChart);
}

void TfMain::CopyChart1Click() {
    if (FChart != nullptr)
        FChart->CopyChart();
}

void TfMain::SaveChartAs1Click() {
    if (FChart != nullptr)
        FChart->SaveChartAs();
}
