#include "uMultiIns.h"

#include "uFiles.h"
#include "uMsg.h"
#include "uUnicode.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QLocalSocket>
#include <QLockFile>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int LockTimeoutMs = 5000;
constexpr int ConnectTimeoutMs = 2000;
constexpr int WriteTimeoutMs = 5000;
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;

QString RuntimeFolder() {
    const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
    if (Runtime != nullptr && Runtime[0] == '/') {
        std::u16string Folder = Utf8ToUtf16(Runtime);
        if (Folder.back() != u'/') {
            Folder += u'/';
        }
        if (PrivateFolderProblem(Folder) == 0) {
            return QString::fromStdU16String(Folder);
        }
    }
    return QString::fromStdU16String(TempDir());
}

} // namespace

TMultiInstance::TMultiInstance(QString ServerName, QObject* Parent)
    : QObject(Parent), Name(std::move(ServerName)) {
    connect(&Server, &QLocalServer::newConnection, this, &TMultiInstance::Accept);
}

bool TMultiInstance::HandOver(const QStringList& Arguments) {
    // Looking for a running instance and starting to serve are one step under the lock, so
    // that two starts at the same moment neither both serve nor remove each other's socket.
    // After the wait it goes on without the lock rather than not start at all.
    QLockFile Lock(Name + QStringLiteral(".lock"));
    Lock.tryLock(LockTimeoutMs);
    QLocalSocket Socket;
    Socket.connectToServer(Name);
    if (Socket.waitForConnected(ConnectTimeoutMs)) {
        QByteArray Data;
        QDataStream Out(&Data, QIODevice::WriteOnly);
        Out.setVersion(StreamVersion);
        Out << Arguments;
        Socket.write(Data);
        while (Socket.bytesToWrite() > 0 && Socket.waitForBytesWritten(WriteTimeoutMs)) {
        }
        Socket.disconnectFromServer();
        if (Socket.state() != QLocalSocket::UnconnectedState) {
            Socket.waitForDisconnected(WriteTimeoutMs);
        }
        return true;
    }
    // Nobody answers: a socket file left there belongs to an instance that has ended.
    QLocalServer::removeServer(Name);
    Server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!Server.listen(Name)) {
        Warning(u"Cannot guard against a second start of the program: %1",
                {Server.errorString().toStdU16String()});
    }
    return false;
}

bool TMultiInstance::Serving() const {
    return Server.isListening();
}

void TMultiInstance::Accept() {
    while (QLocalSocket* Socket = Server.nextPendingConnection()) {
        connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
        connect(Socket, &QLocalSocket::readyRead, this, [this, Socket] {
            QDataStream In(Socket);
            In.setVersion(StreamVersion);
            In.startTransaction();
            QStringList Arguments;
            In >> Arguments;
            if (!In.commitTransaction()) {
                return;
            }
            // Done with the socket before the arguments act: their handling may open a dialog
            // with its own event loop.
            Socket->disconnect(this);
            Socket->disconnectFromServer();
            emit Received(Arguments);
        });
    }
}

QString InstanceServerName(const QString& ProgramPath) {
    const QByteArray Hash =
        QCryptographicHash::hash(ProgramPath.toUtf8(), QCryptographicHash::Sha256).toHex();
    return RuntimeFolder() + QStringLiteral("Tallix-%1-%2").arg(getuid()).arg(Hash.left(16));
}

std::vector<std::u16string> ArgumentTexts(const QStringList& Arguments) {
    std::vector<std::u16string> Texts;
    Texts.reserve(static_cast<size_t>(Arguments.size()));
    for (const QString& Argument : Arguments)
        Texts.push_back(Argument.toStdU16String());
    return Texts;
}
