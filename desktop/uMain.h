// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's calculator window: the input box, evaluated on every change, with
// the parser's messages, a status line and the result below it, the undo history of the
// input, the clipboard commands and the menus that choose how results are shown. The
// companion windows (favorites, history, function list, chart) are opened from here but are
// modules of their own; the common menu items are the framework's.
#pragma once

#include "uCalc.h"
#include "uCalculatorChannel.h"
#include "uCommon.h"
#include "uDriver.h"
#include "uFavorites.h"
#include "uStoredDefinitionsFile.h"
#include "uStoredFunctions.h"
#include "uUndoHistory.h"
#include "uVector.h"

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QKeySequence;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTextEdit;
class TIntegerDialog;
class TfChart;
class TfFunctions;
class TfTableForm;
class TParamDataModel;
class THistoryModel;
class THistoryRecorder;

class TfMain : public QMainWindow, public TCalculatorChannel {
    Q_OBJECT
public:
    // Regional: the user's regional settings, which the window shows numbers with when "Use
    // Windows Format" is checked, and its messages and counts always.
    explicit TfMain(const TRegionalSettings& Regional = {}, QWidget* Parent = nullptr);
    // Closes and frees the chart and function list windows, which store their positions.
    ~TfMain() override;

    // What the frame extends: the File, Options and Help menus and the tool bar's panel.
    TMainAnchors Anchors();

    // The input's text; setting it puts the caret at its end and makes one undo step.
    QString InputText() const override;
    void SetInputText(const QString& Text);
    // The last calculation: a change of format redraws its value without evaluating, and
    // the status line, the highlighting and the chart read it.
    const TCalculation& Calculation() const override { return FCalculation; }
    QString ResultText(long double Value) const override;
    bool RegionalNumbers() const override;
    const TRegionalSettings& Regional() const override { return FOutput.Regional; }
    void UseText(const QString& Text) override;
    void AppendText(const QString& Text) override;
    void InsertCall(const TFunction& Function, bool Completing) override;
    void CompanionVisible(TCompanion Window, bool Visible) override;
    // What the input's undo history keeps, in bytes.
    std::size_t UndoBytes() const { return Undos.Bytes(); }

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Evaluates the input and refreshes the result, the messages, the hints and the colours.
    void Recalculate();
    // Redraws the result and the status line from the last calculation and Output.
    void ShowResult();
    void UpdateUndoMenu();
    // Checks the items of the output kind, base, time layout, language and angle unit.
    void InitMenu();
    // Reads (Save false) or writes the window's settings in the settings file, if there is one.
    void RWMainOptions(bool Save);
    void HighlightInput();
    // A result of an input with messages is greyed like the input's unused text and described
    // as partial to screen readers.
    void MarkPartialResult(bool Partial);

    TOutput FOutput;
    // The unit of the angles in the calculations, from the menu "Radians" to "Degrees".
    TGoniometricFormat FAngleUnit = gfRad;
    // The input's texts, the current one among them; empty until the window is made.
    TUndoHistory Undos;
    // The word before the caret that the completion command replaces; -1 when none.
    int32_t DeleteIndex = -1;
    int32_t DeleteLength = 0;

    QWidget* PanelTool;
    QTextEdit* Input;
    QPlainTextEdit* EditErrors;
    QLineEdit* EditStatus;
    QPlainTextEdit* EditResult;

    QAction* ActionUndo;
    QAction* ActionRedo;

    QMenu* File1;
    QMenu* Input1;
    QAction* Undo1;
    QAction* Redo1;
    QAction* AvailableFunctionList1;
    QAction* AddToFavorites1;
    QAction* StoreDefinitions1;
    QAction* ViewDefinitions1;
    QAction* Copy2;
    QAction* Paste1;
    QAction* SyntaxHighlight1;
    QAction* HighlightBrackets1;

    QMenu* Common1;
    QAction* ResultToInput1;
    QAction* UseWindowsFormat1;
    QAction* UseThousandSeparator1;
    QAction* Rad1;
    QAction* Grad1;
    QAction* Cycle1;
    QAction* Deg1;

    QMenu* Result1;
    QAction* CopyResult1;
    QAction* Normal1;
    QMenu* Base1;
    QAction* Bin2;
    QAction* Oct2;
    QAction* Dec2;
    QAction* Hex2;
    QAction* Custom1;
    QAction* Time1;
    QMenu* XTimeFormat1;
    QAction* SS1;
    QAction* MMSS1;
    QAction* HMMSS1;
    QAction* HHMMSS1;
    QAction* DaysHHMMSS1;
    QAction* RomanNumerals1;
    QAction* ext1;
    QMenu* TextLanguage1;
    QAction* EnText1;
    QAction* FrText1;
    QAction* CzText1;
    QMenu* Precision1;
    QAction* Single32bit1;
    QAction* Double64bit1;
    QAction* Extended80bit1;
    QAction* ChangePrecision1;

    QMenu* Options1;
    QAction* ViewFunctions1;
    QAction* OrganizeFavorites1;
    QAction* ViewHistory1;
    QAction* Chart1;
    QAction* CopyChart1;
    QAction* SaveChartAs1;
    QAction* ViewErrors1;
    QAction* ViewStatus1;

