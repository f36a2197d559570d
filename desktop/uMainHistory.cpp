// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the calculation history: what a recordable calculation is, when
// it is recorded, the history's file beside the settings file, the switch of the global
// options, and the history window.
#include "uCommon.h"
#include "uCompanionSwitch.h"
#include "uDIniFile.h"
#include "uDriver.h"
#include "uGreetings.h"
#include "uHistory.h"
#include "uMain.h"
#include "uQtText.h"
#include "uTree.h"
#include "ufHistory.h"
#include "ufTableForm.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// "History.txt" in the folder of the settings file, as the log lies there too.
std::u16string HistoryFileName(const std::u16string& IniFileName) {
    const size_t Slash = IniFileName.rfind(u'/');
    return (Slash == std::u16string::npos ? std::u16string() : IniFileName.substr(0, Slash + 1)) +
           u"History.txt";
}

// A number alone is its own result (as "Result To Input" leaves it): no calculation to keep.
bool IsPlainNumber(const TExpression& Expression) {
    return Expression.NodeTotal() == 1 && Expression.Root().Kind() == TNodeKind::Number;
}

} // namespace

void TfMain::CreateHistory() {
    FHistory = new THistoryModel(this);
    FHistoryRecorder = new THistoryRecorder(
        *FHistory,
        [this]() -> std::optional<THistoryRecorder::TCalculation> {
            const QString Text = Input->toPlainText();
            if (Text.trimmed().isEmpty() || FCalculation.Messages.Count() > 0 ||
                GreetingFor(View(Text)) || IsPlainNumber(FCalculation.Expression))
                return std::nullopt;
            const QString Result = EditResult->toPlainText();
            if (Result.isEmpty())
                return std::nullopt;
            return THistoryRecorder::TCalculation{Text, Result};
        },
        this);
    if (MainIniFile != nullptr)
        FHistory->SetFileName(HistoryFileName(MainIniFile->FileName()));
    if (CommonMenu != nullptr) {
        FHistory->SetEnabled(CommonMenu->Value(goKeepCalculationHistory) != 0);
        CommonMenu->OnOptionChanged = [this](TGlobalOption Option) {
            if (Option == goKeepCalculationHistory)
                FHistory->SetEnabled(CommonMenu->Value(Option) != 0);
        };
    }
    if (FHistory->Enabled())
        FHistory->Load();
    // Written by the settings file's saves: its timer's, and once more when this window goes.
    if (MainIniFile != nullptr)
        MainIniFile->RegisterRW(FHistory, [this](bool Save) {
            if (Save)
                FHistory->Save();
        });
    if (ViewHistory1->isChecked())
        ViewHistory1Click();
}

void TfMain::FreeHistory() {
    if (FHistory == nullptr)
        return;
    delete fHistory;
    fHistory = nullptr;
    if (CommonMenu != nullptr)
        CommonMenu->OnOptionChanged = nullptr;
    if (MainIniFile != nullptr)
        MainIniFile->UnregisterRW(FHistory);
}

void TfMain::RecordHistory() {
    if (FHistoryRecorder != nullptr)
        FHistoryRecorder->RecordNow();
}

void TfMain::HistoryInputChanged() {
    if (FHistoryRecorder != nullptr)
        FHistoryRecorder->InputChanged();
}

void TfMain::ViewHistory1Click() {
    if (fHistory == nullptr) {
        fHistory = CreateHistoryForm(*FHistory, *this, this);
        // Ctrl+K hides the window from the window itself too.
        fHistory->addAction(ViewHistory1);
    }
    ToggleCompanion(*ViewHistory1, *fHistory);
}
