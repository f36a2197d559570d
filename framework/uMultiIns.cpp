#include "uMultiIns.h"

#include "uFiles.h"
#include "uMsg.h"
#include "uUnicode.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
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

// A lock on a file beside the socket, held while it lives. The kernel drops it with the
// process, so an instance that dies leaves no stale lock, and taking it writes nothing to the
// disk, which a busy disk would make the start wait for.
class TStartLock {
public:
    TStartLock(const QString& Path, int TimeoutMs)
        : FHandle(open(QFile::encodeName(Path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (FHandle < 0)
            return;
        QElapsedTimer Waited;
        Waited.start();
        while (flock(FHandle, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK &&
               Waited.elapsed() < TimeoutMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~TStartLock() {
        if (FHandle >= 0)
            close(FHandle);
    }
    TStartLock(const TStartLock&) = delete;
    TStartLock& operator=(const TStartLock&) = delete;

private:
    int FHandle;
};

} // namespace

TMultiInstance::TMultiInstance(QString ServerName, QObject* Parent)
    : QObject(Parent), Name(std::move(ServerName)) {
    connect(&Server, &QLocalServer::newConnection, this, &TMultiInstance::Accept);
}

bool TMultiInstance::HandOver(const QStringList& Arguments) {
    // Looking for a running instance and starting to serve are one step under the lock, so
    // that two starts at the same moment neither both serve nor remove each other's socket.
    // After the wait it goes on without the lock rather than not start at all.
    const TStartLock Lock(Name + QStringLiteral(".lock"), LockTimeoutMs);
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
