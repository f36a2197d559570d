// SPDX-License-Identifier: GPL-3.0-or-later
#include "uMultiIns.h"

#include "uErrorText.h"
#include "uFiles.h"
#include "uMsg.h"
#include "uUnicode.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int LockTimeoutMs = 5000;
// Connecting and writing to a running instance that does not take its messages give up then.
constexpr int SendTimeoutSeconds = 5;
// A command line is far shorter; more is not a later start's.
constexpr qsizetype MaxMessageBytes = 16 << 20;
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

// The socket's address, or nothing when the path is too long for one.
std::optional<sockaddr_un> SocketAddress(const QByteArray& Path) {
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    if (Path.isEmpty() || Path.size() >= static_cast<qsizetype>(sizeof(Address.sun_path)))
        return std::nullopt;
    std::memcpy(Address.sun_path, Path.constData(), static_cast<size_t>(Path.size()));
    return Address;
}

// Writes Data whole, unless the other end stops taking it for the send time-out.
void SendAll(int Handle, const QByteArray& Data) {
    qsizetype Sent = 0;
    while (Sent < Data.size()) {
        const ssize_t Count = send(Handle, Data.constData() + Sent,
                                   static_cast<size_t>(Data.size() - Sent), MSG_NOSIGNAL);
        if (Count < 0 && errno == EINTR)
            continue;
        if (Count <= 0)
            return;
        Sent += Count;
    }
}

// One later start's connection: its bytes are gathered without blocking until it closes its
// end, then read as the argument list.
class TConnection final : public QObject {
public:
    using TDone = std::function<void(const QStringList&)>;

    TConnection(int Handle, QObject* Parent, TDone Done)
        : QObject(Parent), FHandle(Handle), FNotifier(Handle, QSocketNotifier::Read),
          FDone(std::move(Done)) {
        connect(&FNotifier, &QSocketNotifier::activated, this, &TConnection::Readable);
    }
    ~TConnection() override { Close(); }

private:
    void Readable() {
        char Buffer[16384];
        for (;;) {
            const ssize_t Count = read(FHandle, Buffer, sizeof(Buffer));
            if (Count > 0) {
                FData.append(Buffer, Count);
                if (FData.size() > MaxMessageBytes)
                    return Finish(false);
            } else if (Count < 0 && errno == EINTR) {
                continue;
            } else if (Count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return;
            } else {
                return Finish(Count == 0);
            }
        }
    }

    // Done with the socket before the arguments act: their handling may open a dialog with
    // its own event loop.
    void Finish(bool Whole) {
        Close();
        deleteLater();
        QDataStream In(FData);
        In.setVersion(StreamVersion);
        QStringList Arguments;
        In >> Arguments;
        if (Whole && In.status() == QDataStream::Ok)
            FDone(Arguments);
    }

    void Close() {
        if (FHandle < 0)
            return;
        FNotifier.setEnabled(false);
        close(FHandle);
        FHandle = -1;
    }

    int FHandle;
    QSocketNotifier FNotifier;
    QByteArray FData;
    TDone FDone;
};

} // namespace

TMultiInstance::TMultiInstance(QString ServerName, QObject* Parent)
    : QObject(Parent), Name(std::move(ServerName)) {}

TMultiInstance::~TMultiInstance() {
    if (FListener < 0)
        return;
    FAccepting.reset();
    close(FListener);
    unlink(QFile::encodeName(Name).constData());
}

bool TMultiInstance::HandOver(const QStringList& Arguments) {
    // Looking for a running instance and starting to serve are one step under the lock, so
    // that two starts at the same moment neither both serve nor remove each other's socket.
    // After the wait it goes on without the lock rather than not start at all.
    const TStartLock Lock(Name + QStringLiteral(".lock"), LockTimeoutMs);
    if (const auto Address = SocketAddress(QFile::encodeName(Name))) {
        const int Handle = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const timeval Timeout{SendTimeoutSeconds, 0};
        if (Handle >= 0 &&
            setsockopt(Handle, SOL_SOCKET, SO_SNDTIMEO, &Timeout, sizeof(Timeout)) == 0 &&
            ::connect(Handle, reinterpret_cast<const sockaddr*>(&*Address), sizeof(*Address)) ==
                0) {
            QByteArray Data;
            QDataStream Out(&Data, QIODevice::WriteOnly);
            Out.setVersion(StreamVersion);
            Out << Arguments;
            SendAll(Handle, Data);
            close(Handle);
            return true;
        }
        if (Handle >= 0)
            close(Handle);
    }
    Listen();
    return false;
}

void TMultiInstance::Listen() {
    const QByteArray Path = QFile::encodeName(Name);
    const auto Address = SocketAddress(Path);
    int Code = ENAMETOOLONG;
    if (Address) {
        // Nobody answers: a socket file left there belongs to an instance that has ended.
        struct stat Status;
        if (lstat(Path.constData(), &Status) == 0 && S_ISSOCK(Status.st_mode))
            unlink(Path.constData());
        FListener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (FListener >= 0 &&
            bind(FListener, reinterpret_cast<const sockaddr*>(&*Address), sizeof(*Address)) == 0 &&
            chmod(Path.constData(), S_IRUSR | S_IWUSR) == 0 && listen(FListener, SOMAXCONN) == 0) {
            FAccepting = std::make_unique<QSocketNotifier>(FListener, QSocketNotifier::Read);
            connect(FAccepting.get(), &QSocketNotifier::activated, this, &TMultiInstance::Accept);
            return;
        }
        Code = errno;
        if (FListener >= 0)
            close(FListener);
        FListener = -1;
    }
    Warning(u"Cannot guard against a second start of the program: %1", {ErrorCodeToText(Code)});
}

bool TMultiInstance::Serving() const {
    return FListener >= 0;
}

void TMultiInstance::Accept() {
    for (;;) {
        const int Handle = accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (Handle < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The folder is the user's alone; the peer's user is checked all the same.
        ucred Peer{};
        socklen_t Size = sizeof(Peer);
        if (getsockopt(Handle, SOL_SOCKET, SO_PEERCRED, &Peer, &Size) != 0 ||
            Peer.uid != getuid()) {
            close(Handle);
            continue;
        }
        new TConnection(Handle, this,
                        [this](const QStringList& Arguments) { emit Received(Arguments); });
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
