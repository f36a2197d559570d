// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of the calculator's companion windows (the chart, the function list, the
// favorites and the history): a window of its own over its owner that tells the calculator
// through the channel when it shows and hides, shows centred over the owner the first time
// when the settings file gives it no position, and keeps its position, size and grid layout in
// the settings file (sections named after the window, and the window and the grid joined by a
// "."), read when it is made and written at every save of the file and when it goes.
#pragma once

#include "uCalculatorChannel.h"

#include <QString>
#include <QWidget>

class QHeaderView;

class TfCompanion : public QWidget {
    Q_OBJECT
public:
    // Writes the layout once more and leaves the settings file.
    ~TfCompanion() override;

protected:
    // Name names the window and its settings sections.
    TfCompanion(QWidget* Owner, TCalculatorChannel& Calculator, TCompanion Role,
                const QString& Name, Qt::WindowFlags Flags = Qt::Window);

    TCalculatorChannel& Calculator() const { return FCalculator; }
    // The function list serves as the completion window too.
    void SetRole(TCompanion Role) { FRole = Role; }
    TCompanion Role() const { return FRole; }
    // Reads the layout and keeps it from now on: called once the window is built. Grid: the
    // grid whose columns are kept with it, or none.
    void KeepLayout(QHeaderView* Grid);
    // The window was placed by its maker: it is not centred over its owner.
    void MarkPlaced() { FPlaced = true; }

    // After the window showed, and after it hid, as the user sees it (not when its owner is
    // minimized).
    virtual void FormShow() {}
    virtual void FormHide() {}
    // What a window keeps in the settings file besides its layout, read and written with it.
    virtual void RWState(bool /*Save*/) {}

    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void RWLayout(bool Save);

    TCalculatorChannel& FCalculator;
    TCompanion FRole;
    QHeaderView* FGrid = nullptr;
    bool FKept = false;
    // Whether the window has a position: one from the settings file, or the first it showed at.
    bool FPlaced = false;
};
