// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programs keep their files: the program's folder, the user's settings and data
// folders, a private temporary folder, and the names of the settings and log files. Each is
// computed on first use, never at program start. Every folder ends with "/". A folder that
// cannot be made, or that is not safe to use, is reported.
#pragma once

#include "uFileName.h"

#include <string>
#include <string_view>

inline constexpr std::u16string_view InternalName = u"Tallix";
inline constexpr std::u16string_view CompanyName = u"Orvane";

// $XDG_CONFIG_HOME, or ~/.config/.
const std::u16string& AppDataDir();
// A folder that only this user can enter, under $TMPDIR, or under /tmp when that cannot
// be used; empty only when neither can hold one.
const std::u16string& TempDir();
// AppDataDir + company + "/" + internal name + "/", created with its parents.
const std::u16string& LocalDataDir();
// LocalDataDir was made by this run. False when it could not be made, which is reported
// instead: the settings of a run are then not kept for the next one.
bool FirstRun();
// Next to the program when a settings file lies there, otherwise in LocalDataDir.
const std::u16string& MainIniFileName();
// "Log/Tallix.log" in the folder of the settings file.
const std::u16string& MainLogFileName();
// The program's data folder Name ("Graphics/"), ending with "/": next to the program, as in
// the build tree, else in the installed data folder beside the program's ("../share/tallix/");
// next to the program when neither exists.
std::u16string DataFolder(std::u16string_view Name);

// The computations behind the folders, for callers (and tests) with other inputs.
// DataFolder for a program in ExeFolder (ending with "/").
std::u16string DataFolderFrom(std::u16string_view ExeFolder, std::u16string_view Name);
// XdgConfigHome and Home may be null; a relative XdgConfigHome is ignored.
std::u16string AppDataDirFrom(const char* XdgConfigHome, const char* Home);
// The temporary folder for the value of $TMPDIR (may be null): under it when it is an
// absolute folder that can hold one, otherwise under /tmp.
std::u16string TempDirFrom(const char* TmpDir);
// Parent + "_Tallix-" + user id + "/" when that is, or can be made, a private folder.
// Otherwise logs why and falls back to a fresh folder of a unique name beside it, which
// is removed when the program ends; empty when not even that can be made.
std::u16string TempDirUnder(std::u16string_view Parent);
// 0 when Folder is a real folder (not a link) owned by this user with no group or other
// permissions, created with mode 0700 when missing; otherwise the errno code of the
// failure, or EPERM for a folder of that name that is not private.
int PrivateFolderProblem(std::u16string_view Folder);
// Creates Folder with its missing parents; Existed tells whether it was there already.
bool ForceFolder(std::u16string_view Folder, bool& Existed);
// ForceFolder for the data folder: Made tells whether this call created it. A folder that
// cannot be made is reported.
bool MakeDataFolder(std::u16string_view Folder, bool& Made);
