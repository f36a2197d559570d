// SPDX-License-Identifier: GPL-3.0-or-later
// Menu pictures: each menu item finds a PNG file in the program's picture folder by its own
// name and shows it at 16x16, from the drawing for the screen's density ("Name@1.5x.png",
// "Name@2x.png" beside "Name.png") where there is one, its pure black ink in the palette's text
// colour. Items that already carry a picture keep it; nothing is drawn here.
#pragma once

#include <QString>

class QMenu;
class QMenuBar;

// The program's "Graphics/" data folder, ending with "/": next to it or where it is installed.
QString GraphDir();
// The file for the item named Name in Folder (ending with "/"): the name without its trailing
// digits, then cut before its last capital letter until a file exists ("HighlightBrackets1":
// "HighlightBrackets.png", else "Highlight.png"); empty when none does.
QString MenuPictureFile(const QString& Folder, const QString& Name);
// Gives every item below the top level of Menu that has no picture yet the one found in
// Folder.
void LoadMenuPictures(const QMenuBar& Menu, const QString& Folder);
// The same for the items of a context menu and its submenus.
void LoadMenuPictures(const QMenu& Menu, const QString& Folder);
