// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that choose how results are shown and how the input is read, and the check
// marks that show the current choice.
#include "uDictionary.h"
#include "uGoniometricFunctions.h"
#include "uIntegerDialog.h"
#include "uMain.h"
#include "uToolBar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

int Tag(const QAction* Item) {
    return Item->data().toInt();
}

// Checks the first item of Items, from First onwards, that carries the tag Value; items
// without a tag are passed over.
bool CheckTagged(const QList<QAction*>& Items, const QAction* First, int Value) {
    for (qsizetype Index = Items.indexOf(First); Index >= 0 && Index < Items.size(); ++Index) {
        QAction* Item = Items[Index];
        if (Item->data().isValid() && Tag(Item) == Value) {
            Item->setChecked(true);
            return true;
        }
    }
    return false;
}

void CheckAt(const QList<QAction*>& Items, qsizetype Index) {
    if (Index >= 0 && Index < Items.size())
        Items[Index]->setChecked(true);
}

} // namespace

void TfMain::Normal1Click(const QAction* Sender) {
    FOutput.OutputType = static_cast<TOutputType>(Tag(Sender));
    ShowResult();
    InitMenu();
}

void TfMain::CurBase1Click(const QAction* Sender) {
    FOutput.Base = static_cast<uint8_t>(Tag(Sender));
    FOutput.OutputType = otNumber;
    ShowResult();
    InitMenu();
}

void TfMain::Custom1Click() {
    if (FBaseDialog == nullptr) {
        FBaseDialog = new TIntegerDialog(this, QStringLiteral("Numeric Base"), 2, 36, 10,
                                         [this](int32_t Base) { ApplyCustomBase(Base); });
        FBaseDialog->setObjectName(QStringLiteral("NumericBaseDialog"));
        TranslateWindow(*FBaseDialog);
    }
    FBaseDialog->Execute(FOutput.Base);
}

void TfMain::ApplyCustomBase(int32_t Base) {
    FOutput.Base = static_cast<uint8_t>(Base);
    FOutput.OutputType = otNumber;
    InputChange();
    InitMenu();
}

void TfMain::SS1Click(const QAction* Sender) {
    FOutput.TimeFormat = static_cast<TDisplay>(XTimeFormat1->actions().indexOf(Sender));
    FOutput.OutputType = otTime;
    ShowResult();
    InitMenu();
}

void TfMain::LanguageText1Click(const QAction* Sender) {
    FOutput.Language = static_cast<TNumLanguage>(Tag(Sender));
    FOutput.OutputType = otText;
    ShowResult();
    InitMenu();
}

void TfMain::Extended80bit1Click(QAction* Sender) {
    Sender->setChecked(true);
    FOutput.Precision = Tag(Sender);
    ShowResult();
}

// A stored precision outside the menu's range formats as extended, so the cycle goes on
// from there to single.
void TfMain::ChangePrecision1Click() {
    FOutput.Precision = FOutput.Precision >= 0 && FOutput.Precision < 2 ? FOutput.Precision + 1 : 0;
    Extended80bit1Click(Precision1->actions().at(FOutput.Precision));
}

void TfMain::Rad1Click(const QAction* Sender) {
    FAngleUnit = static_cast<TGoniometricFormat>(Tag(Sender));
    InputChange();
    InitMenu();
}

void TfMain::UseWindowsFormat1Click() {
    Recalculate();
}

void TfMain::UseThousandSeparator1Click() {
    Recalculate();
}

// A base without an item of its own shows "Custom..." checked.
void TfMain::InitMenu() {
    CheckTagged(Result1->actions(), Normal1, FOutput.OutputType);
    if (!CheckTagged(Base1->actions(), Bin2, FOutput.Base))
        Custom1->setChecked(true);
    CheckAt(XTimeFormat1->actions(), FOutput.TimeFormat);
    CheckTagged(TextLanguage1->actions(), EnText1, FOutput.Language);
    CheckAt(Common1->actions(), Common1->actions().indexOf(Rad1) + FAngleUnit);
}
