// SPDX-License-Identifier: GPL-3.0-or-later
#include "uDFile.h"

#include "uMsg.h"
#include "uWatch.h"

#include <QCoreApplication>
#include <QTimer>
#include <exception>

TDFile::TDFile(std::u16string_view FileName) : TRWFile(FileName) {
    // A timer needs the application's event loop on this thread.
    if (QCoreApplication::instance() == nullptr)
        return;
    FTimer = std::make_unique<QTimer>();
    QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { TimerSave(); });
    FTimer->start(FSaveInterval);
}

TDFile::~TDFile() {
    FTimer.reset();
    Unwatch();
}

void TDFile::SetSaveInterval(int Milliseconds) {
    FSaveInterval = Milliseconds;
    if (FTimer)
        FTimer->start(FSaveInterval);
}

void TDFile::TimerSave() {
    // A question asked during the save (a failed write) runs the event loop, and with it
    // this timer. While the user is asked whether to reload a file changed outside, a save
    // would overwrite that change.
    if (FSaving || CheckingWatchedFiles())
        return;
    FSaving = true;
    // Our own write must not look like a change made by another program.
    Unwatch();
    try {
        RWAll(true);
    } catch (const std::exception& E) {
        // Nothing may escape into the event loop; the next tick tries again.
        ExceptionMessage(E, u"TDFile");
    }
    FWatchedName = FFileName;
    WatchFile(FWatchedName, [this] { RWAll(false); });
    FSaving = false;
}

void TDFile::Unwatch() {
    if (!FWatchedName.empty())
        UnwatchFile(FWatchedName);
    FWatchedName.clear();
}
