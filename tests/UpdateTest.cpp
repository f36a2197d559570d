// SPDX-License-Identifier: GPL-3.0-or-later
// The update check against a small HTTP server on 127.0.0.1 in this process, opening the
// package with a stand-in for the desktop's opener first on the search path: the three
// outcomes, failed fetches, the limits of the download, the private temporary file, and
// workers that end with the program. Every message must reach the window on the main thread.
#include "OpenerSupport.h"
#include "uDownload.h"
#include "uLog.h"
#include "uMsg.h"
#include "uShellOpen.h"
#include "uUnicode.h"
#include "uUpdate.h"
#include "uVersionInfo.h"
#include "uWorker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>

namespace {

QByteArray Ok(const QByteArray& Body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(Body.size()) +
           "\r\nConnection: close\r\n\r\n" + Body;
}

QByteArray Redirect(const QByteArray& Location) {
    return "HTTP/1.1 302 Found\r\nLocation: " + Location +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

const QByteArray NotFound =
    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Answers each GET with the response set for its path, 404 for others; paths under
// "/hang/" are never answered.
class TTestServer : public QObject {
public:
    QMap<QByteArray, QByteArray> Answers;
    QByteArrayList Requested;

    bool Listen() {
        connect(&FServer, &QTcpServer::newConnection, this, &TTestServer::Accept);
        return FServer.listen(QHostAddress::LocalHost);
    }
    QString Base() const { return u"http://127.0.0.1:%1/"_qs.arg(FServer.serverPort()); }

private:
    void Accept() {
        while (QTcpSocket* Socket = FServer.nextPendingConnection()) {
            connect(Socket, &QTcpSocket::readyRead, this, [this, Socket] { Read(Socket); });
            connect(Socket, &QTcpSocket::disconnected, Socket, &QObject::deleteLater);
        }
    }
    void Read(QTcpSocket* Socket) {
        QByteArray Request = Socket->property("Request").toByteArray() + Socket->readAll();
        Socket->setProperty("Request", Request);
        if (!Request.contains("\r\n\r\n"))
            return;
        const QByteArray Path = Request.split(' ').value(1);
        Requested << Path;
        if (Path.startsWith("/hang/"))
            return;
        Socket->write(Answers.value(Path, NotFound));
        Socket->disconnectFromHost();
    }

    QTcpServer FServer;
};

QString ReadAll(const QString& Name) {
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : QString();
}

} // namespace

class UpdateTest : public QObject {
    Q_OBJECT

    TTestServer FServer;
    QStringList FMessages;
    bool FOffMainThread = false;
    TMsgButton FAnswer = TMsgButton::No;
    QString FTempName;
    QTemporaryDir FFolder;

    // What the stand-in opener was given, one call a line.
    QStringList Opened() const {
        return ReadAll(FFolder.filePath(u"opened"_qs)).split(u'\n', Qt::SkipEmptyParts);
    }

    // Runs a check against the web address Web and waits until it and its opening are done.
    void Check(const QString& Web, bool Interactive) {
        bool Done = false;
        StartCheckForUpdate(
            Interactive, [&Done] { Done = true; }, Web.toStdU16String());
        QTRY_VERIFY_WITH_TIMEOUT(Done, 30000);
    }

private slots:
    void initTestCase() {
        QVERIFY(FServer.Listen());
        // A proxy of the machine must not stand between the check and the server.
        qputenv("no_proxy", "127.0.0.1");
        const QByteArray Local = QString::fromUtf16(ProductVersion).toUtf8();
        FServer.Answers = {
            {"/newer/version.txt", Ok("99.1")},
            {"/older/version.txt", Ok("0.0.9\n")},
            {"/equal/version.txt", Ok(Local)},
            {"/moved/version.txt", Redirect("/newer/version.txt")},
            {"/loop/version.txt", Redirect("/loop/version.txt")},
            {"/ftp/version.txt", Redirect("ftp://127.0.0.1/version.txt")},
            {"/large/version.txt", Ok(QByteArray(MaxDownloadBytes + 1, '9'))},
            {"/limit/version.txt", Ok("0.0.9" + QByteArray(MaxDownloadBytes - 5, 'x'))},
            {"/noisy/version.txt", Ok("9.0\x01\x1b[2J\r\n\t" + QByteArray(10000, 'a'))},
            {"/build/version.txt", Ok(" 99.1.0.7+build.5-rc\r\n")},
            {"/empty/version.txt", Ok("")},
            {"/huge/version.txt", Ok("99999999999999999999.1")},
            {"/bell/version.txt", Ok("9.1\x07")},
            {"/invalid/version.txt", Ok("9.\xc3\x28")},
            {"/utf16/version.txt", Ok(QByteArray::fromHex("feff0039002e0031"))},
            {"/none/version.txt", Ok("N/A")},
        };
        FTempName = QString::fromStdU16String(WebVersionFileName());
        QVERIFY(!FTempName.isEmpty());
        QVERIFY(FFolder.isValid());
        QVERIFY(InstallRecordingOpener(FFolder));
        MessageWindow = [this](TMessageLevel Level, std::u16string_view Text, TMsgButtons) {
            FOffMainThread |= QThread::currentThread() != qApp->thread();
            FMessages << QString::fromStdU16String(std::u16string(MessageLevelCaption(Level)) +
                                                   u": " + std::u16string(Text));
            return Level == mlConfirmation ? FAnswer : TMsgButton::Ok;
        };
    }
    void init() {
        FMessages.clear();
        QFile::remove(FFolder.filePath(u"opened"_qs));
        FServer.Requested.clear();
    }
    void cleanup() {
        QVERIFY(!FOffMainThread);
        QVERIFY(!QFileInfo(FTempName).exists() && !QFileInfo(FTempName).isSymLink());
    }

