// SPDX-License-Identifier: GPL-3.0-or-later
#include "uMenuItems.h"

#include <QAction>
#include <QMenu>

QAction* AddItem(QMenu& Menu, const char* Name, const QString& Caption,
                 const TShortcuts& Shortcuts) {
    QAction* Item = Menu.addAction(Caption);
    // Name is read as Latin-1 bytes, so only plain ASCII names come through unchanged.
    Item->setObjectName(QString::fromLatin1(Name));
    Item->setShortcuts(Shortcuts);
    return Item;
}

QMenu* AddSubmenu(QMenu& Menu, const char* Name, const QString& Caption) {
    QMenu* Submenu = Menu.addMenu(Caption);
    Submenu->setObjectName(QString::fromLatin1(Name));
    // A parent menu lists a submenu through this action, so code that reads names off a menu's
    // actions needs the name here too.
    Submenu->menuAction()->setObjectName(QString::fromLatin1(Name));
    return Submenu;
}
