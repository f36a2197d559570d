// Where the programs keep their files: the program's folder, the user's settings and data
// folders, a private temporary folder, and the names of the settings and log files. Each is
// computed on first use, never at program start. Every folder ends with "/".
#pragma once

#include <string>
#include <string_view>

inline constexpr std::u16string_view InternalName = u"Tallix";
inline constexpr std::u16string_view CompanyName = u"Orvane";

// The folder of the running program, or the current folder when that cannot be found.
const std::u16string& ExeDir();
// $XDG_CONFIG_HOME, or ~/.config/.
const std::u16string& AppDataDir();
// A folder under $TMPDIR (or /tmp) that only this user can enter; empty when none could be
// made.
const std::u16string& TempDir();
// AppDataDir + company + "/" + internal name + "/", created with its parents.
const std::u16string& LocalDataDir();
// LocalDataDir did not exist before this run.
bool FirstRun();
// Next to the program when a settings file lies there, otherwise in LocalDataDir.
const std::u16string& MainIniFileName();
// "Log/Tallix.log" in the folder of the settings file.
const std::u16string& MainLogFileName();

// The computations behind the folders, for callers (and tests) with other inputs.
// XdgConfigHome and Home may be null; a relative XdgConfigHome is ignored.
std::u16string AppDataDirFrom(const char* XdgConfigHome, const char* Home);
// Parent + "_Tallix-" + user id + "/" when that is, or can be made, a private folder;
// otherwise reports why and falls back to a fresh folder of a unique name.
std::u16string TempDirUnder(std::u16string_view Parent);
// A real folder (not a link) owned by this user with no group or other permissions;
// created with mode 0700 when missing.
bool MakePrivateFolder(std::u16string_view Folder);
// Creates Folder with its missing parents; Existed tells whether it was there already.
bool ForceFolder(std::u16string_view Folder, bool& Existed);
// A relative name is taken against ExeDir; "." and ".." are resolved in the text.
std::u16string AbsoluteFileName(std::u16string_view FileName);