    void tellsTheOutcome_data() {
        QTest::addColumn<QString>("Folder");
        QTest::addColumn<bool>("Interactive");
        QTest::addColumn<int>("Answer");
        QTest::addColumn<QStringList>("Messages");
        QTest::addColumn<QStringList>("Opened");
        const QString Local = QString::fromUtf16(ProductVersion);
        const QString Newer = u"Confirm: New version 99.1 is available. Your version is "_qs +
                              Local + u". Do you want to download it?"_qs;
        // "@" stands for the server's address.
        const auto CannotReceive = [](const QString& Reason, const QString& Folder) {
            return u"Warning: '%1', can not receive project version from '@%2version.txt'!"_qs.arg(
                Reason, Folder);
        };
        QTest::newRow("newer, yes opens the package")
            << u"newer/"_qs << true << int(TMsgButton::Yes) << QStringList{Newer}
            << QStringList{u"@newer/Tallix.zip"_qs};
        QTest::newRow("newer, no")
            << u"newer/"_qs << false << int(TMsgButton::No) << QStringList{Newer} << QStringList{};
        QTest::newRow("newer after a redirect")
            << u"moved/"_qs << true << int(TMsgButton::Yes) << QStringList{Newer}
            << QStringList{u"@moved/Tallix.zip"_qs};
        for (const bool Interactive : {true, false})
            QTest::addRow("older, interactive %d", Interactive)
                << u"older/"_qs << Interactive << int(TMsgButton::Ok)
                << QStringList{u"Warning: You are using newer version "_qs + Local +
                               u" that version 0.0.9 on the web!"_qs}
                << QStringList{};
        QTest::newRow("equal, interactive")
            << u"equal/"_qs << true << int(TMsgButton::Ok)
            << QStringList{u"Information: You are using the latest version "_qs + Local + u"."_qs}
            << QStringList{};
        QTest::newRow("equal, automatic")
            << u"equal/"_qs << false << int(TMsgButton::Ok) << QStringList{} << QStringList{};
        QTest::newRow("newer with build data")
            << u"build/"_qs << true << int(TMsgButton::No)
            << QStringList{u"Confirm: New version 99.1.0.7+build.5-rc is available. Your version is "_qs +
                           Local + u". Do you want to download it?"_qs}
            << QStringList{};
        QTest::newRow("missing") << u"missing/"_qs << true << int(TMsgButton::Ok)
                                 << QStringList{CannotReceive(
                                        u"The requested URL returned error: 404"_qs,
                                        u"missing/"_qs)}
                                 << QStringList{};
        // A check at start that fails only writes the log.
        QTest::newRow("missing, automatic")
            << u"missing/"_qs << false << int(TMsgButton::Ok) << QStringList{} << QStringList{};
        // A reply that is no version fails the check: no comparison with 0.0.0.0.
        for (const char* Folder :
             {"empty", "huge", "bell", "invalid", "utf16", "none", "limit", "noisy"}) {
            QTest::addRow("%s is no version", Folder)
                << QString::fromLatin1(Folder) + u"/"_qs << true << int(TMsgButton::Ok)
                << QStringList{CannotReceive(u"The reply is not a version number"_qs,
                                             QString::fromLatin1(Folder) + u"/"_qs)}
                << QStringList{};
            QTest::addRow("%s is no version, automatic", Folder)
                << QString::fromLatin1(Folder) + u"/"_qs << false << int(TMsgButton::Ok)
                << QStringList{} << QStringList{};
        }
        QTest::newRow("redirected in a loop")
            << u"loop/"_qs << true << int(TMsgButton::Ok)
            << QStringList{CannotReceive(u"Maximum (5) redirects followed"_qs, u"loop/"_qs)}
            << QStringList{};
        QTest::newRow("redirected to another protocol")
            << u"ftp/"_qs << true << int(TMsgButton::Ok)
            << QStringList{CannotReceive(
                   u"Protocol \"ftp\" not supported or disabled in libcurl"_qs, u"ftp/"_qs)}
            << QStringList{};
        QTest::newRow("larger than the limit")
            << u"large/"_qs << true << int(TMsgButton::Ok)
            << QStringList{CannotReceive(u"The response is larger than 65536 bytes"_qs,
                                         u"large/"_qs)}
            << QStringList{};
    }
    void tellsTheOutcome() {
        QFETCH(QString, Folder);
        QFETCH(bool, Interactive);
        QFETCH(int, Answer);
        QFETCH(QStringList, Messages);
        QFETCH(QStringList, Opened);
        FAnswer = static_cast<TMsgButton>(Answer);
        Check(FServer.Base() + Folder, Interactive);
        QCOMPARE(FMessages, Messages.replaceInStrings(u"@"_qs, FServer.Base()));
        QTRY_COMPARE(this->Opened(), Opened.replaceInStrings(u"@"_qs, FServer.Base()));
    }

