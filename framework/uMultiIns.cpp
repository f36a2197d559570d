// SPDX-License-Identifier: GPL-3.0-or-later
#include "uMultiIns.h"

#include "uErrorText.h"
#include "uFiles.h"
#include "uLog.h"
#include "uUnicode.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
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
// Connections taken from the queue in one turn of the event loop, so that a flood of them
// does not keep the window from its own events.
constexpr int AcceptsPerTurn = 64;
// Out of descriptors, the waiting connection would wake the loop again at once.
constexpr int ResumeAcceptingMs = 250;
// A hand-over that comes while a nested event loop runs looks again this much later.
constexpr int NestedLoopRetryMs = 200;
// A null text in the message, as QDataStream writes it.
constexpr quint32 NullLength = 0xFFFFFFFF;

std::u16string WithSlash(std::string Folder) {
    if (Folder.empty() || Folder.back() != '/')
        Folder += '/';
    return Utf8ToUtf16(Folder);
}

std::string HomeFolder(const char* Home) {
    if (Home != nullptr && *Home != '\0')
        return Home;
    if (const passwd* User = getpwuid(getuid()); User != nullptr && User->pw_dir != nullptr)
        return User->pw_dir;
    return {};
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

void AppendNumber(QByteArray& Bytes, quint32 Value) {
    char Big[sizeof(Value)];
    qToBigEndian(Value, Big);
    Bytes.append(Big, sizeof(Big));
}

} // namespace

// One later start's connection: its bytes are gathered without blocking until it closes its
// end or its time is up, then read as the argument list.
class TConnection final : public QObject {
public:
    using TDone = std::function<void(TConnection*, std::optional<QStringList>)>;

    TConnection(int Handle, QObject* Parent, TDone Done)
        : QObject(Parent), FHandle(Handle), FNotifier(Handle, QSocketNotifier::Read),
          FDone(std::move(Done)) {
        connect(&FNotifier, &QSocketNotifier::activated, this, &TConnection::Readable);
        FTimeout.setSingleShot(true);
        connect(&FTimeout, &QTimer::timeout, this, &TConnection::Abandon);
        FTimeout.start(ConnectionTimeoutMs);
    }
    ~TConnection() override { Close(); }

    void Readable() {
        char Buffer[16384];
        while (FHandle >= 0) {
            const ssize_t Count = read(FHandle, Buffer, sizeof(Buffer));
            if (Count > 0) {
                FData.append(Buffer, Count);
                if (FData.size() > MaxMessageBytes)
                    Finish(std::nullopt);
            } else if (Count < 0 && errno == EINTR) {
                continue;
            } else if (Count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return;
            } else {
                Finish(Count == 0 ? ReadArgumentList(FData) : std::nullopt);
            }
        }
    }

    void Abandon() { Finish(std::nullopt); }

private:
    // The descriptor is given back at once; the object goes when the event loop has left it.
    void Finish(std::optional<QStringList> Arguments) {
        if (FHandle < 0)
            return;
        Close();
        FTimeout.stop();
        FData.clear();
        deleteLater();
        FDone(this, std::move(Arguments));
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
    QTimer FTimeout;
    QByteArray FData;
    TDone FDone;
};

TMultiInstance::TMultiInstance(QString ServerName, QObject* Parent)
    : QObject(Parent), Name(std::move(ServerName)) {
    FDelivery.setSingleShot(true);
    connect(&FDelivery, &QTimer::timeout, this, &TMultiInstance::Deliver);
    FResume.setSingleShot(true);
    connect(&FResume, &QTimer::timeout, this, [this] { FAccepting->setEnabled(true); });
}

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
            setsockopt(Handle, SOL_SOCKET, SO_SNDTIMEO, &Timeout, sizeof(Timeout)) == 0) {
            const int Connected =
                ::connect(Handle, reinterpret_cast<const sockaddr*>(&*Address), sizeof(*Address));
            const int Code = errno;
            if (Connected == 0)
                SendAll(Handle, ArgumentListBytes(Arguments));
            close(Handle);
            // An instance whose queue stayed full for the whole time-out runs all the same:
            // taking its socket over would make two.
            if (Connected == 0 || Code == EAGAIN || Code == ETIMEDOUT)
                return true;
        } else if (Handle >= 0) {
            close(Handle);
        }
    }
    Listen();
    return false;
}

void TMultiInstance::Listen() {
    const QByteArray Path = QFile::encodeName(Name);
    const auto Address = SocketAddress(Path);
    int Code = Path.isEmpty() ? ENOENT : ENAMETOOLONG;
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
    FProblem = u"Cannot guard against a second start of the program: " + ErrorCodeToText(Code);
}

bool TMultiInstance::Serving() const {
    return FListener >= 0;
}

void TMultiInstance::Accept() {
    for (int Turn = 0; Turn < AcceptsPerTurn; ++Turn) {
        const int Handle = accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (Handle < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                FAccepting->setEnabled(false);
                FResume.start(ResumeAcceptingMs);
            }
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
        if (Connections() >= MaxConnections)
            FConnections.front()->Abandon();
        auto* Connection = new TConnection(
            Handle, this, [this](TConnection* Done, std::optional<QStringList> Arguments) {
                Finished(Done, std::move(Arguments));
            });
        FConnections.push_back(Connection);
        // A later start has written and closed before it is accepted: read at once.
        Connection->Readable();
    }
}

