// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands of the function list: "View Functions" and the completion of
// the word before the input's caret, both listing the stored definitions too.
#include "uCompanionSwitch.h"
#include "uCompletion.h"
#include "uDictionary.h"
#include "uFunctions.h"
#include "uMain.h"
#include "uQtText.h"

#include <QAction>
#include <QTextEdit>

TfFunctions& TfMain::FunctionsWindow() {
    if (FFunctions == nullptr) {
        FFunctions = new TfFunctions(*this, *this, QStringLiteral("fFunctions"));
        FFunctions->SetStoredFunctions(StoredFunctions());
        // "View Functions" hides the window from the window itself too.
        FFunctions->addAction(ViewFunctions1);
    }
    return *FFunctions;
}

void TfMain::ViewFunctions1Click() {
    ToggleCompanion(*ViewFunctions1, FunctionsWindow());
}

void TfMain::AvailableFunctionList1Click() {
    const QString Text = Input->toPlainText();
    const TWordSpan Word = WordBeforeCaret(View(Text), Input->textCursor().position());
    DeleteIndex = Word.Index;
    DeleteLength = Word.Length;
    if (fAvailableFunctions == nullptr) {
        // A second window of the list, with settings of its own under another name.
        fAvailableFunctions = new TfFunctions(*this, *this, QStringLiteral("fFunctions_1"));
        fAvailableFunctions->setWindowTitle(
            TranslateText(QStringLiteral("Available Function List")));
        fAvailableFunctions->SetStoredFunctions(StoredFunctions());
    }
    RefreshFunctionLists();
    // Each completion starts from the word alone.
    fAvailableFunctions->SetFilter({});
    fAvailableFunctions->ShowCompletion(
        MatchingKeyIndexes(
            View(Text).substr(static_cast<size_t>(Word.Index), static_cast<size_t>(Word.Length)),
            *StoredFunctions()),
        Input->mapToGlobal(QPoint(0, Input->height())));
}

std::shared_ptr<const TStoredFunctions> TfMain::StoredFunctions() {
    if (FStoredFunctions == nullptr || FListedDefinitions != FStoredDefinitions.Table()) {
        FListedDefinitions = FStoredDefinitions.Table();
        FStoredFunctions = std::make_shared<const TStoredFunctions>(*FListedDefinitions);
    }
    return FStoredFunctions;
}

void TfMain::RefreshFunctionLists() {
    const std::shared_ptr<const TStoredFunctions> Listed = FStoredFunctions;
    const std::shared_ptr<const TStoredFunctions> Stored = StoredFunctions();
    if (Stored == Listed)
        return;
    for (TfFunctions* Window : {FFunctions, fAvailableFunctions})
        if (Window != nullptr)
            Window->SetStoredFunctions(Stored);
}