    void warnsWhenNobodyListens() {
        QTcpServer Closed;
        QVERIFY(Closed.listen(QHostAddress::LocalHost));
        const QString Web = u"http://127.0.0.1:%1/"_qs.arg(Closed.serverPort());
        Closed.close();
        Check(Web, true);
        QCOMPARE(FMessages.size(), 1);
        const QRegularExpression Expected(
            u"^Warning: 'Failed to connect to 127\\.0\\.0\\.1 port \\d+ .*', can not receive "
            u"project version from '"_qs +
            QRegularExpression::escape(Web) + u"version\\.txt'!$"_qs);
        QVERIFY2(Expected.match(FMessages[0]).hasMatch(), qPrintable(FMessages[0]));
    }

    // The link is removed, not written through; the version is fetched into a new file.
    void plantedLinkIsNotFollowed() {
        QTemporaryDir Folder;
        const QString Target = Folder.filePath(u"target"_qs);
        QFile File(Target);
        QVERIFY(File.open(QIODevice::WriteOnly));
        File.write("keep");
        File.close();
        QVERIFY(QFile::link(Target, FTempName));
        FAnswer = TMsgButton::No;
        Check(FServer.Base() + u"newer/"_qs, true);
        QCOMPARE(ReadAll(Target), u"keep"_qs);
        QCOMPARE(FMessages.size(), 1);
        QVERIFY(FMessages[0].startsWith(u"Confirm: New version 99.1 "_qs));
    }

    // Something that cannot be deleted in the way: reported, and nothing is fetched.
    void leftoverThatStaysStopsTheFetch() {
        QVERIFY(QDir().mkpath(FTempName + u"/inside"_qs));
        Check(FServer.Base() + u"newer/"_qs, true);
        const bool Removed = QDir(FTempName).removeRecursively();
        QVERIFY(Removed);
        QCOMPARE(FServer.Requested, QByteArrayList{});
        QCOMPARE(FMessages.size(), 2);
        QVERIFY(FMessages[0].startsWith(u"Error: "_qs) && FMessages[0].contains(FTempName));
        QCOMPARE(FMessages[1],
                 u"Warning: 'The file \"%1\" is in the way', can not receive project version "
                 u"from '%2newer/version.txt'!"_qs.arg(FTempName, FServer.Base()));
    }

    // What the version means does not depend on how it is read: only plain version texts.
    void readsOnlyVersionTexts_data() {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<bool>("Readable");
        const QList<std::pair<QString, bool>> Rows{
            {u"1"_qs, true},
            {u"1.2.3.4"_qs, true},
            {u"0.0.9\n"_qs, true},
            {u"2147483647.65537"_qs, true},
            {u"1.2.3.4+git-5.abc"_qs, true},
            {u""_qs, false},
            {u" \r\n"_qs, false},
            {u"N/A"_qs, false},
            {u"2147483648"_qs, false},
            {u"99999999999999999999.1"_qs, false},
            {u"1.2.3.4.5"_qs, false},
            {u"1..2"_qs, false},
            {u"1.2."_qs, false},
            {u".1"_qs, false},
            {u"2.x.5.5"_qs, false},
            {u"v1.2"_qs, false},
            {u"1 .2"_qs, false},
            {u"1.2+"_qs, false},
            {u"1.2+a b"_qs, false},
            {u"1.2\u0007"_qs, false},
            {u"\u0661.\u0662"_qs, false},
            {u"1."_qs + QString(70, u'1'), false},
        };
        for (const auto& [Text, Readable] : Rows)
            QTest::addRow("%s", qPrintable(Text.toUtf8().toPercentEncoding())) << Text << Readable;
    }
    void readsOnlyVersionTexts() {
        QFETCH(QString, Text);
        QTEST(IsVersionText(Text.toStdU16String()), "Readable");
    }

