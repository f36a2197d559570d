// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's forms of the program's shortcuts: desktop entry files in the user's
// applications menu, on the desktop and in the session's autostart folder, found by the XDG
// base-directory rules. Files are written whole (never half) and deleting removes the entry
// itself, never what a link in its place points to. Quick-launch bars have no counterpart here.
#pragma once

#include <QString>

// $XDG_DATA_HOME/applications/<ProductName>.desktop (default ~/.local/share/...).
QString StartMenuShortcutFile();
// <ProductName>.desktop in the desktop folder of user-dirs.dirs, or in ~/Desktop.
QString DesktopShortcutFile();
// $XDG_CONFIG_HOME/autostart/<ProductName>.desktop (default ~/.config/...).
QString AutostartFile();

// XDG_DESKTOP_DIR of the text of a user-dirs.dirs file: "$HOME/Desktop" or an absolute path,
// in double quotes; empty when the text names none that may be used.
QString DesktopDirFromUserDirs(const QString& Text, const QString& Home);

// One argument of an Exec line, always quoted: /opt/my app gives "/opt/my app", with ", `,
// $ and \ escaped by a backslash and % doubled. DesktopEntryValue then escapes the line.
QString ExecArgument(const QString& Argument);
// A value of a desktop entry of string type: \ gives \\, line breaks and tabs \n, \r, \t.
QString DesktopEntryValue(const QString& Text);

// The entry that starts Program (with Arguments appended to the Exec line when not empty),
// in Program's folder, described by the file description, with the program's icon.
QString ShortcutText(const QString& Program, const QString& Arguments, const QString& Icon);
// Writes the entry for the running program; false (and a warning shown) when that failed.
bool CreateShortcut(const QString& FileName, const QString& Arguments = {});
// Removes the entry; true when none is left.
bool DeleteShortcut(const QString& FileName);
// The icon named in the entries: the installed theme icon "tallix", else the picture beside
// the program (as in the build tree).
QString ProgramIcon();
