// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's "View ..." items of its companion windows (chart, function list,
// favorites, history): the item's shortcut brings the keyboard to an open companion that
// another window holds, and hides it only when it is the active window; the menu item shows
// or hides it, as its check says.
#pragma once

class QAction;
class QWidget;

// The command of Item for Window: shows a hidden window and makes it active; an open window
// that is not active is activated when the command came by the item's shortcut, hidden
// otherwise. The item's check follows the window's visibility.
void ToggleCompanion(QAction& Item, QWidget& Window);
