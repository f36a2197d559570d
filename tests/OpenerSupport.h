// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the desktop's opener: an `xdg-open` first on PATH that records each call in
// Folder/opened, so that tests run the real opening path without starting a browser.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Then: more shell lines the opener runs after recording ("sleep 3" for a slow one). False
// when the script cannot be written.
inline bool InstallRecordingOpener(const QTemporaryDir& Folder, const QByteArray& Then = {}) {
    if (!QDir().mkpath(Folder.filePath(QStringLiteral("bin"))))
        return false;
    QFile Opener(Folder.filePath(QStringLiteral("bin/xdg-open")));
    if (!Opener.open(QIODevice::WriteOnly))
        return false;
    Opener.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" +
                 QFile::encodeName(Folder.filePath(QStringLiteral("opened"))) + "'\n" + Then);
    Opener.close();
    if (!Opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    qputenv("PATH",
            QFile::encodeName(Folder.filePath(QStringLiteral("bin"))) + ':' + qgetenv("PATH"));
    return true;
}
