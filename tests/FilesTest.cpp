// SPDX-License-Identifier: GPL-3.0-or-later
#include "uFiles.h"
#include "uMsg.h"
#include "uUnicode.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh folder; reports are caught instead of shown.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of Template. The
        // slash is added because the functions under test append names straight onto a folder.
        std::string Template = (fs::temp_directory_path() / "tallix-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template + "/";
        // Every message is caught in UTF-8 in Shown and answered with Ok, so a test can demand
        // that nothing was shown or check the exact text.
        MessageWindow = [this](TMessageLevel, std::u16string_view Text, TMsgButtons) {
            Shown.push_back(Utf16ToUtf8(Text));
            return TMsgButton::Ok;
        };
    }
    void TearDown() override {
        // The handler captures this, so it is cleared before the fixture is gone and no later
        // message reaches a dead fixture.
        MessageWindow = nullptr;
        std::error_code Error;
        // The error_code form keeps a failed removal from throwing out of TearDown.
        fs::remove_all(Folder, Error);
    }

    std::string Folder;
    std::vector<std::string> Shown;
};

// lstat, not stat, so a symlink to a folder fails S_ISDIR. The folder must be ours by effective
// uid and have exactly mode 0700: 0755 or 0777 both fail.
bool IsPrivateFolder(const std::u16string& Name) {
    struct stat Info {};
    return lstat(Utf16ToUtf8(Name).c_str(), &Info) == 0 && S_ISDIR(Info.st_mode) &&
           Info.st_uid == geteuid() && (Info.st_mode & 0777) == 0700;
}

TEST_F(FilesTest, FoldersEndWithASlash) {
    // Each folder must be absolute and end in a slash, so a file name can be appended directly.
    for (const std::u16string* Name : {&ExeDir(), &AppDataDir(), &TempDir(), &LocalDataDir()}) {
        SCOPED_TRACE(Utf16ToUtf8(*Name));
        ASSERT_FALSE(Name->empty());
        EXPECT_EQ(Name->front(), u'/');
        EXPECT_EQ(Name->back(), u'/');
    }
}

TEST_F(FilesTest, ExeDirHoldsTheRunningProgram) {
    // Appending "" to the parent path gives it the trailing separator that ExeDir carries.
    EXPECT_EQ(fs::path(Utf16ToUtf8(ExeDir())),
              fs::read_symlink("/proc/self/exe").parent_path() / "");
}

TEST_F(FilesTest, SettingsAndLogLieInTheDataFolder) {
    // The data folder is a fixed path under AppDataDir, and asking for it leaves it existing on
    // disk.
    EXPECT_EQ(LocalDataDir(), AppDataDir() + u"Orvane/Tallix/");
    EXPECT_TRUE(fs::is_directory(Utf16ToUtf8(LocalDataDir())));
    EXPECT_EQ(MainIniFileName(), LocalDataDir() + u"Tallix.ini");
    EXPECT_EQ(MainLogFileName(), LocalDataDir() + u"Log/Tallix.log");
}

TEST_F(FilesTest, AppDataDirFromTheEnvironment) {
    const struct {
        const char* XdgConfigHome;
        const char* Home;
        std::u16string_view Expected;
    } Rows[] = {
        {"/x/cfg", "/home/u", u"/x/cfg/"},
        {"/x/cfg/", "/home/u", u"/x/cfg/"},
        {nullptr, "/home/u", u"/home/u/.config/"},
        {"", "/home/u/", u"/home/u/.config/"},
        {"relative", "/home/u", u"/home/u/.config/"},
    };
    for (const auto& Row : Rows) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Expected));
        EXPECT_EQ(AppDataDirFrom(Row.XdgConfigHome, Row.Home), Row.Expected);
    }
}

TEST_F(FilesTest, TempDirIsPrivate) {
    EXPECT_TRUE(IsPrivateFolder(TempDir()));
    // With euid 1000 the folder is Folder + "_Tallix-1000/". A second call finds and reuses it,
    // shows nothing, and PrivateFolderProblem reports 0 for it.
    const std::u16string Made = TempDirUnder(Utf8ToUtf16(Folder));
    EXPECT_EQ(Made, Utf8ToUtf16(Folder + "_Tallix-" + std::to_string(geteuid()) + "/"));
    EXPECT_TRUE(IsPrivateFolder(Made));
    EXPECT_EQ(TempDirUnder(Utf8ToUtf16(Folder)), Made);
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(PrivateFolderProblem(Made), 0);
}