void TMultiInstance::Finished(TConnection* Connection, std::optional<QStringList> Arguments) {
    std::erase(FConnections, Connection);
    if (!Arguments) {
        MainLogAdd(u"A connection to the instance's socket brought no argument list.", mlDebug);
        return;
    }
    if (static_cast<int>(FWaiting.size()) >= MaxWaitingHandOvers) {
        ++FDropped;
        return;
    }
    FWaiting.push_back(std::move(*Arguments));
    if (!FDelivery.isActive())
        FDelivery.start(0);
}

void TMultiInstance::Deliver() {
    if (FWaiting.empty())
        return;
    // 1 is the program's own message loop.
    if (QThread::currentThread()->loopLevel() > 1) {
        FDelivery.start(NestedLoopRetryMs);
        return;
    }
    const QStringList Arguments = std::move(FWaiting.front());
    FWaiting.pop_front();
    if (!FWaiting.empty()) {
        FDelivery.start(0);
    } else if (FDropped > 0) {
        MainLogAdd(u"The arguments of " + Utf8ToUtf16(std::to_string(FDropped)) +
                       u" later starts were dropped: more came at once than can wait.",
                   mlWarning);
        FDropped = 0;
    }
    emit Received(Arguments);
}

QString InstanceServerName(const QString& ProgramPath) {
    const std::u16string Folder = InstanceFolder();
    if (Folder.empty())
        return {};
    const QByteArray Hash =
        QCryptographicHash::hash(ProgramPath.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromStdU16String(Folder) +
           QStringLiteral("Tallix-%1-%2").arg(getuid()).arg(Hash.left(16));
}

std::u16string InstanceFolder() {
    return InstanceFolderFrom(std::getenv("XDG_RUNTIME_DIR"), std::getenv("XDG_CACHE_HOME"),
                              std::getenv("HOME"));
}

std::u16string InstanceFolderFrom(const char* XdgRuntimeDir, const char* XdgCacheHome,
                                  const char* Home) {
    if (XdgRuntimeDir != nullptr && XdgRuntimeDir[0] == '/') {
        const std::u16string Folder = WithSlash(XdgRuntimeDir);
        if (PrivateFolderProblem(Folder) == 0)
            return Folder;
    }
    std::string Cache;
    if (XdgCacheHome != nullptr && XdgCacheHome[0] == '/') {
        Cache = XdgCacheHome;
    } else {
        const std::string Folder = HomeFolder(Home);
        if (Folder.empty() || Folder[0] != '/')
            return {};
        Cache = Folder + "/.cache";
    }
    bool Existed = false;
    if (!ForceFolder(Utf8ToUtf16(Cache), Existed))
        return {};
    // Whoever may write into the cache folder could put a folder of theirs in place of ours.
    struct stat Info {};
    if (stat(Cache.c_str(), &Info) != 0 || Info.st_uid != geteuid() || (Info.st_mode & 022) != 0)
        return {};
    const std::u16string Folder = WithSlash(Cache) + u"Tallix/";
    return PrivateFolderProblem(Folder) == 0 ? Folder : std::u16string();
}

QByteArray ArgumentListBytes(const QStringList& Arguments) {
    QByteArray Bytes;
    AppendNumber(Bytes, static_cast<quint32>(Arguments.size()));
    for (const QString& Argument : Arguments) {
        AppendNumber(Bytes, static_cast<quint32>(Argument.size() * 2));
        const qsizetype Start = Bytes.size();
        Bytes.resize(Start + Argument.size() * 2);
        qToBigEndian<char16_t>(Argument.utf16(), Argument.size(), Bytes.data() + Start);
    }
    return Bytes;
}

std::optional<QStringList> ReadArgumentList(const QByteArray& Bytes) {
    const char* Data = Bytes.constData();
    const qsizetype Size = Bytes.size();
    qsizetype Pos = 0;
    const auto ReadNumber = [&](quint32& Value) {
        if (Size - Pos < 4)
            return false;
        Value = qFromBigEndian<quint32>(Data + Pos);
        Pos += 4;
        return true;
    };
    quint32 Count = 0;
    // Each argument takes at least the four bytes of its length.
    if (!ReadNumber(Count) || Count > static_cast<quint64>(Size - Pos) / 4)
        return std::nullopt;
    QStringList Arguments;
    Arguments.reserve(std::min<qsizetype>(Count, MaxArguments));
    for (quint32 Index = 0; Index < Count; ++Index) {
        quint32 Length = 0;
        if (!ReadNumber(Length))
            return std::nullopt;
        if (Length == NullLength)
            Length = 0;
        else if (Length % 2 != 0 || Length > static_cast<quint64>(Size - Pos))
            return std::nullopt;
        if (Arguments.size() < MaxArguments) {
            QString Text(std::min<qsizetype>(Length / 2, MaxArgumentLength), Qt::Uninitialized);
            qFromBigEndian<char16_t>(Data + Pos, Text.size(), Text.data());
            // Cut between the halves of a pair, the first half alone would be no character.
            if (!Text.isEmpty() && Text.back().isHighSurrogate() &&
                Length / 2 > static_cast<quint32>(Text.size()))
                Text.chop(1);
            Arguments.append(Text);
        }
        Pos += Length;
    }
    if (Pos != Size)
        return std::nullopt;
    return Arguments;
}

std::vector<std::u16string> ArgumentTexts(const QStringList& Arguments) {
    std::vector<std::u16string> Texts;
    Texts.reserve(static_cast<size_t>(Arguments.size()));
    for (const QString& Argument : Arguments)
        Texts.push_back(Argument.toStdU16String());
    return Texts;
}
