// SPDX-License-Identifier: GPL-3.0-or-later
// The typed operations that read and write the state of Qt controls.
#include "uDIniFile.h"
#include "uQtText.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>

namespace {

std::u16string KeyOf(const QObject* Object) {
    return NameWithoutNumber(Object->objectName().toStdU16String());
}

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
constexpr std::array<std::u16string_view, 3> WindowStateNames = {u"wsNormal", u"wsMinimized",
                                                                 u"wsMaximized"};

bool Resizable(const QWidget* Form) {
    return Form->minimumSize() != Form->maximumSize();
}

// Centred over the active window or else the main window, when that is another window;
// otherwise over the work area of the screen nearest to the form.
QPoint CenterPoint(const QWidget* Form, QSize Size) {
    const QWidget* Owner = QApplication::activeWindow();
    if (Owner == nullptr) {
        for (QWidget* Window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMainWindow*>(Window) != nullptr) {
                Owner = Window;
                break;
            }
        }
    }
    QRect Area;
    if (Owner != nullptr && Owner != Form)
        Area = Owner->geometry();
    else if (const QScreen* Screen = Form->screen(); Screen != nullptr)
        Area = Screen->availableGeometry();
    return {Area.left() + (Area.width() - Size.width()) / 2,
            Area.top() + (Area.height() - Size.height()) / 2};
}

// The union of the screens' work areas; empty without a screen.
QRect Desktop() {
    QRect Area;
    for (const QScreen* Screen : QGuiApplication::screens())
        Area = Area.united(Screen->availableGeometry());
    return Area;
}

// Value limited to the range where a window of Size starting there still touches the
// span of Extent from Start, or lies just beside it.
int32_t NearArea(int32_t Value, int32_t Start, int32_t Extent, int32_t Size) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(Value, int64_t{Start} - Size, int64_t{Start} + Extent));
}

bool OnSomeScreen(const QRect& Bounds) {
    const QList<QScreen*> Screens = QGuiApplication::screens();
    return std::any_of(Screens.begin(), Screens.end(), [&](const QScreen* Screen) {
        return Screen->availableGeometry().intersects(Bounds);
    });
}

} // namespace

void TDIniFile::RWMenuItem(std::u16string_view Section, QAction* MenuItem, bool Save) {
    bool Checked = MenuItem->isChecked();
    RWBool(Section, KeyOf(MenuItem), Checked, Save);
    if (!Save)
        MenuItem->setChecked(Checked);
}

void TDIniFile::RWNumM(std::u16string_view Section, QMenu* SubMenu, int32_t& Value, bool Save) {
    RWNum(Section, KeyOf(SubMenu), Value, Save);
    const QList<QAction*> Items = SubMenu->actions();
    if (!Save && Value >= 0 && Value < Items.size())
        Items[Value]->setChecked(true);
}

void TDIniFile::RWFormPos(QWidget* Form, bool Save) {
    const std::u16string Section = Form->objectName().toStdU16String();
    const bool CanResize = Resizable(Form);
    const Qt::WindowStates State = Form->windowState();
    int32_t StoredState = State.testFlag(Qt::WindowMaximized) ? wsMaximized : wsNormal;
    if (CanResize)
        RWEnum(Section, u"TWindowState", WindowStateNames, StoredState, Save);

    // A maximized window is written with its normal bounds, when the platform knows them.
    QRect Bounds = Form->geometry();
    if (Save && StoredState == wsMaximized) {
        Bounds = Form->normalGeometry();
        if (!Bounds.isValid())
            return;
    }
    int32_t Width = Bounds.width();
    int32_t Height = Bounds.height();
    if (CanResize) {
        RWNum(Section, u"Width", Width, Save);
        RWNum(Section, u"Height", Height, Save);
    }
    QPoint Position = Bounds.topLeft();
    const QRect Area = Save ? QRect() : Desktop();
    if (!Save) {
        // Sizes from a damaged file: no smaller than allowed, no larger than all screens.
        if (Width <= 0 || Height <= 0 ||
            (Area.isValid() && (Width > Area.width() || Height > Area.height()))) {
            Width = Bounds.width();
            Height = Bounds.height();
        }
        Width = std::max(Width, Form->minimumWidth());
        Height = std::max(Height, Form->minimumHeight());
        Position = CenterPoint(Form, {Width, Height});
    }
    int32_t Left = Position.x();
    int32_t Top = Position.y();
    RWNum(Section, u"Left", Left, Save);
    RWNum(Section, u"Top", Top, Save);
    if (Save)
        return;
    // Positions from a damaged file: brought near the screens before a rectangle is built of
    // them, whose right and bottom edges would otherwise overflow.
    if (Area.isValid()) {
        Left = NearArea(Left, Area.left(), Area.width(), Width);
        Top = NearArea(Top, Area.top(), Area.height(), Height);
    } else {
        Left = Position.x();
        Top = Position.y();
    }
    QRect Stored(Left, Top, Width, Height);
    if (!OnSomeScreen(Stored))
        Stored.moveTopLeft(Position);
    Form->setGeometry(Stored);
    if (CanResize) {
        if (StoredState == wsMaximized)
            Form->setWindowState(Form->windowState() | Qt::WindowMaximized);
        else if (StoredState == wsMinimized)
            Form->setWindowState(Form->windowState() | Qt::WindowMinimized);
    }
}