// A folder of the expected name that others could write into or that is not ours is left
// alone: a fresh private folder is used instead, and the user is told.
TEST_F(FilesTest, AnUnsafeTempDirIsNotUsed) {
    // The name without a trailing slash is where each bad folder is planted.
    const std::string Expected = Folder + "_Tallix-" + std::to_string(geteuid());
    const auto Writable = [&] {
        fs::create_directory(Expected);
        // perms::all is 0777, so other users could write into the folder.
        fs::permissions(Expected, fs::perms::all);
    };
    // A symlink at the expected name to a private folder. The lstat check sees the link, not its
    // target, so it is still refused.
    const auto Linked = [&] {
        fs::create_directory(Folder + "elsewhere");
        fs::permissions(Folder + "elsewhere", fs::perms::owner_all);
        fs::create_directory_symlink(Folder + "elsewhere", Expected);
    };
    const auto Foreign = [&] {
        fs::create_directory(Expected);
        fs::permissions(Expected, fs::perms::owner_all);
        // Giving the folder to uid 65534 needs root, so this plant is only added when running as
        // uid 0.
        ASSERT_EQ(chown(Expected.c_str(), 65534, 65534), 0);
    };
    std::vector<std::pair<const char*, std::function<void()>>> Plants = {{"writable", Writable},
                                                                         {"link", Linked}};
    if (geteuid() == 0)
        Plants.emplace_back("foreign", Foreign);
    for (const auto& [Kind, Plant] : Plants) {
        SCOPED_TRACE(Kind);
        Shown.clear();
        // Each plant starts from an empty Folder so that one kind of bad folder cannot hide
        // another.
        fs::remove_all(Folder);
        fs::create_directory(Folder);
        Plant();
        const std::u16string Made = TempDirUnder(Utf8ToUtf16(Folder));
        EXPECT_NE(Made, Utf8ToUtf16(Expected + "/"));
        // The replacement carries the expected name plus a "-" suffix, is private, and differs
        // from the planted folder.
        EXPECT_TRUE(Made.starts_with(Utf8ToUtf16(Expected + "-")));
        EXPECT_TRUE(IsPrivateFolder(Made));
        // Logged, not shown: a folder another user planted raises no box.
        EXPECT_TRUE(Shown.empty());
    }
}

TEST_F(FilesTest, ForceFolderCreatesParents) {
    const std::u16string Nested = Utf8ToUtf16(Folder + "a/b/c/");
    bool Existed = true;
    // ForceFolder makes every missing level. Existed is false the first time and true the second,
    // when nothing is made.
    EXPECT_TRUE(ForceFolder(Nested, Existed));
    EXPECT_FALSE(Existed);
    EXPECT_TRUE(fs::is_directory(Folder + "a/b/c"));
    EXPECT_TRUE(ForceFolder(Nested, Existed));
    EXPECT_TRUE(Existed);

    std::ofstream(Folder + "file") << "x";
    // A regular file on the path makes the call fail.
    EXPECT_FALSE(ForceFolder(Utf8ToUtf16(Folder + "file/sub/"), Existed));
}

// Data next to the program wins (the build tree), then the installed data beside the
// program's folder; a program with neither looks next to itself.
TEST_F(FilesTest, DataFolderNextToTheProgramOrInstalled) {
    const std::string Bin = Folder + "bin/";
    const std::string Beside = Bin + "Graphics/";
    // Normalized lexically so it compares as plain text with what DataFolderFrom returns.
    const std::string Installed =
        (fs::path(Bin) / TALLIX_DATA_FROM_BIN / "Graphics/").lexically_normal().string();
    struct Case {
        bool MakeBeside, MakeInstalled;
        std::string Expected;
    };
    const Case Cases[] = {
        {true, false, Beside},
        {false, true, Installed},
        {true, true, Beside},
        {false, false, Beside},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Expected + (C.MakeBeside ? " beside" : "") +
                     (C.MakeInstalled ? " installed" : ""));
        // Empties Folder but keeps Folder itself for each case.
        for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
            fs::remove_all(Entry.path());
        fs::create_directories(Bin);
        if (C.MakeBeside)
            fs::create_directories(Beside);
        if (C.MakeInstalled)
            fs::create_directories(Installed);
        // When neither folder exists, the folder beside the program is still the answer.
        EXPECT_EQ(Utf16ToUtf8(DataFolderFrom(Utf8ToUtf16(Bin), u"Graphics/")), C.Expected);
    }
}

