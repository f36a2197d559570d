// SPDX-License-Identifier: GPL-3.0-or-later
#include "uFiles.h"

#include "uLog.h"
#include "uMsg.h"
#include "uUnicode.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::u16string WithSlash(std::string Folder) {
    if (Folder.empty() || Folder.back() != '/')
        Folder += '/';
    return Utf8ToUtf16(Folder);
}

std::string Native(std::u16string_view Name) {
    return Utf16ToUtf8(Name);
}

// $HOME when it is set and not empty, else the password database entry for the real user, else
// "/"; the result is never empty.
std::string HomeFolder(const char* Home) {
    if (Home != nullptr && *Home != '\0')
        return Home;
    if (const passwd* User = getpwuid(getuid()); User != nullptr && User->pw_dir != nullptr)
        return User->pw_dir;
    return "/";
}

// The fallback folders of this run, removed at its end so that they do not pile up.
std::vector<std::string>& FallbackFolders() {
    static std::vector<std::string> Folders;
    return Folders;
}

// The error_code form of remove_all does not throw, so a folder that cannot be removed is silently
// left in place at exit.
void RemoveFallbackFolders() {
    std::error_code Error;
    for (const std::string& Folder : FallbackFolders())
        std::filesystem::remove_all(Folder, Error);
}

// mkdtemp replaces the "XXXXXX" in place and creates the folder with mode 0700, so Template then
// holds the real name; empty on failure.
std::u16string UniqueTempDir(const std::string& Prefix) {
    std::string Template = Prefix + "-XXXXXX";
    if (mkdtemp(Template.data()) == nullptr)
        return {};
    // The list first: what exists before the handler is registered is destroyed after it ran.
    std::vector<std::string>& Folders = FallbackFolders();
    // call_once registers the exit handler only once, however many fallback folders are made.
    static std::once_flag Registered;
    std::call_once(Registered, [] { std::atexit(RemoveFallbackFolders); });
    Folders.push_back(Template);
    return WithSlash(Template);
}

struct TDataFolder {
    std::u16string Folder;
    bool FirstRun = false;
};

// The folder is created on the first call only, so a failure is reported at most once per run.
const TDataFolder& DataFolder() {
    static const TDataFolder Data = [] {
        TDataFolder Result;
        Result.Folder =
            AppDataDir() + std::u16string(CompanyName) + u"/" + std::u16string(InternalName) + u"/";
        MakeDataFolder(Result.Folder, Result.FirstRun);
        return Result;
    }();
    return Data;
}

struct TMainFiles {
    std::u16string Ini;
    std::u16string Log;
};

// The settings file goes beside the program only when a regular file of that name already lies
// there; otherwise LocalDataDir is used, and the data folder is created by that first use.
const TMainFiles& MainFiles() {
    static const TMainFiles Files = [] {
        const std::u16string Name(InternalName);
        std::u16string Folder = ExeDir();
        std::error_code Error;
        if (!std::filesystem::is_regular_file(Native(Folder + Name + u".ini"), Error))
            Folder = LocalDataDir();
        return TMainFiles{Folder + Name + u".ini", Folder + u"Log/" + Name + u".log"};
    }();
    return Files;
}

} // namespace

// The environment is read once; later changes to XDG_CONFIG_HOME or HOME do not move the folder.
const std::u16string& AppDataDir() {
    static const std::u16string Folder =
        AppDataDirFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    return Folder;
}

const std::u16string& TempDir() {
    static const std::u16string Folder = TempDirFrom(std::getenv("TMPDIR"));
    return Folder;
}

const std::u16string& LocalDataDir() {
    return DataFolder().Folder;
}

bool FirstRun() {
    return DataFolder().FirstRun;
}

const std::u16string& MainIniFileName() {
    return MainFiles().Ini;
}

const std::u16string& MainLogFileName() {
    return MainFiles().Log;
}

std::u16string DataFolder(std::u16string_view Name) {
    return DataFolderFrom(ExeDir(), Name);
}

