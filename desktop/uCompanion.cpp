// SPDX-License-Identifier: GPL-3.0-or-later
// What every companion window does on showing and hiding, and its layout in the settings file.
#include "uCompanion.h"

#include "uDIniFile.h"
#include "uGridLayout.h"

#include <QHeaderView>
#include <QHideEvent>
#include <QShowEvent>

TfCompanion::TfCompanion(QWidget* Owner, TCalculatorChannel& Calculator, TCompanion Role,
                         const QString& Name, Qt::WindowFlags Flags)
    : QWidget(Owner, Flags), FCalculator(Calculator), FRole(Role) {
    setObjectName(Name);
}

TfCompanion::~TfCompanion() {
    if (FKept && MainIniFile != nullptr)
        MainIniFile->UnregisterRW(this);
}

void TfCompanion::KeepLayout(QHeaderView* Grid) {
    FGrid = Grid;
    if (MainIniFile == nullptr || FKept)
        return;
    FKept = true;
    FPlaced = FPlaced || MainIniFile->ValueExists(objectName().toStdU16String(), u"Left");
    MainIniFile->RegisterRW(this, [this](bool Save) { RWLayout(Save); });
}

void TfCompanion::RWLayout(bool Save) {
    MainIniFile->RWFormPos(this, Save);
    if (FGrid != nullptr)
        RWGridLayout(*MainIniFile,
                     objectName().toStdU16String() + u'.' +
                         FGrid->parentWidget()->objectName().toStdU16String(),
                     *FGrid, Save);
    RWState(Save);
}

void TfCompanion::showEvent(QShowEvent* Event) {
    if (!Event->spontaneous()) {
        // Made before its owner is on the screen, a window without a stored position is
        // centred over the owner when it first shows.
        if (!FPlaced && parentWidget() != nullptr) {
            FPlaced = true;
            move(parentWidget()->geometry().center() - rect().center());
        }
        FCalculator.CompanionVisible(FRole, true);
        FormShow();
    }
    QWidget::showEvent(Event);
}

// Minimizing the owner hides the window too, but not for the user: only a real hide counts.
void TfCompanion::hideEvent(QHideEvent* Event) {
    QWidget::hideEvent(Event);
    if (!Event->spontaneous()) {
        FCalculator.CompanionVisible(FRole, false);
        FormHide();
        // Written at once, so that a program ended by force keeps where the window was.
        if (FKept && MainIniFile != nullptr)
            RWLayout(true);
    }
}