    // The check at start that fails tells the log, not the user.
    void automaticFailureIsLogged() {
        QTemporaryDir Folder;
        {
            TLog Log(Folder.filePath(u"Update.log"_qs).toStdU16String(), mlDebug, true);
            MainLog = &Log;
            Check(FServer.Base() + u"utf16/"_qs, false);
            Check(FServer.Base() + u"missing/"_qs, false);
            MainLog = nullptr;
        }
        QCOMPARE(FMessages, QStringList{});
        const QString Logged = ReadAll(Folder.filePath(u"Update.log"_qs));
        QVERIFY2(Logged.contains(u"Unsupported charset in file"_qs), qPrintable(Logged));
        QVERIFY(Logged.contains(u"'The reply is not a version number', can not receive project "
                                u"version from '%1utf16/version.txt'!"_qs.arg(FServer.Base())));
        QVERIFY(Logged.contains(
            u"'The requested URL returned error: 404', can not receive "
            u"project version from '%1missing/version.txt'!"_qs.arg(FServer.Base())));
    }

    void logsTheDownloadAndTheDeletion() {
        QTemporaryDir Folder;
        {
            TLog Log(Folder.filePath(u"Update.log"_qs).toStdU16String(), mlDebug, true);
            MainLog = &Log;
            FAnswer = TMsgButton::No;
            Check(FServer.Base() + u"newer/"_qs, true);
            MainLog = nullptr;
        }
        const QString Logged = ReadAll(Folder.filePath(u"Update.log"_qs));
        QVERIFY2(Logged.contains(u"Download file \"%1newer/version.txt\""_qs.arg(FServer.Base())),
                 qPrintable(Logged));
        QVERIFY(Logged.contains(u"Delete file \"%1\""_qs.arg(FTempName)));
    }

    // Both share the temporary file, so the second waits for the first.
    void checksAskedTogetherRunOneAfterTheOther() {
        FAnswer = TMsgButton::No;
        int Done = 0;
        for (const char16_t* Folder : {u"newer/", u"older/"})
            StartCheckForUpdate(
                true, [&Done] { ++Done; }, FServer.Base().toStdU16String() + Folder);
        QTRY_COMPARE_WITH_TIMEOUT(Done, 2, 30000);
        QCOMPARE(FServer.Requested, (QByteArrayList{"/newer/version.txt", "/older/version.txt"}));
        QCOMPARE(FMessages.size(), 2);
        QVERIFY(FMessages[0].startsWith(u"Confirm: New version 99.1 "_qs));
        QVERIFY(FMessages[1].startsWith(u"Warning: You are using newer version "_qs));
    }

    // The program ends while the server keeps the check waiting: the transfer is abandoned
    // at once, nothing is shown and Done is dropped.
    void endingAbandonsAHangingCheck() {
        bool Done = false;
        StartCheckForUpdate(
            true, [&Done] { Done = true; }, (FServer.Base() + u"hang/"_qs).toStdU16String());
        QTRY_COMPARE(FServer.Requested, QByteArrayList{"/hang/version.txt"});
        QElapsedTimer Timer;
        Timer.start();
        StopWorkers();
        QVERIFY2(Timer.elapsed() < 5000, qPrintable(QString::number(Timer.elapsed())));
        QTest::qWait(100);
        QVERIFY(!Done);
        QCOMPARE(FMessages, QStringList{});
    }

    // A worker that ended before the stop, its follow-up not yet run: the follow-up is
    // dropped, and what the worker wrote is whole.
    void stopDropsTheFollowUpOfAnEndedWorker() {
        auto Result = std::make_shared<std::string>();
        std::atomic<bool> Ended = false;
        bool Done = false;
        StartWorker(
            [Result, &Ended](std::stop_token) {
                *Result = std::string(1000, 'x');
                Ended = true;
            },
            [&Done] { Done = true; });
        while (!Ended)
            QThread::msleep(1);
        StopWorkers();
        QTest::qWait(50);
        QVERIFY(!Done);
        QCOMPARE(Result->size(), size_t(1000));
    }

    // The follow-ups run on the main thread, each after its own work.
    void followUpsSeeWhatTheirWorkWrote() {
        constexpr int Count = 8;
        std::vector<std::shared_ptr<int>> Results;
        int Seen = 0;
        for (int Index = 0; Index < Count; ++Index) {
            auto Result = std::make_shared<int>(-1);
            Results.push_back(Result);
            StartWorker([Result, Index](std::stop_token) { *Result = Index; },
                        [Result, Index, &Seen] {
                            [&] { QVERIFY(QThread::currentThread() == qApp->thread()); }();
                            Seen += *Result == Index ? 1 : 0;
                        });
        }
        QTRY_COMPARE(Seen, Count);
    }
};

QTEST_MAIN(UpdateTest)
#include "UpdateTest.moc"