// Three outcomes: the folder beside the program when it exists, else the normalized installed path
// (ending with "/") when that exists, else the beside name even though it is missing.
std::u16string DataFolderFrom(std::u16string_view ExeFolder, std::u16string_view Name) {
    std::u16string Beside(ExeFolder);
    Beside += Name;
    std::error_code Error;
    if (std::filesystem::is_directory(Native(Beside), Error))
        return Beside;
    // The build writes the way from the installed programs to the installed data.
    const std::filesystem::path Installed =
        (std::filesystem::path(Native(ExeFolder)) / TALLIX_DATA_FROM_BIN / Native(Name))
            .lexically_normal();
    if (std::filesystem::is_directory(Installed, Error))
        return WithSlash(Installed.string());
    return Beside;
}

// For example, XdgConfigHome null and Home "/home/u" give "/home/u/.config/"; a relative
// XdgConfigHome falls through to the home folder.
std::u16string AppDataDirFrom(const char* XdgConfigHome, const char* Home) {
    if (XdgConfigHome != nullptr && *XdgConfigHome == '/')
        return WithSlash(XdgConfigHome);
    std::string Folder = HomeFolder(Home);
    if (Folder.back() != '/')
        Folder += '/';
    return WithSlash(Folder + ".config");
}

// TempDirUnder returns empty only when even its unique fallback cannot be made, and only then is
// /tmp tried as well.
std::u16string TempDirFrom(const char* TmpDir) {
    const std::u16string System = u"/tmp/";
    if (TmpDir == nullptr || *TmpDir != '/')
        return TempDirUnder(System);
    const std::u16string Made = TempDirUnder(WithSlash(TmpDir));
    return Made.empty() ? TempDirUnder(System) : Made;
}

// For example, Parent "/tmp/" and effective user id 1000 give "/tmp/_Tallix-1000/".
std::u16string TempDirUnder(std::u16string_view Parent) {
    std::string Base = Native(Parent);
    if (Base.empty() || Base.back() != '/')
        Base += '/';
    Base += Native(u"_" + std::u16string(InternalName)) + "-" + std::to_string(geteuid());
    const std::u16string Folder = WithSlash(Base);
    const int Problem = PrivateFolderProblem(Folder);
    if (Problem == 0)
        return Folder;
    // Someone else's folder, or one that others can write into, could hold planted links. Only
    // logged: another user can plant it, and the private folder beside it serves as well.
    if (Problem == EPERM)
        MainLogAdd(ReplaceParams(u"The temporary folder %1 is not private to this user and is "
                                 u"not used.",
                                 {Folder}),
                   mlWarning);
    else
        MainLogAdd(ReplaceParams(u"The temporary folder %1 cannot be made: " +
                                     ErrorCodeToText(Problem) + u".",
                                 {Folder}),
                   mlWarning);
    // The prefix Base gives a unique folder such as "/tmp/_Tallix-1000-" plus six mkdtemp
    // characters.
    return UniqueTempDir(Base);
}

int PrivateFolderProblem(std::u16string_view Folder) {
    // Without the final "/", so that lstat sees a link instead of what it points to.
    std::string Path = Native(Folder);
    // A lone "/" is kept so that the root still has a name.
    while (Path.size() > 1 && Path.back() == '/')
        Path.pop_back();
    // An existing entry is accepted here; lstat then checks what it really is, whether made now or
    // found.
    if (mkdir(Path.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    struct stat Info {};
    if (lstat(Path.c_str(), &Info) != 0)
        return errno;
    // Private means a real folder, not a link, owned by the effective user, with every group and
    // other permission bit clear.
    const bool Private =
        S_ISDIR(Info.st_mode) && Info.st_uid == geteuid() && (Info.st_mode & 077) == 0;
    return Private ? 0 : EPERM;
}

// Success is judged by whether a folder exists afterwards, so one made by someone else at the same
// moment also counts.
bool ForceFolder(std::u16string_view Folder, bool& Existed) {
    std::error_code Error;
    const std::filesystem::path Path(Native(Folder));
    Existed = std::filesystem::is_directory(Path, Error);
    if (Existed)
        return true;
    std::filesystem::create_directories(Path, Error);
    return std::filesystem::is_directory(Path, Error);
}

bool MakeDataFolder(std::u16string_view Folder, bool& Made) {
    bool Existed = false;
    Made = false;
    if (ForceFolder(Folder, Existed)) {
        Made = !Existed;
        return true;
    }
    // Reported once, since the only caller in this file is the once-built data folder.
    ErrorMessage(u"The data folder %1 cannot be made; the settings are not kept.", {Folder});
    return false;
}
