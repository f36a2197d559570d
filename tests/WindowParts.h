// SPDX-License-Identifier: GPL-3.0-or-later
// A window's parts as a user and a screen reader reach them: its boxes by their accessible
// names, its commands by name through its menu bar and its own keys, and the context menu of a
// box by asking for it. The tests drive the windows through these, not through their members.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

template <typename T = QWidget>
T* Box(const QWidget& Window, const QString& AccessibleName) {
    for (T* Found : Window.findChildren<T*>())
        if (Found->accessibleName() == AccessibleName)
            return Found;
    qFatal("no box named %s", qPrintable(AccessibleName));
}

inline QAction* FindCommand(const QList<QAction*>& Items, const QString& Name) {
    for (QAction* Item : Items) {
        if (Item->objectName() == Name)
            return Item;
        if (const QMenu* Submenu = Item->menu())
            if (QAction* Found = FindCommand(Submenu->actions(), Name))
                return Found;
    }
    return nullptr;
}

// An item of the menu bar, or one of the window's keys ("ActionUndo").
inline QAction* Command(const QMainWindow& Window, const QString& Name) {
    QAction* Found = FindCommand(Window.menuBar()->actions(), Name);
    if (Found == nullptr)
        Found = FindCommand(Window.actions(), Name);
    if (Found == nullptr)
        qFatal("no command %s", qPrintable(Name));
    return Found;
}

// An item of a menu or its submenus.
inline QAction* Command(const QMenu& Menu, const QString& Name) {
    QAction* Found = FindCommand(Menu.actions(), Name);
    if (Found == nullptr)
        qFatal("no item %s in the menu", qPrintable(Name));
    return Found;
}

// The top-level menu of the bar with this name ("File1").
inline QMenu* TopMenu(const QMainWindow& Window, const QString& Name) {
    QMenu* Found = Command(Window, Name)->menu();
    if (Found == nullptr)
        qFatal("%s is no menu", qPrintable(Name));
    return Found;
}

// The menu that opens when the user asks for the box's context menu, left open.
inline QMenu* ContextMenu(QWidget& Target) {
    emit Target.customContextMenuRequested(QPoint(1, 1));
    auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (Menu == nullptr)
        qFatal("no context menu opened for %s", qPrintable(Target.accessibleName()));
    return Menu;
}
