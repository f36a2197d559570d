// SPDX-License-Identifier: GPL-3.0-or-later
// The tool bar of a main window: a panel with one button for each command of the given menus
// that has a picture, grouped by menu, laid out in rows that wrap at the panel's width, and
// following the state of the menu items. The menus themselves are not changed here.
#pragma once

#include <QList>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QSize;
class QWidget;

// The top-level menus of Bar in menu order, without Except.
QList<const QMenu*> ToolMenus(const QMenuBar& Bar, const QMenu* Except);
// Fills the empty Panel from Menus once and lays it out; every later resize of the panel, and
// every change of a button's visibility, lays it out again. A screen reader names each button
// by its item's caption, followed by its menu's caption where two captions are the same.
void BuildToolBar(QWidget& Panel, const QList<const QMenu*>& Menus);
// Places the panel's shown controls left to right in rows 22 pixels high, a control that does
// not fit starting a new row; the panel becomes 22 pixels high per row.
void PanelToolResize(QWidget& Panel);
// The size of the panel's controls in one row: its width is the least at which the panel needs
// no second row. Empty for a panel without controls.
QSize ToolBarRowSize(const QWidget& Panel);
// "Add to &Favorites..." with Ctrl+S: "Add to Favorites... (Ctrl+S)".
QString ToolBarHint(const QAction& Item);