    QMenu* Help1;

    QMenu* PopupMenuInput;
    QMenu* PopupMenuResult;

    void CreateControls();
    void CreateActions();
    void CreateMenus();
    void CreateInputMenu();
    void CreateCommonMenu();
    void CreateResultMenu();
    void CreateOptionsMenu();
    QMenu* CreatePopupMenu(const QMenu& Source);
    void CopyMenuItems(const QMenu& Source, QMenu& Copy);
    void FormCreate();
    // The routine registered with the settings file: RWMainOptions, with the input's change
    // signal held back while it is read.
    void RWSettings(bool Save);

    void FormResize();
    // Box with its edges moved to the nearest whole device pixels, where the scale is
    // fractional: a frame line between two device pixels is not drawn. KeepHeight moves the
    // top up rather than shrinking the box.
    QRect OnDevicePixels(const QRect& Box, bool KeepHeight = false) const;
    // The window's size when the settings file holds none: the menu bar, one row of the tool
    // bar, three lines of input, two lines of messages, the whole status line and two lines of
    // result, as the font, the translated texts and the tool bar built by then need; and no
    // less than a share of the screen.
    QSize FirstStartSize() const;
    void InputChange();
    void ActionUndoRedoExecute(const QAction* Sender);
    void Copy2Click();
    void Paste1Click();
    void CopyResult1Click();
    void ResultToInput1Click();
    void ViewErrors1Click();
    void ViewStatus1Click();
    void Chart1Click();
    // The "View Functions" window, made hidden on first use: the start does not show it.
    TfFunctions& FunctionsWindow();
    void ViewFunctions1Click();
    // Lists the functions whose names begin with the word before the caret, to replace it.
    void AvailableFunctionList1Click();
    void CopyChart1Click();
    void SaveChartAs1Click();
    // Asks for a name and stores the input as a favorite.
    void AddToFavorites1Click();
    void StoreDefinitions1Click();
    void ViewDefinitions1Click();
    // The definitions window's rows and the function lists from the stored definitions.
    void RefreshDefinitions();
    // The stored definitions as entries of the function lists, made again when they changed.
    std::shared_ptr<const TStoredFunctions> StoredFunctions();
    // The function lists show the stored definitions as they are now.
    void RefreshFunctionLists();
    void OrganizeFavorites1Click();
    // The history read, its recorder and its switch connected; its window shown when it was.
    void CreateHistory();
    // The history written once more and left by the settings file's saves.
    void FreeHistory();
    // The current calculation becomes an entry, when it is one (a result and no message).
    void RecordHistory();
    // The input changed: the history waits for it to rest.
    void HistoryInputChanged();
    void ViewHistory1Click();
    // Before either context menu opens: every copied item takes its source's state.
    void PopupMenuPopup();

    void Normal1Click(const QAction* Sender);
    void CurBase1Click(const QAction* Sender);
    void Custom1Click();
    void ApplyCustomBase(int32_t Base);
    void SS1Click(const QAction* Sender);
    void LanguageText1Click(const QAction* Sender);
    void Extended80bit1Click(QAction* Sender);
    void ChangePrecision1Click();
    void Rad1Click(const QAction* Sender);
    void UseWindowsFormat1Click();
    void UseThousandSeparator1Click();

    bool IsUndoKey(const QKeySequence& Key) const;

    TIntegerDialog* FBaseDialog = nullptr;
    // The chart window, made on the first "View Chart" and kept until the window is freed.
    TfChart* FChart = nullptr;
    // The "View Functions" window once made, freed with this window.
    TfFunctions* FFunctions = nullptr;
    // The favorites window, made on the first "View Favorites" and kept until this window is
    // freed.
    TfTableForm* fTableForm = nullptr;
    // The favorites, read and written with the window's settings.
    TParamDataModel FFavorites{FavoriteOptions};
    THistoryModel* FHistory = nullptr;
    THistoryRecorder* FHistoryRecorder = nullptr;
    // The history window, made on the first "View History" and kept until this window is
    // freed.
    TfTableForm* fHistory = nullptr;
    // The completion window, made on the first completion command; freed as a child.
    TfFunctions* fAvailableFunctions = nullptr;
    // Each item of the context menus with the main-menu item it mirrors.
    std::vector<std::pair<QAction*, const QAction*>> FPopupItems;
    // What the result and error boxes show, so that an unchanged text is not set again.
    QString FResultText;
    QString FErrorsText;
    TCalculation FCalculation;
    // The user's stored definitions, which every calculation may use.
    TStoredDefinitionsFile FStoredDefinitions;
    // The stored definitions that the function lists show, and their entries there.
    std::shared_ptr<const TDefinitions> FListedDefinitions;
    std::shared_ptr<const TStoredFunctions> FStoredFunctions;
    // Their rows in the definitions window, made when it first opens.
    std::unique_ptr<TParamDataModel> FDefinitionsModel;
    TfTableForm* fDefinitions = nullptr;
    // The settings file gave the window's size, or the window has been shown once.
    bool FSized = false;
    bool FPartialResult = false;
    // Closed and not shown again: the companions that close with it keep their checks.
    bool FClosed = false;
};
