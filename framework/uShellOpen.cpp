// SPDX-License-Identifier: GPL-3.0-or-later
#include "uShellOpen.h"

#include "uLog.h"
#include "uMsg.h"
#include "uTypes.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <cassert>
#include <cstdlib>

namespace {

// The desktop's opener, which takes names and addresses alike, started and not waited for:
// the call returns once it runs. QDesktopServices would start the same program, but only on
// a platform with desktop services (the offscreen one has none).
bool OpenWithDesktop(const QString& Name) {
    return QProcess::startDetached(u"xdg-open"_qs, {Name});
}

// The question comes from the event loop, so that the caller goes on at once.
void AskAgainLater(const QString& FileName) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [FileName] {
            std::u16string Name = FileName.toStdU16String();
            if (IOErrorMessageRetry(Name, u"The system found no program to open it"))
                ShellOpen(QString::fromStdU16String(Name));
        },
        Qt::QueuedConnection);
}

} // namespace

TShellOpener ShellOpener = OpenWithDesktop;

QString ExpandEnvironmentVariables(const QString& Text) {
    QString Result;
    qsizetype Pos = 0;
    while (Pos < Text.size()) {
        const qsizetype Open = Text.indexOf(QLatin1Char('%'), Pos);
        const qsizetype Close = Open < 0 ? -1 : Text.indexOf(QLatin1Char('%'), Open + 1);
        if (Close < 0)
            break;
        Result += Text.mid(Pos, Open - Pos);
        const QByteArray Name = Text.mid(Open + 1, Close - Open - 1).toLocal8Bit();
        const char* Value = Name.isEmpty() ? nullptr : std::getenv(Name.constData());
        if (Value != nullptr && *Value != '\0') {
            Result += QString::fromLocal8Bit(Value);
            Pos = Close + 1;
        } else {
            // "%%" or an unset name: keep the first "%" and search on from the second, which
            // may open the next reference.
            Result += QLatin1Char('%');
            Pos = Open + 1;
        }
    }
    Result += Text.mid(Pos);
    return Result;
}

void ShellOpen(const QString& FileName) {
    assert(QThread::currentThread() == QCoreApplication::instance()->thread());
    MainLogAdd(u"ShellExecute " + FileName.toStdU16String() + u" ", mlDebug);
    if (!ShellOpener(ExpandEnvironmentVariables(FileName)))
        AskAgainLater(FileName);
}
