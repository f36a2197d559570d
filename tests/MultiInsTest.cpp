// SPDX-License-Identifier: GPL-3.0-or-later
// One instance per program file: the hand-over of a later start's arguments, taking over a
// socket left behind, the socket's access and folder, what a hostile process of the same user
// can send or withhold, and the real program started twice.
#include "uMsg.h"
#include "uMultiIns.h"
#include "uParams.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <ctime>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

// Tests a single-instance guard built on a Unix domain socket: the first TMultiInstance whose
// HandOver finds nobody starts serving, and later instances over the same socket name pass their
// argument list to it, which it emits through Received. The helper methods open raw sockets to act
// as a crashed instance, a silent or hostile client or a plain sender, and Deliver is the shared
// check that one hand-over arrives exactly once. Other tests call the free functions for the wire
// format, the socket folder and name, and command-line reading directly, and the last one starts
// the real program twice. The metatype declaration lets std::optional<QStringList> serve as a test
// data column.
Q_DECLARE_METATYPE(std::optional<QStringList>)

class MultiInsTest : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

    // Dir is a member, so every test of this object gets the same socket path inside one temporary
    // folder.
    QString SocketName() const { return Dir.filePath(QStringLiteral("Tallix-test")); }

    // A socket file as an instance that crashed leaves it: bound once, nobody listening.
    static void LeaveStaleSocket(const QString& Path) {
        const int Handle = socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(Handle >= 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        const QByteArray Native = QFile::encodeName(Path);
        qstrncpy(Address.sun_path, Native.constData(), sizeof(Address.sun_path));
        // Binding creates the socket file; closing without listen leaves a file that refuses every
        // connection, which is the state a crashed instance leaves.
        const int Bound = bind(Handle, reinterpret_cast<sockaddr*>(&Address), sizeof(Address));
        close(Handle);
        // Checked only after close, because a failing QCOMPARE returns from the function and would
        // leak the handle.
        QCOMPARE(Bound, 0);
        QVERIFY(QFileInfo::exists(Path));
    }

    // A connection to the socket, as any process of the user can make; -1 when refused.
    int Connect() const {
        // SOCK_CLOEXEC keeps these client descriptors out of any process the test starts.
        const int Handle = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        qstrncpy(Address.sun_path, QFile::encodeName(SocketName()).constData(),
                 sizeof(Address.sun_path));
        // Fails when the file is missing or nobody listens on it; the handle is closed so a
        // refusal leaks nothing.
        if (::connect(Handle, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0) {
            close(Handle);
            return -1;
        }
        return Handle;
    }

    void Send(const QByteArray& Bytes) const {
        // One connection per message; closing it after the write gives the reader end of stream.
        const int Handle = Connect();
        QVERIFY(Handle >= 0);
        QCOMPARE(write(Handle, Bytes.constData(), Bytes.size()), Bytes.size());
        close(Handle);
    }

    static int OpenDescriptors() {
        // Lists /proc/self/fd; QDir::System is needed because the entries are links to sockets and
        // pipes, not regular files. The listing's own descriptor is counted in every call, so
        // before and after counts still compare.
        return static_cast<int>(
            QDir(u"/proc/self/fd"_qs).entryList(QDir::Files | QDir::System).size());
    }

    static double ProcessorSeconds() {
        timespec Now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
        // Processor time of the whole process, not wall time, so a busy retry loop shows while
        // idle waiting does not.
        return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) / 1e9;
    }

    // A second instance over the same socket hands Arguments to First.
    void Deliver(TMultiInstance& First, const QStringList& Arguments) {
        // The spy exists before Second is built, so an emission during the hand-over cannot be
        // missed.
        QSignalSpy Received(&First, &TMultiInstance::Received);
        TMultiInstance Second(SocketName());
        // true means a running instance took the list; Second must not have become a server
        // itself.
        QVERIFY(Second.HandOver(Arguments));
        QVERIFY(!Second.Serving());
        // wait runs the event loop, which is where First accepts and reads the connection.
        QVERIFY(Received.wait(5000));
        QCOMPARE(Received.count(), 1);
        QCOMPARE(Received.at(0).at(0).toStringList(), Arguments);
    }

private slots:
    // Runs before each test function and checks that the temporary folder was created.
    void init() { QVERIFY(Dir.isValid()); }

    void handsOverArguments_data() {
        QTest::addColumn<QStringList>("Arguments");
        QTest::newRow("plain") << QStringList{"/usr/bin/Tallix", "-Exit"};
        QTest::newRow("blanks and non-ASCII")
            << QStringList{"/opt/my apps/Tallix", "/Log=Debug", "soubor s mezerami č ř ž.txt",
                           "√ π ∞ 😀", "  lead and trail  "};
        QTest::newRow("empty items") << QStringList{"Tallix", "", "-Minimized", ""};
        // Exactly MaxArgumentLength units pass whole; readsOnlyWhatTheMessageHolds covers ten
        // more, which get cut.
        QTest::newRow("at the length cap")
            << QStringList{"Tallix", QString(MaxArgumentLength, u'é')};
    }
    void handsOverArguments() {
        QFETCH(QStringList, Arguments);
        TMultiInstance First(SocketName());
        // With nobody listening, HandOver returns false and First becomes the server.
        QVERIFY(!First.HandOver({"Tallix"}));
        QVERIFY(First.Serving());
        Deliver(First, Arguments);
        // The first keeps serving after a hand-over.
        Deliver(First, {"Tallix", "-Help"});
    }

    void onlyTheUserMayConnect() {
        TMultiInstance First(SocketName());
        // Even an empty list makes the instance the server.
        QVERIFY(!First.HandOver({}));
        const QFileInfo Socket(SocketName());
        QVERIFY(Socket.exists());
        // Only owner bits may be set on the socket file; any group or other bit fails the check.
        QCOMPARE(Socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
    }

    // Bytes that are no argument list, or a connection closed halfway, hand nothing over, and
    // the instance goes on serving.
    void ignoresWhatIsNoArgumentList_data() {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("noise") << QByteArray("GET / HTTP/1.0\r\n\r\n");
        QTest::newRow("count without items") << QByteArray::fromHex("00000005");
        QTest::newRow("count of billions") << QByteArray::fromHex("fffffffe");
        QTest::newRow("random bytes") << QByteArray::fromHex("e3b0c44298fc1c149afbf4c8996fb924");
    }
    void ignoresWhatIsNoArgumentList() {
        QFETCH(QByteArray, Bytes);
        TMultiInstance First(SocketName());
        QVERIFY(!First.HandOver({"Tallix"}));
        QSignalSpy Received(&First, &TMultiInstance::Received);
        Send(Bytes);
        // Gives the event loop 100 ms to read and drop the message before checking that nothing
        // was emitted.
        QTest::qWait(100);
        QCOMPARE(Received.count(), 0);
        // A valid hand-over afterwards shows the instance still serves.
        Deliver(First, {"Tallix", "-Minimized"});
    }

    // The message's own count and lengths are checked against its size before anything is
    // reserved; too long arguments are cut, too many dropped.
    void readsOnlyWhatTheMessageHolds_data() {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<std::optional<QStringList>>("Expected");
        // An empty optional means ReadArgumentList must refuse the message.
        const std::optional<QStringList> Refused;
        // As the rows show: a four-byte big-endian count, then for each item a four-byte
        // big-endian byte length followed by that many bytes of big-endian UTF-16.
        QTest::newRow("empty list")
            << QByteArray::fromHex("00000000") << std::optional(QStringList{});
        // Count 2; item one is 2 bytes giving "a"; item two is 4 bytes giving units 0x010D and
        // 0xD83D, a lone high surrogate that is kept, not refused.
        QTest::newRow("two items")
            << QByteArray::fromHex("00000002"
                                   "00000002"
                                   "0061"
                                   "00000004"
                                   "010d"
                                   "d83d")
            << std::optional(QStringList{u"a"_qs, u"\u010d"_qs + QChar(0xd83d)});
        // A length with all bits set stands for a null string with no bytes after it.
        QTest::newRow("null text") << QByteArray::fromHex("00000001"
                                                          "ffffffff")
                                   << std::optional(QStringList{QString()});
        // Even empty items need four bytes each, so this count cannot fit in four bytes and is
        // refused before anything is reserved.
        QTest::newRow("count beyond the size") << QByteArray::fromHex("fffffffe") << Refused;
        // Two items are promised, but the 8 bytes hold only one empty one.
        QTest::newRow("count one too many") << QByteArray::fromHex("00000002"
                                                                   "00000000")
                                            << Refused;
        QTest::newRow("length beyond the size") << QByteArray::fromHex("00000001"
                                                                       "fffffff0"
                                                                       "0061")
                                                << Refused;
        // One byte cannot hold a UTF-16 unit.
        QTest::newRow("odd length") << QByteArray::fromHex("00000001"
                                                           "00000001"
                                                           "61")
                                    << Refused;
        QTest::newRow("bytes after the list") << QByteArray::fromHex("00000000"
                                                                     "00")
                                              << Refused;
        QTest::newRow("short count") << QByteArray::fromHex("000000") << Refused;
        // Count 1, then a length filled in below, then 2 × (MaxArgumentLength + 10) bytes of 'a';
        // each pair of 0x61 bytes reads as unit 0x6161, so the expected text is cut to
        // MaxArgumentLength of them.
        QByteArray Long = QByteArray::fromHex("00000001") + QByteArray(4, 0) +
                          QByteArray(2 * (MaxArgumentLength + 10), 'a');
        qToBigEndian<quint32>(2 * (MaxArgumentLength + 10), Long.data() + 4);
        QTest::newRow("long argument cut")
            << Long << std::optional(QStringList{QString(MaxArgumentLength, QChar(0x6161))});
        // "aa", then "é😀" again and again: the cap falls between the halves of a pair.
        QByteArray Pair =
            QByteArray::fromHex("00000001") + QByteArray(4, 0) + QByteArray::fromHex("00610061");
        // Each repeat is 6 bytes, three units: é and a surrogate pair. The expected text takes
        // repeats while they fit within MaxArgumentLength - 2, then one é; with a cap of 13 that
        // is "aa", three repeats (11 units) and é, 12 units, as the check below demands, so the
        // high surrogate that would be unit 13 is dropped.
        QString PairCut = u"aa"_qs;
        for (qsizetype Index = 0; Index < MaxArgumentLength / 3 + 1; ++Index) {
            Pair += QByteArray::fromHex("00e9d83dde00");
            if (PairCut.size() + 3 <= MaxArgumentLength - 2)
                PairCut += u"\u00e9\U0001F600"_qs;
        }
        PairCut += u"\u00e9"_qs;
        // Holds only for a cap one more than a multiple of three, as the trace above shows.
        QCOMPARE(PairCut.size(), MaxArgumentLength - 1);
        // The length field covers everything after the count and itself, hence minus 8.
        qToBigEndian<quint32>(static_cast<quint32>(Pair.size() - 8), Pair.data() + 4);
        QTest::newRow("cut before a pair") << Pair << std::optional(QStringList{PairCut});
        // Count MaxArguments + 5, then that many zero lengths, one empty item each; the first
        // MaxArguments are kept, the rest dropped rather than the message refused.
        QByteArray Many = QByteArray(4, 0) + QByteArray(4 * (MaxArguments + 5), 0);
        qToBigEndian<quint32>(MaxArguments + 5, Many.data());
        QTest::newRow("too many arguments")
            << Many << std::optional(QStringList(MaxArguments, QString()));
    }
    void readsOnlyWhatTheMessageHolds() {
        QFETCH(QByteArray, Bytes);
        QFETCH(std::optional<QStringList>, Expected);
        // Parses the bytes alone, with no socket involved.
        const std::optional<QStringList> Read = ReadArgumentList(Bytes);
        QCOMPARE(Read.has_value(), Expected.has_value());
        // Contents are compared only when a list is expected.
        if (Expected)
            QCOMPARE(*Read, *Expected);
    }

    // A long argument reaches the program cut; a 10 MB message is refused as soon as it
    // passes the limit, and the instance goes on serving.
    void cutsLongArgumentsAndRefusesHugeMessages() {
        TMultiInstance First(SocketName());
        QVERIFY(!First.HandOver({"Tallix"}));
        QSignalSpy Received(&First, &TMultiInstance::Received);
        const int Huge = Connect();
        QVERIFY(Huge >= 0);
        // Atomic because the main thread polls it while the sender thread sets it.
        std::atomic<bool> Sent = false;
        // A separate thread sends, because First reads only while the main thread runs its event
        // loop, and a 10 MB write from the main thread would block once the socket buffer fills.
        std::thread Sender([this, Huge, &Sent] {
            // 1 << 20 = 1,048,576 'x' units, which the instance cuts to MaxArgumentLength.
            Send(ArgumentListBytes({"Tallix", QString(1 << 20, u'x'), "-Minimized"}));
            // 5 << 20 = 5,242,880 units of two bytes each, 10,485,760 bytes on the wire.
            const QByteArray Bytes = ArgumentListBytes({"Tallix", QString(5 << 20, u'y')});
            // The loop's counter shadows the flag only inside the loop; the assignment after it
            // sets the atomic. Once the instance refuses and closes, send fails and the loop ends;
            // MSG_NOSIGNAL turns that into an error return instead of SIGPIPE.
            for (qsizetype Sent = 0; Sent < Bytes.size();) {
                const ssize_t Count = send(Huge, Bytes.constData() + Sent,
                                           static_cast<size_t>(Bytes.size() - Sent), MSG_NOSIGNAL);
                if (Count <= 0)
                    break;
                Sent += Count;
            }
            close(Huge);
            Sent = true;
        });
        // The QTRY macros run the event loop while waiting, so First can read and refuse while the
        // sender is blocked.
        QTRY_VERIFY_WITH_TIMEOUT(Sent, 10000);
        Sender.join();
        QTRY_COMPARE(Received.count(), 1);
        QCOMPARE(Received.at(0).at(0).toStringList(),
                 (QStringList{"Tallix", QString(MaxArgumentLength, u'x'), "-Minimized"}));
        // 100 ms more shows the huge message never produced a second emission.
        QTest::qWait(100);
        QCOMPARE(Received.count(), 1);
        // The refused connection must be closed by the instance, not left open.
        QTRY_COMPARE(First.Connections(), 0);
        Deliver(First, {"Tallix", "-Help"});
    }

    // Connections that never send are closed after their time-out, at most MaxConnections are
    // read at once, and a later start gets through all the while; no descriptor stays.
    void silentConnectionsDoNotBlock() {
        TMultiInstance First(SocketName());
        QVERIFY(!First.HandOver({"Tallix"}));
        const int Before = OpenDescriptors();
        std::vector<int> Silent;
        // Three times the cap, so some connections stay waiting beyond the MaxConnections being
        // read.
        for (int Index = 0; Index < 3 * MaxConnections; ++Index) {
            Silent.push_back(Connect());
            QVERIFY(Silent.back() >= 0);
        }
        QTRY_VERIFY(First.Connections() == MaxConnections);
        QElapsedTimer Timer;
        Timer.start();
        Deliver(First, {"Tallix", "-Help"});
        // The later start must get through long before the silent ones time out; half the time-out
        // is the bound.
        QVERIFY2(Timer.elapsed() < ConnectionTimeoutMs / 2,
                 qPrintable(QString::number(Timer.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(First.Connections(), 0, 2 * ConnectionTimeoutMs);
        // Client ends are closed only after the instance has closed its own.
        for (const int Handle : Silent)
            close(Handle);
        // Every descriptor the instance opened for the silent connections is gone again.
        QTRY_COMPARE(OpenDescriptors(), Before);
    }

    // Out of descriptors, the waiting connection is not retried in a busy loop; once there are
    // descriptors again, it is served.
    void outOfDescriptorsDoesNotSpin() {
        TMultiInstance First(SocketName());
        QVERIFY(!First.HandOver({"Tallix"}));
        QSignalSpy Received(&First, &TMultiInstance::Received);
        // The original limit is kept to restore it below.
        rlimit Limit{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &Limit), 0);
        // No event loop has run since First started serving, so this connection, message and all,
        // waits to be accepted.
        const int Handle = Connect();
        QVERIFY(Handle >= 0);
        const QByteArray Bytes = ArgumentListBytes({"Tallix", "-Minimized"});
        QCOMPARE(write(Handle, Bytes.constData(), Bytes.size()), Bytes.size());
        close(Handle);
        // The lowest free descriptor becomes the limit: accepting fails with EMFILE.
        const int Free = dup(0);
        close(Free);
        rlimit Low = Limit;
        Low.rlim_cur = static_cast<rlim_t>(Free);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &Low), 0);
        // Over 600 ms of event loop, a retry loop on EMFILE would use most of the time; 0.1 s
        // leaves room for ordinary work.
        const double Start = ProcessorSeconds();
        QEventLoop Loop;
        QTimer::singleShot(600, &Loop, &QEventLoop::quit);
        Loop.exec();
        const double Used = ProcessorSeconds() - Start;
        // Restored before any check, because a failing check returns and would leave the process
        // short of descriptors.
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &Limit), 0);
        QCOMPARE(Received.count(), 0);
        QVERIFY2(Used < 0.1, qPrintable(QString::number(Used)));
        // With descriptors back, the instance must retry on its own within 5 s.
        QVERIFY(Received.wait(5000));
        QCOMPARE(Received.at(0).at(0).toStringList(), (QStringList{"Tallix", "-Minimized"}));
    }

    // A handler that runs a nested event loop (a modal box) is not entered again by the next
    // start: that one follows when the loop has ended, one at a time, and of a flood no more
    // than can wait are kept.
    void handsOverOneAtATimeOutsideNestedLoops() {
        TMultiInstance First(SocketName());
        QVERIFY(!First.HandOver({"Tallix"}));
        QList<QStringList> Seen;
        // Depth counts handler calls running now; DeepestNested records the highest, so 1 proves
        // the handler was never entered again.
        int Depth = 0;
        int DeepestNested = 0;
        connect(&First, &TMultiInstance::Received, this, [&](const QStringList& Arguments) {
            Seen << Arguments;
            DeepestNested = std::max(DeepestNested, ++Depth);
            // Only the first call floods and then runs a nested loop.
            if (Seen.size() == 1) {
                for (int Index = 0; Index < 3 * MaxWaitingHandOvers; ++Index)
                    Send(ArgumentListBytes({"Tallix", QString::number(Index)}));
                QEventLoop Modal;
                QTimer::singleShot(1000, &Modal, &QEventLoop::quit);
                // Connections are accepted and read during this one-second loop, but Received must
                // not be emitted inside it.
                Modal.exec();
                QCOMPARE(Seen.size(), 1);
            }
            --Depth;
        });
        QEventLoop Main;
        Send(ArgumentListBytes({"Tallix", "first"}));
        // Three seconds cover the one-second nested loop and the queued hand-overs after it.
        QTimer::singleShot(3000, &Main, &QEventLoop::quit);
        Main.exec();
        QCOMPARE(DeepestNested, 1);
        // The first hand-over plus MaxWaitingHandOvers kept, in sending order from index 0; with 4
        // allowed, 12 are sent and indices 0 to 3 are seen.
        QCOMPARE(Seen.size(), 1 + MaxWaitingHandOvers);
        QCOMPARE(Seen.at(1), (QStringList{"Tallix", "0"}));
        QCOMPARE(Seen.last(), (QStringList{"Tallix", QString::number(MaxWaitingHandOvers - 1)}));
    }

    // A socket path longer than the system takes: the program starts unguarded and knows why,
    // without a box before its window.
    void startsUnguardedWhenThePathIsTooLong() {
        bool Shown = false;
        // Any message box only sets the flag; the hook is reset to nullptr after construction.
        MessageWindow = [&Shown](TMessageLevel, std::u16string_view, TMsgButtons) {
            Shown = true;
            return TMsgButton::Ok;
        };
        // 200 characters plus the temporary path exceed what sun_path holds.
        TMultiInstance First(Dir.filePath(QString(200, u'x')));
        QVERIFY(!First.HandOver({"Tallix"}));
        MessageWindow = nullptr;
        QVERIFY(!First.Serving());
        QVERIFY(!Shown);
        // The reason is kept in Problem() instead of being shown.
        QVERIFY2(First.Problem().starts_with(u"Cannot guard against a second start"),
                 QString::fromStdU16String(First.Problem()).toUtf8().constData());
    }

    // Without a private runtime folder the socket goes to the user's cache folder, which
    // another user cannot take first; a folder there that is not private is not used.
    void folderIsTheUsersAlone_data() {
        QTest::addColumn<QString>("Runtime");
        QTest::addColumn<int>("RuntimeMode");
        QTest::addColumn<QString>("Planted");
        QTest::addColumn<int>("CacheMode");
        QTest::addColumn<QString>("Expected");
        // Columns: the runtime folder, its mode, what is planted at cache/Tallix, the cache mode,
        // and the expected folder under Root, empty where none may be used.
        QTest::newRow("private runtime") << "run" << 0700 << "" << 0700 << "run/";
        QTest::newRow("no runtime") << "" << 0 << "" << 0700 << "cache/Tallix/";
        QTest::newRow("runtime open to others") << "run" << 0755 << "" << 0700 << "cache/Tallix/";
        // A relative runtime value is passed over even at 0700; a cache at 0755 is still used,
        // unlike one at 0777.
        QTest::newRow("relative runtime") << "relative" << 0700 << "" << 0755 << "cache/Tallix/";
        QTest::newRow("cache open to others") << "" << 0 << "" << 0777 << "";
        QTest::newRow("link planted") << "" << 0 << "link" << 0700 << "";
        QTest::newRow("folder open to others") << "" << 0 << "open" << 0700 << "";
    }
    void folderIsTheUsersAlone() {
        QFETCH(QString, Runtime);
        QFETCH(int, RuntimeMode);
        QFETCH(QString, Planted);
        QFETCH(int, CacheMode);
        QFETCH(QString, Expected);
        QTemporaryDir Root;
        const QString Cache = Root.filePath(u"cache"_qs);
        QVERIFY(QDir().mkpath(Cache));
        QCOMPARE(chmod(QFile::encodeName(Cache).constData(), static_cast<mode_t>(CacheMode)), 0);
        // The planted link points back at Root; following it must be refused.
        if (Planted == u"link")
            QVERIFY(QFile::link(Root.path(), Cache + u"/Tallix"_qs));
        if (Planted == u"open") {
            QVERIFY(QDir().mkpath(Cache + u"/Tallix"_qs));
            QCOMPARE(chmod(QFile::encodeName(Cache + u"/Tallix"_qs).constData(), 0777), 0);
        }
        QByteArray RuntimeValue;
        // "run" is not an absolute path.
        if (Runtime == u"relative") {
            RuntimeValue = "run";
        } else if (!Runtime.isEmpty()) {
            RuntimeValue = QFile::encodeName(Root.filePath(Runtime));
            QVERIFY(QDir().mkpath(Root.filePath(Runtime)));
            QCOMPARE(chmod(RuntimeValue.constData(), static_cast<mode_t>(RuntimeMode)), 0);
        }
        const QByteArray CacheValue = QFile::encodeName(Cache);
        const std::u16string Folder =
            InstanceFolderFrom(RuntimeValue.isEmpty() ? nullptr : RuntimeValue.constData(),
                               CacheValue.constData(), "/nonexistent");
        QCOMPARE(QString::fromStdU16String(Folder),
                 Expected.isEmpty() ? QString() : Root.path() + u"/"_qs + Expected);
        // A returned folder must exist, belong to the effective user and have no group or other
        // bits.
        if (!Folder.empty()) {
            QFileInfo Made(QString::fromStdU16String(Folder));
            QCOMPARE(Made.ownerId(), geteuid());
            QCOMPARE(Made.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                     QFile::Permissions());
        }
    }

    void takesOverStaleSocket() {
        // The instance must take the path over from a file that refuses connections.
        LeaveStaleSocket(SocketName());
        TMultiInstance First(SocketName());
        QVERIFY(!First.HandOver({"Tallix"}));
        QVERIFY(First.Serving());
        Deliver(First, {"Tallix", "-Minimized"});
    }

    void nameIsPerProgramAndUser() {
        // The same program path gives the same name and another path another name; the file name
        // starts with the program name and the real user id.
        const QString Name = InstanceServerName(QStringLiteral("/usr/bin/Tallix"));
        QCOMPARE(InstanceServerName(QStringLiteral("/usr/bin/Tallix")), Name);
        QVERIFY(InstanceServerName(QStringLiteral("/opt/Tallix")) != Name);
        QVERIFY(QFileInfo(Name).fileName().startsWith(QStringLiteral("Tallix-%1-").arg(getuid())));
        QVERIFY(QDir::isAbsolutePath(Name));
        // The socket's folder must belong to the user and not be writable by group or others.
        const QFileInfo Folder(QFileInfo(Name).path());
        QCOMPARE(Folder.ownerId(), getuid());
        QCOMPARE(Folder.permissions() & (QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }

    // The arguments reach a parameter's handler with their values whole.
    void commandLineKeepsItems_data() {
        QTest::addColumn<QString>("Item");
        QTest::addColumn<QString>("Value");
        QTest::newRow("plain") << "-Probe=1"
                               << "1";
        QTest::newRow("blanks") << "/Probe=a b  c"
                                << "a b  c";
        QTest::newRow("non-ASCII") << "-Probe=č ř √"
                                   << "č ř √";
    }
    void commandLineKeepsItems() {
        QFETCH(QString, Item);
        QFETCH(QString, Value);
        // The parameter registry is shared; cleared before and again before the check, since a
        // failing check returns early.
        ClearParameters();
        QStringList Seen;
        // The handler gets the text after '='; the second argument is not used here.
        RegisterParameter(u"Probe", u"", [&Seen](std::u16string_view Text, size_t) {
            Seen << QString::fromStdU16String(std::u16string(Text));
        });
        // The first item, a program path with a blank, is not read as a parameter; "-Probe=end"
        // shows the items after Item stay separate.
        ReadArguments(ArgumentTexts({"/opt/my apps/Tallix", Item, "-Probe=end"}));
        ClearParameters();
        QCOMPARE(Seen, (QStringList{Value, "end"}));
    }

    // The real program: a second start with "-Exit" ends with 1 and the first ends by it.
    void secondStartEndsTheFirst() {
        // Home and runtime inside Dir keep the real program's configuration, data, socket and
        // temporary files apart from the user's.
        const QString Home = Dir.filePath(QStringLiteral("home"));
        const QString Runtime = Dir.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(Home));
        QVERIFY(QDir().mkpath(Runtime));
        // Owner-only access, so the program accepts this runtime folder.
        QVERIFY(
            QFile::setPermissions(Runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program run with no display.
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        Environment.insert(QStringLiteral("HOME"), Home);
        Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Home + QStringLiteral("/.config"));
        Environment.insert(QStringLiteral("XDG_DATA_HOME"), Home + QStringLiteral("/.local/share"));
        Environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime);
        Environment.insert(QStringLiteral("TMPDIR"), Home);

        QProcess First;
        First.setProcessEnvironment(Environment);
        First.start(QStringLiteral(TALLIX_PROGRAM), {});
        QVERIFY(First.waitForStarted(5000));
        // Kills First if a check fails while it still runs.
        const auto Stop = qScopeGuard([&First] {
            if (First.state() != QProcess::NotRunning) {
                First.kill();
                First.waitForFinished(5000);
            }
        });
        const QDir RuntimeDir(Runtime);
        // Waits for the socket file before the second start; QDir::System is needed because a
        // socket is no regular file.
        QTRY_VERIFY_WITH_TIMEOUT(
            !RuntimeDir.entryList({QStringLiteral("Tallix-*")}, QDir::System).isEmpty(), 15000);

        QProcess Second;
        Second.setProcessEnvironment(Environment);
        Second.start(QStringLiteral(TALLIX_PROGRAM), {QStringLiteral("-Exit")});
        QVERIFY(Second.waitForFinished(15000));
        QCOMPARE(Second.exitStatus(), QProcess::NormalExit);
        // A start that handed its arguments over ends with 1.
        QCOMPARE(Second.exitCode(), 1);

        QVERIFY(First.waitForFinished(15000));
        QCOMPARE(First.exitStatus(), QProcess::NormalExit);
        // The first instance ends normally with 0 after getting "-Exit".
        QCOMPARE(First.exitCode(), 0);
    }
};

// QTEST_MAIN creates the application object that the event loops and QProcess need.
QTEST_MAIN(MultiInsTest)
#include "MultiInsTest.moc"
