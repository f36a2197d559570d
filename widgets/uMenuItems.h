// SPDX-License-Identifier: GPL-3.0-or-later
// Menu items that carry their names: every item and submenu made here has an object name, by
// which the tool bar, the menu pictures, the settings and the tests find it. The captions are
// the caller's; nothing here translates or connects.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QMenu;

using TShortcuts = QList<QKeySequence>;

QAction* AddItem(QMenu& Menu, const char* Name, const QString& Caption,
                 const TShortcuts& Shortcuts = {});
// The submenu and the item that opens it share the name.
QMenu* AddSubmenu(QMenu& Menu, const char* Name, const QString& Caption);
