// SPDX-License-Identifier: GPL-3.0-or-later
#include "uWatch.h"

#include "uLog.h"
#include "uMsg.h"
#include "uOutputFormat.h"
#include "uUnicode.h"

#include <QGuiApplication>
#include <QPointer>
#include <exception>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Kept in the order the files were watched. WatchFile does not test for duplicates, so a name may
// appear more than once.
std::vector<TWatchedFile> WatchedFiles;
// CheckAgain records activations that come while a check runs.
bool Checking = false;
bool CheckAgain = false;

int64_t ModificationTime(const std::u16string& FileName) {
    struct stat Info {};
    if (stat(Utf16ToUtf8(FileName).c_str(), &Info) != 0)
        return 0;
    // Returns 0 when stat fails, so a missing file reads as time 0. A time of 5 s and 250 ns gives
    // 5000000250.
    return int64_t{Info.st_mtim.tv_sec} * 1000000000 + Info.st_mtim.tv_nsec;
}

// The activations of the running application start a check; an application made later
// (tests make several) is connected again.
void ConnectToApplication() {
    // A QPointer turns null when its application is destroyed, so a later application at the same
    // address is still connected.
    static QPointer<QGuiApplication> Connected;
    auto* Application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (Application == nullptr || Connected == Application)
        return;
    Connected = Application;
    QObject::connect(Application, &QGuiApplication::applicationStateChanged, Application,
                     [](Qt::ApplicationState State) {
                         if (State == Qt::ApplicationActive)
                             CheckWatchedFiles();
                     });
}

void Reload(const TReload& Routine) {
    try {
        if (Routine)
            Routine();
    } catch (const std::exception& E) {
        ErrorMessage(Utf8ToUtf16(E.what()));
    }
}

void CheckOnce() {
    bool YesToAll = false;
    // By position: the question runs the event loop, in which the save timer may take an
    // entry out and put it back at the end.
    for (size_t Index = 0; Index < WatchedFiles.size(); ++Index) {
        TWatchedFile& Entry = WatchedFiles[Index];
        const int64_t Time = ModificationTime(Entry.FileName);
        // A missing file keeps its last seen time, so if it comes back with that same time, no
        // question is asked.
        if (Time == 0 || Time == Entry.Time)
            continue;
        // An entry watched while its file was missing only records the time at which the file is
        // first seen.
        const bool FirstSeen = Entry.Time == 0;
        Entry.Time = Time;
        if (FirstSeen)
            continue;
        // Copied before the question, whose event loop may move or remove the entry and leave
        // Entry dangling.
        const TReload Routine = Entry.Reload;
        if (YesToAll) {
            Reload(Routine);
            continue;
        }
        // Nanoseconds are split into seconds and milliseconds: 5123456789 gives 5 s and 123 ms.
        const TMsgButton Answer =
            Confirm(ReloadQuestion(Entry.FileName,
                                   LocalDateTime(static_cast<time_t>(Time / 1000000000),
                                                 static_cast<long>(Time % 1000000000 / 1000000))),
                    MsgButtons({TMsgButton::Yes, TMsgButton::YesToAll, TMsgButton::No,
                                TMsgButton::NoToAll}));
        // The entries after this one keep their old times, so they are asked about at the next
        // check.
        if (Answer == TMsgButton::NoToAll)
            return;
        if (Answer == TMsgButton::YesToAll)
            YesToAll = true;
        if (Answer == TMsgButton::Yes || Answer == TMsgButton::YesToAll)
            Reload(Routine);
    }
}

} // namespace

void WatchFile(std::u16string_view FileName, TReload Reload) {
    // Connected at every watch, since the application may have been replaced in the meantime.
    ConnectToApplication();
    std::u16string Name(FileName);
    const int64_t Time = ModificationTime(Name);
    WatchedFiles.push_back({std::move(Name), Time, std::move(Reload)});
}

void UnwatchFile(std::u16string_view FileName) {
    for (auto Entry = WatchedFiles.begin(); Entry != WatchedFiles.end(); ++Entry) {
        if (Entry->FileName == FileName) {
            WatchedFiles.erase(Entry);
            return;
        }
    }
}

bool Watched(std::u16string_view FileName) {
    for (const TWatchedFile& Entry : WatchedFiles) {
        if (Entry.FileName == FileName)
            return true;
    }
    return false;
}

void CheckWatchedFiles() {
    // A nested call, from the event loop of a question, only sets the flag; the outer call then
    // makes one more pass.
    if (Checking) {
        CheckAgain = true;
        return;
    }
    // Resets both flags even when a pass is left by an exception.
    struct TCheckScope {
        TCheckScope() { Checking = true; }
        ~TCheckScope() {
            Checking = false;
            CheckAgain = false;
        }
    } Scope;
    CheckOnce();
    // At most one extra pass: activations during it are dropped when the scope resets CheckAgain.
    if (std::exchange(CheckAgain, false))
        CheckOnce();
}

bool CheckingWatchedFiles() {
    return Checking;
}

std::u16string ReloadQuestion(std::u16string_view FileName, double LocalTime) {
    std::u16string Text(FileName);
    Text += u"\nhas been modified ";
    Text += DateTimeToText(0, ofDisplay, LocalTime);
    Text += u" outside of the application\nReload it?";
    return Text;
}
