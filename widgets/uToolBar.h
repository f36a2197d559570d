// The tool bar of a main window: a panel with one button for each command of the main menu
// that has a picture, grouped by menu, laid out in rows that wrap at the panel's width, and
// following the state of the menu items. The menu itself is not changed here.
#pragma once

#include <QString>

class QAction;
class QMenuBar;
class QSize;
class QWidget;

// Fills the empty Panel from Menu once and lays it out; every later resize of the panel lays
// it out again.
void BuildToolBar(QWidget& Panel, const QMenuBar& Menu);
// Places the panel's controls left to right in rows 22 pixels high, a control that does not
// fit starting a new row; the panel becomes 22 pixels high per row.
void PanelToolResize(QWidget& Panel);
// The size of the panel's controls in one row: its width is the least at which the panel needs
// no second row. Empty for a panel without controls.
QSize ToolBarRowSize(const QWidget& Panel);
// Each button takes the enabled state, the visibility and the check of its menu item.
void UpdateToolBar(QWidget& Panel, const QMenuBar& Menu);
// "Add to &Favorites..." with Ctrl+S: "Add to Favorites... (Ctrl+S)".
QString ToolBarHint(const QAction& Item);
