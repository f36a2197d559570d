// SPDX-License-Identifier: GPL-3.0-or-later
// One running desktop program per user and program file: a later start hands its arguments
// to the running instance over a local socket that only this user can reach, and ends.
// What the running instance does with the arguments is up to the program (a signal). Any
// process of the user can write to the socket, so what arrives is read as untrusted: bounded
// in size, time and number, and handed on one start at a time.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;

// Longest argument handed on, in UTF-16 code units; longer ones are cut. No parameter of the
// program needs more than a file name.
inline constexpr qsizetype MaxArgumentLength = 4096;
// Most arguments of one start handed on; the rest are dropped.
inline constexpr qsizetype MaxArguments = 1024;
// A longer message is refused: far more than the system lets a command line hold.
inline constexpr qsizetype MaxMessageBytes = 4 << 20;
// A connection that has not sent its whole message by then is closed.
inline constexpr int ConnectionTimeoutMs = 2000;
// Connections being read at once; a further one closes the oldest, so that connections that
// never send cannot keep a later start waiting.
inline constexpr int MaxConnections = 16;
// Hand-overs waiting for their turn; more that come meanwhile are dropped.
inline constexpr int MaxWaitingHandOvers = 16;

class TConnection;

class TMultiInstance : public QObject {
    Q_OBJECT
public:
    // ServerName is the full path of the socket, as InstanceServerName makes it.
    explicit TMultiInstance(QString ServerName, QObject* Parent = nullptr);
    // Stops serving and removes the socket.
    ~TMultiInstance() override;
    // True when an instance serving the name runs: it took Arguments, or it was too busy to
    // take them in time. Otherwise this object serves the name from now on, taking over a
    // socket left by an instance that ended without removing it, and returns false.
    bool HandOver(const QStringList& Arguments);
    bool Serving() const;
    // Why this start does not serve, after HandOver; empty when it does. Nothing is shown
    // here: the program tells it once its window is up.
    const std::u16string& Problem() const { return FProblem; }
    // Connections being read now.
    int Connections() const { return static_cast<int>(FConnections.size()); }

signals:
    // The arguments of a later start, each cut to MaxArgumentLength. One start at a time,
    // and never while a nested event loop runs (a modal dialog's, a menu's): a start that
    // comes meanwhile waits until it ends, so a handler may open a dialog of its own.
    void Received(const QStringList& Arguments);

private:
    void Listen();
    void Accept();
    void Finished(TConnection* Connection, std::optional<QStringList> Arguments);
    void Deliver();
    QString Name;
    int FListener = -1;
    std::u16string FProblem;
    std::unique_ptr<QSocketNotifier> FAccepting;
    // Oldest first; each deletes itself once finished.
    std::deque<TConnection*> FConnections;
    std::deque<QStringList> FWaiting;
    int FDropped = 0;
    QTimer FDelivery;
    // Accepting again after the process ran out of descriptors.
    QTimer FResume;
};

// The socket of the program file at ProgramPath, in InstanceFolder.
QString InstanceServerName(const QString& ProgramPath);
// The user's private runtime folder ($XDG_RUNTIME_DIR) or, without one, "Tallix/" in the
// user's cache folder ($XDG_CACHE_HOME, else ~/.cache), made private: a name in the shared
// temporary folder could be taken first by another user. Empty when neither can be had.
std::u16string InstanceFolder();
// InstanceFolder for these values of the variables (each may be null).
std::u16string InstanceFolderFrom(const char* XdgRuntimeDir, const char* XdgCacheHome,
                                  const char* Home);

// The message a later start sends: the number of arguments, then each as its length in
// bytes and its UTF-16 code units, all big-endian (as QDataStream writes a list of texts).
QByteArray ArgumentListBytes(const QStringList& Arguments);
// The arguments of a whole message, each cut to MaxArgumentLength and at most MaxArguments
// of them; none when the bytes are not exactly one such message. A count or a length that
// the message's size cannot hold is refused before anything is reserved for it.
std::optional<QStringList> ReadArgumentList(const QByteArray& Bytes);
// The arguments as the parameter processing reads them.
std::vector<std::u16string> ArgumentTexts(const QStringList& Arguments);