TEST_F(FilesTest, AbsoluteFileNames) {
    const struct {
        std::u16string_view Name;
        std::u16string Expected;
    } Rows[] = {
        {u"/a/b/../c.txt", u"/a/c.txt"},
        {u"/a/./b", u"/a/b"},
        {u"x.txt", ExeDir() + u"x.txt"},
        {u"./sub/../x.txt", ExeDir() + u"x.txt"},
    };
    for (const auto& Row : Rows) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Name));
        EXPECT_EQ(AbsoluteFileName(Row.Name), Row.Expected);
    }
}

// $TMPDIR naming no folder, as when it points nowhere: the log says so and /tmp serves.
TEST_F(FilesTest, ATempDirThatCannotBeMadeIsReportedAndReplaced) {
    const std::string Uid = std::to_string(geteuid());
    const std::string Missing = Folder + "missing";
    // A missing folder, a relative name and an unset variable all give /tmp/_Tallix-<euid>/. Per
    // the comment above, only the log hears of it, so Shown stays empty.
    EXPECT_EQ(TempDirFrom(Missing.c_str()), u"/tmp/_Tallix-" + Utf8ToUtf16(Uid) + u"/");
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(TempDirFrom("relative"), u"/tmp/_Tallix-" + Utf8ToUtf16(Uid) + u"/");
    EXPECT_EQ(TempDirFrom(nullptr), u"/tmp/_Tallix-" + Utf8ToUtf16(Uid) + u"/");
    EXPECT_TRUE(Shown.empty());
}

// The fresh folder that replaces an unsafe one lasts only as long as the program.
TEST_F(FilesTest, AFallbackTempDirIsRemovedWhenTheProgramEnds) {
    const std::string Expected = Folder + "_Tallix-" + std::to_string(geteuid());
    // A world-writable folder at the expected name forces TempDirUnder to make a fallback.
    fs::create_directory(Expected);
    fs::permissions(Expected, fs::perms::all);
    int Report[2];
    ASSERT_EQ(pipe(Report), 0);
    // The child makes the fallback and ends, so the parent can see what is left after the exit.
    // std::exit runs atexit handlers and static destructors.
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        close(Report[0]);
        const std::string Made = Utf16ToUtf8(TempDirUnder(Utf8ToUtf16(Folder)));
        std::ofstream(Made + "inside") << "x";
        const bool Written =
            write(Report[1], Made.data(), Made.size()) == static_cast<ssize_t>(Made.size());
        std::exit(Written ? 0 : 1);
    }
    close(Report[1]);
    std::string Made(4096, '\0');
    // One read of up to 4096 bytes takes the path. Got is checked only after waitpid.
    const ssize_t Got = read(Report[0], Made.data(), Made.size());
    close(Report[0]);
    int Status = 0;
    // Waiting first makes sure the child's exit work is done before the folders are checked.
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_GT(Got, 0);
    Made.resize(static_cast<size_t>(Got));
    EXPECT_TRUE(Made.starts_with(Expected + "-")) << Made;
    // The fallback is gone even though it held a file, while the planted folder is left in place.
    EXPECT_FALSE(fs::exists(Made));
    EXPECT_TRUE(fs::exists(Expected));
}

TEST_F(FilesTest, ADataFolderThatCannotBeMadeIsNoFirstRun) {
    bool Made = false;
    // MakeDataFolder returns true in both cases. Made tells a new folder (true) from one that was
    // already there (false).
    EXPECT_TRUE(MakeDataFolder(Utf8ToUtf16(Folder + "a/b/"), Made));
    EXPECT_TRUE(Made);
    EXPECT_TRUE(MakeDataFolder(Utf8ToUtf16(Folder + "a/b/"), Made));
    EXPECT_FALSE(Made);
    EXPECT_TRUE(Shown.empty());

    std::ofstream(Folder + "file") << "x";
    // Made starts true to prove that a failure sets it to false.
    Made = true;
    EXPECT_FALSE(MakeDataFolder(Utf8ToUtf16(Folder + "file/Orvane/Tallix/"), Made));
    EXPECT_FALSE(Made);
    // A failure shows exactly one message naming the folder.
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], "The data folder '" + Folder +
                            "file/Orvane/Tallix/' cannot be made; the settings are not kept.");
}

} // namespace
