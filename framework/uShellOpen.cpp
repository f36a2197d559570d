#include "uShellOpen.h"

#include "uLog.h"
#include "uMsg.h"
#include "uTypes.h"
#include "uWorker.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QThread>
#include <QUrl>
#include <cstdlib>
#include <memory>

namespace {

bool OpenWithDesktop(const QString& Name) {
    const QUrl Url = Name.contains(QStringLiteral("://")) ? QUrl(Name) : QUrl::fromLocalFile(Name);
    return QDesktopServices::openUrl(Url);
}

void AskAgainOnFailure(const QString& FileName, bool Opened);

// The answer is asked on the main thread once the worker is done; a run that ends meanwhile
// drops it.
void OpenOnWorker(const QString& FileName) {
    auto Opened = std::make_shared<bool>(false);
    StartWorker([FileName, Opened] { *Opened = ShellOpener(ExpandEnvironmentVariables(FileName)); },
                [FileName, Opened] { AskAgainOnFailure(FileName, *Opened); });
}

void AskAgainOnFailure(const QString& FileName, bool Opened) {
    if (Opened)
        return;
    std::u16string Name = FileName.toStdU16String();
    if (IOErrorMessageRetry(Name, u"The system found no program to open it"))
        OpenOnWorker(QString::fromStdU16String(Name));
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
    QCoreApplication* Application = QCoreApplication::instance();
    if (QThread::currentThread() != Application->thread()) {
        QMetaObject::invokeMethod(
            Application, [FileName] { ShellOpen(FileName); }, Qt::QueuedConnection);
        return;
    }
    MainLogAdd(u"ShellExecute " + FileName.toStdU16String() + u" ", mlDebug);
    OpenOnWorker(FileName);
}
