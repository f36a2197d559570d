// SPDX-License-Identifier: GPL-3.0-or-later
// One instance per program file: the hand-over of a later start's arguments, taking over a
// socket left behind, the socket's access, and the real program started twice.
#include "uMsg.h"
#include "uMultiIns.h"
#include "uParams.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class MultiInsTest : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

    QString SocketName() const { return Dir.filePath(QStringLiteral("Tallix-test")); }

    // A socket file as an instance that crashed leaves it: bound once, nobody listening.
    static void LeaveStaleSocket(const QString& Path) {
        const int Handle = socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(Handle >= 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        const QByteArray Native = QFile::encodeName(Path);
        qstrncpy(Address.sun_path, Native.constData(), sizeof(Address.sun_path));
        const int Bound = bind(Handle, reinterpret_cast<sockaddr*>(&Address), sizeof(Address));
        close(Handle);
        QCOMPARE(Bound, 0);
        QVERIFY(QFileInfo::exists(Path));
    }

    // A second instance over the same socket hands Arguments to First.
    void Deliver(TMultiInstance& First, const QStringList& Arguments) {
        QSignalSpy Received(&First, &TMultiInstance::Received);
        TMultiInstance Second(SocketName());
        QVERIFY(Second.HandOver(Arguments));
        QVERIFY(!Second.Serving());
        QVERIFY(Received.wait(5000));
        QCOMPARE(Received.count(), 1);
        QCOMPARE(Received.at(0).at(0).toStringList(), Arguments);
    }

private slots:
    void init() { QVERIFY(Dir.isValid()); }

    void handsOverArguments_data() {
        QTest::addColumn<QStringList>("Arguments");
        QTest::newRow("plain") << QStringList{"/usr/bin/Tallix", "-Exit"};
        QTest::newRow("blanks and non-ASCII")
            << QStringList{"/opt/my apps/Tallix", "/Log=Debug", "soubor s mezerami č ř ž.txt",
                           "√ π ∞ 😀", "  lead and trail  "};
        QTest::newRow("empty items") << QStringList{"Tallix", "", "-Minimized", ""};
        QTest::newRow("long") << QStringList{"Tallix", QString(100000, u'é')};
    }
    void handsOverArguments() {
        QFETCH(QStringList, Arguments);
        TMultiInstance First(SocketName());
        QVERIFY(!First.HandOver({"Tallix"}));
        QVERIFY(First.Serving());
        Deliver(First, Arguments);
        // The first keeps serving after a hand-over.
        Deliver(First, {"Tallix", "-Help"});
    }

    void onlyTheUserMayConnect() {
        TMultiInstance First(SocketName());
        QVERIFY(!First.HandOver({}));
        const QFileInfo Socket(SocketName());
        QVERIFY(Socket.exists());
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
    }
    void ignoresWhatIsNoArgumentList() {
        QFETCH(QByteArray, Bytes);
        TMultiInstance First(SocketName());
        QVERIFY(!First.HandOver({"Tallix"}));
        QSignalSpy Received(&First, &TMultiInstance::Received);
        const int Handle = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        qstrncpy(Address.sun_path, QFile::encodeName(SocketName()).constData(),
                 sizeof(Address.sun_path));
        QCOMPARE(::connect(Handle, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);
        QCOMPARE(write(Handle, Bytes.constData(), Bytes.size()), Bytes.size());
        close(Handle);
        QTest::qWait(100);
        QCOMPARE(Received.count(), 0);
        Deliver(First, {"Tallix", "-Minimized"});
    }

    // A socket path longer than the system takes: the program starts, unguarded, and says so.
    void startsUnguardedWhenThePathIsTooLong() {
        std::u16string Shown;
        MessageWindow = [&Shown](TMessageLevel, std::u16string_view Text, TMsgButtons) {
            Shown = Text;
            return TMsgButton::Ok;
        };
        TMultiInstance First(Dir.filePath(QString(200, u'x')));
        QVERIFY(!First.HandOver({"Tallix"}));
        MessageWindow = nullptr;
        QVERIFY(!First.Serving());
        QVERIFY2(Shown.find(u"Cannot guard against a second start") != std::u16string::npos,
                 QString::fromStdU16String(Shown).toUtf8().constData());
    }

    void takesOverStaleSocket() {
        LeaveStaleSocket(SocketName());
        TMultiInstance First(SocketName());
        QVERIFY(!First.HandOver({"Tallix"}));
        QVERIFY(First.Serving());
        Deliver(First, {"Tallix", "-Minimized"});
    }

    void nameIsPerProgramAndUser() {
        const QString Name = InstanceServerName(QStringLiteral("/usr/bin/Tallix"));
        QCOMPARE(InstanceServerName(QStringLiteral("/usr/bin/Tallix")), Name);
        QVERIFY(InstanceServerName(QStringLiteral("/opt/Tallix")) != Name);
        QVERIFY(QFileInfo(Name).fileName().startsWith(QStringLiteral("Tallix-%1-").arg(getuid())));
        QVERIFY(QDir::isAbsolutePath(Name));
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
        ClearParameters();
        QStringList Seen;
        RegisterParameter(u"Probe", u"", [&Seen](std::u16string_view Text, size_t) {
            Seen << QString::fromStdU16String(std::u16string(Text));
        });
        ReadArguments(ArgumentTexts({"/opt/my apps/Tallix", Item, "-Probe=end"}));
        ClearParameters();
        QCOMPARE(Seen, (QStringList{Value, "end"}));
    }

    // The real program: a second start with "-Exit" ends with 1 and the first ends by it.
    void secondStartEndsTheFirst() {
        const QString Home = Dir.filePath(QStringLiteral("home"));
        const QString Runtime = Dir.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(Home));
        QVERIFY(QDir().mkpath(Runtime));
        QVERIFY(
            QFile::setPermissions(Runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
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
        const auto Stop = qScopeGuard([&First] {
            if (First.state() != QProcess::NotRunning) {
                First.kill();
                First.waitForFinished(5000);
            }
        });
        const QDir RuntimeDir(Runtime);
        QTRY_VERIFY_WITH_TIMEOUT(
            !RuntimeDir.entryList({QStringLiteral("Tallix-*")}, QDir::System).isEmpty(), 15000);

        QProcess Second;
        Second.setProcessEnvironment(Environment);
        Second.start(QStringLiteral(TALLIX_PROGRAM), {QStringLiteral("-Exit")});
        QVERIFY(Second.waitForFinished(15000));
        QCOMPARE(Second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(Second.exitCode(), 1);

        QVERIFY(First.waitForFinished(15000));
        QCOMPARE(First.exitStatus(), QProcess::NormalExit);
        QCOMPARE(First.exitCode(), 0);
    }
};

QTEST_MAIN(MultiInsTest)
#include "MultiInsTest.moc"
