// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file with Qt: the state of menu items and windows, the save timer, and the
// reload question for files changed by other programs.
#include "FileSupport.h"
#include "uDIniFile.h"
#include "uError.h"
#include "uLog.h"
#include "uMsg.h"
#include "uOutputFormat.h"
#include "uUnicode.h"
#include "uWatch.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Copies the QString's UTF-16 code units into a std::u16string; QString already holds UTF-16, so
// the cast only relabels the unit type, and the size counts code units, not characters.
std::u16string TextOf(const QString& Text) {
    return std::u16string(reinterpret_cast<const char16_t*>(Text.utf16()),
                          static_cast<size_t>(Text.size()));
}

// Gives the file another modification time, as a change by another program would.
void Touch(const QString& Path, time_t Seconds) {
    // Access and modification times are set to the same whole second, so the watcher sees one
    // exact time; a failing QCOMPARE here returns only from this helper, not from the calling
    // test.
    const timespec Times[2] = {{Seconds, 0}, {Seconds, 0}};
    QCOMPARE(utimensat(AT_FDCWD, Path.toUtf8().constData(), Times, 0), 0);
}

// One call of the message window as the test records it: the level, the text and the buttons
// offered, so a test can check what was asked and in which order.
struct TQuestion {
    TMessageLevel Level;
    std::u16string Text;
    TMsgButtons Buttons;
};

} // namespace

class IniFileQtTest : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves every test of the object; init deletes only Tallix.ini, and the
    // tests that use Other.ini write it afresh.
    QTemporaryDir FFolder;
    // Every message shown since init, in the order shown.
    std::vector<TQuestion> FQuestions;
    // Scripted answers, taken from the front one per message; once they run out the message window
    // answers Ok.
    std::vector<TMsgButton> FAnswers;
    // Runs inside the message window, as the application's event loop would.
    std::function<void()> FWhileAsking;

    // Path gives the QString form for Qt and utimensat, FilePath the filesystem path for the file
    // helpers, and Name the UTF-16 name that TDIniFile and the watch functions take.
    QString Path(const char* Name = "Tallix.ini") const { return FFolder.filePath(Name); }
    std::filesystem::path FilePath(const char* Name = "Tallix.ini") const {
        return Path(Name).toStdString();
    }
    std::u16string Name(const char* File = "Tallix.ini") const { return TextOf(Path(File)); }

private slots:
    // Qt runs init before each test function and each data row, so the recorded questions, answers
    // and hook start empty every time and the file from an earlier row is gone.
    void init() {
        QVERIFY(FFolder.isValid());
        QFile::remove(Path());
        FQuestions.clear();
        FAnswers.clear();
        FWhileAsking = nullptr;
        MessageWindow = [this](TMessageLevel Level, std::u16string_view Text, TMsgButtons Buttons) {
            FQuestions.push_back({Level, std::u16string(Text), Buttons});
            // std::exchange clears the hook before calling it, so a message shown from inside the
            // hook does not run the hook a second time.
            if (FWhileAsking)
                std::exchange(FWhileAsking, nullptr)();
            if (FAnswers.empty())
                return TMsgButton::Ok;
            const TMsgButton Answer = FAnswers.front();
            FAnswers.erase(FAnswers.begin());
            return Answer;
        };
    }
    // Stops both watches, so a file watched by one test cannot raise a question in the next, whose
    // message window has other answers.
    void cleanup() {
        MessageWindow = nullptr;
        UnwatchFile(Name());
        UnwatchFile(Name("Other.ini"));
    }

    // Each row gives the stored line, the check set before reading and the check expected after
    // it; the rows show that 7 counts as checked, "on" as unchecked, and that a missing or empty
    // value leaves the check as it was.
    void menuItemCheck_data() {
        QTest::addColumn<QString>("Stored");
        QTest::addColumn<bool>("Checked");
        QTest::addColumn<bool>("Expected");
        QTest::newRow("1") << "SyntaxHighlight=1" << false << true;
        QTest::newRow("0") << "SyntaxHighlight=0" << true << false;
        QTest::newRow("a number") << "SyntaxHighlight=7" << false << true;
        QTest::newRow("not a number") << "SyntaxHighlight=on" << true << false;
        QTest::newRow("missing keeps the design check") << "Other=0" << true << true;
        QTest::newRow("empty keeps the design check") << "SyntaxHighlight=" << true << true;
    }
    // The action is named "SyntaxHighlight1" but the key read is "SyntaxHighlight": the trailing
    // number is dropped from the object name.
    void menuItemCheck() {
        QFETCH(QString, Stored);
        QFETCH(bool, Checked);
        QFETCH(bool, Expected);
        WriteFile(FilePath(), "[Format]\n" + Stored.toStdString() + "\n");
        TDIniFile Ini(Name());
        QAction Item("Highlight Errors");
        Item.setObjectName("SyntaxHighlight1");
        Item.setCheckable(true);
        Item.setChecked(Checked);
        Ini.RWMenuItem(u"Format", &Item, false);
        QCOMPARE(Item.isChecked(), Expected);
        // The check is flipped before writing, so the stored value is the opposite of Expected:
        // for Expected true the item is unchecked and "0" is written.
        Item.setChecked(!Expected);
        Ini.RWMenuItem(u"Format", &Item, true);
        QCOMPARE(Ini.ReadString(u"Format", u"SyntaxHighlight", {}), Expected ? u"0" : u"1");
    }

    // Value is what the read leaves in the variable, Checked the index of the checked item; 5 and
    // -1 are kept in the variable but move no check, so the last item stays checked, and
    // 4294967297 is 2^32 + 1, which keeps 1 in 32 bits.
    void subMenuPosition_data() {
        QTest::addColumn<QString>("Stored");
        QTest::addColumn<int>("Value");
        QTest::addColumn<int>("Checked");
        QTest::newRow("first") << "Precision=0" << 0 << 0;
        QTest::newRow("last") << "Precision=2" << 2 << 2;
        QTest::newRow("beyond the items") << "Precision=5" << 5 << 2;
        QTest::newRow("negative") << "Precision=-1" << -1 << 2;
        QTest::newRow("wrapped to 32 bits") << "Precision=4294967297" << 1 << 1;
        QTest::newRow("missing") << "" << 2 << 2;
    }
    // The key "Precision" comes from the menu name "Precision1"; the three items form an exclusive
    // group in which the last one starts out checked.
    void subMenuPosition() {
        QFETCH(QString, Stored);
        QFETCH(int, Value);
        QFETCH(int, Checked);
        WriteFile(FilePath(), "[Format]\n" + Stored.toStdString() + "\n");
        TDIniFile Ini(Name());
        QMenu Precision("Precision");
        Precision.setObjectName("Precision1");
        QActionGroup Group(&Precision);
        for (const char* Caption : {"Single (32bit)", "Double (64bit)", "Extended (80bit)"}) {
            QAction* Item = Precision.addAction(Caption);
            Item->setCheckable(true);
            Group.addAction(Item);
        }
        Precision.actions().back()->setChecked(true);
        // 2 is the fall-back the read keeps when the key is missing.
        int32_t Read = 2;
        Ini.RWNumM(u"Format", &Precision, Read, false);
        QCOMPARE(Read, Value);
        QCOMPARE(Precision.actions().indexOf(Group.checkedAction()), Checked);
        // Writing stores the variable, not the checked item, and does not move the check: it stays
        // where the read left it.
        Read = 1;
        Ini.RWNumM(u"Format", &Precision, Read, true);
        QCOMPARE(Ini.ReadString(u"Format", u"Precision", {}), u"1");
        QCOMPARE(Precision.actions().indexOf(Group.checkedAction()), Checked);
    }

    // A maximized window stores its normal bounds with WindowState=wsMaximized, and a new window
    // of another size gets them back as its normal geometry while opening maximized.
    void maximizedWindowKeepsItsNormalBounds() {
        const QRect Normal(40, 50, 320, 240);
        {
            TDIniFile Ini(Name());
            QMainWindow Form;
            Form.setObjectName("fMain");
            Form.setGeometry(Normal);
            Form.show();
            // The window system applies the maximized state and the new geometry through events,
            // so they are polled with QTRY rather than checked right after the call.
            QVERIFY(QTest::qWaitForWindowExposed(&Form));
            Form.showMaximized();
            QTRY_VERIFY(Form.isMaximized());
            QTRY_VERIFY(Form.geometry() != Normal);
            Ini.RWFormPos(&Form, true);
            QCOMPARE(Ini.ReadSection(u"fMain"),
                     (std::vector<std::u16string>{u"WindowState=wsMaximized", u"Width=320",
                                                  u"Height=240", u"Left=40", u"Top=50"}));
        }
        // The first object was destroyed at the closing brace and saved its changes there, so this
        // object reads what it wrote.
        TDIniFile Ini(Name());
        QMainWindow Form;
        Form.setObjectName("fMain");
        Form.resize(200, 100);
        Ini.RWFormPos(&Form, false);
        // The state is set before the window is shown, so it opens maximized instead of opening
        // normal and growing afterwards.
        QVERIFY(Form.windowState().testFlag(Qt::WindowMaximized));
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QTRY_VERIFY(Form.isMaximized());
        QCOMPARE(Form.normalGeometry(), Normal);
    }

    // Expected bounds depend on the test machine's primary screen: with an available area of 0,0
    // to 1920x1080 the design size 300x200 is centred at left 810, top 440.
    void windowBounds_data() {
        QTest::addColumn<QString>("Stored");
        QTest::addColumn<QRect>("Expected");
        const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect Centred(Screen.left() + (Screen.width() - 300) / 2,
                            Screen.top() + (Screen.height() - 200) / 2, 300, 200);
        QTest::newRow("stored") << "Width=320\nHeight=240\nLeft=40\nTop=50"
                                << QRect(40, 50, 320, 240);
        QTest::newRow("none: the design size, centred") << "" << Centred;
        QTest::newRow("off every screen: centred")
            << "Width=300\nHeight=200\nLeft=-90000\nTop=50" << Centred;
        QTest::newRow("left at the integer maximum: centred")
            << "Width=300\nHeight=200\nLeft=2147483647\nTop=50" << Centred;
        QTest::newRow("left and top at the integer minimum: centred")
            << "Width=300\nHeight=200\nLeft=-2147483648\nTop=-2147483648" << Centred;
        // A window as large as the available area, centred, starts at the area's top-left corner,
        // because (width - width) / 2 is 0.
        QTest::newRow("top at the integer maximum with the largest size: centred")
            << QString("Width=%1\nHeight=%2\nLeft=0\nTop=2147483647")
                   .arg(Screen.width())
                   .arg(Screen.height())
            << QRect(Screen.topLeft(), Screen.size());
        // The stored size is rejected but the stored position is kept, so only width and height
        // fall back to the design size 300x200.
        QTest::newRow("absurd size: the design size")
            << "Width=99999999\nHeight=-5\nLeft=40\nTop=50" << QRect(40, 50, 300, 200);
        QTest::newRow("unknown state: normal")
            << "WindowState=wsHuge\nWidth=320\nHeight=240\nLeft=40\nTop=50"
            << QRect(40, 50, 320, 240);
    }
    // A plain widget is never shown here, so its geometry is exactly what the read set, and the
    // state must stay normal for every row, including the unknown state.
    void windowBounds() {
        QFETCH(QString, Stored);
        QFETCH(QRect, Expected);
        WriteFile(FilePath(), "[fMain]\n" + Stored.toStdString() + "\n");
        TDIniFile Ini(Name());
        QWidget Form;
        Form.setObjectName("fMain");
        Form.resize(300, 200);
        Ini.RWFormPos(&Form, false);
        QCOMPARE(Form.geometry(), Expected);
        QCOMPARE(Form.windowState(), Qt::WindowNoState);
    }

    // A window with a fixed size writes only Left and Top; its section is named after the object,
    // "fAbout".
    void fixedSizeWindowStoresOnlyItsPosition() {
        TDIniFile Ini(Name());
        QWidget Form;
        Form.setObjectName("fAbout");
        Form.setFixedSize(200, 100);
        Form.move(30, 40);
        Ini.RWFormPos(&Form, true);
        QCOMPARE(Ini.ReadSection(u"fAbout"), (std::vector<std::u16string>{u"Left=30", u"Top=40"}));
    }

    // TMsgButton values travel through the data table as ints and are cast back in the test;
    // Questions counts messages and Reloads counts calls of the reload routines for the two
    // changed files.
    void reloadQuestion_data() {
        QTest::addColumn<QList<int>>("Answers");
        QTest::addColumn<int>("Questions");
        QTest::addColumn<int>("Reloads");
        const auto Answers = [](std::initializer_list<TMsgButton> Buttons) {
            QList<int> List;
            for (TMsgButton Button : Buttons)
                List.push_back(static_cast<int>(Button));
            return List;
        };
        // After Yes to the first file the second is asked about as well; Yes to All and No to All
        // answer for both, so only one question is shown.
        QTest::newRow("Yes, No") << Answers({TMsgButton::Yes, TMsgButton::No}) << 2 << 1;
        QTest::newRow("Yes to All") << Answers({TMsgButton::YesToAll}) << 1 << 2;
        QTest::newRow("No, Yes") << Answers({TMsgButton::No, TMsgButton::Yes}) << 2 << 1;
        QTest::newRow("No to All") << Answers({TMsgButton::NoToAll}) << 1 << 0;
    }
    // The first check only records both files as they are, with no question; touching both to the
    // same time makes the next check see two changes.
    void reloadQuestion() {
        QFETCH(QList<int>, Answers);
        QFETCH(int, Questions);
        QFETCH(int, Reloads);
        for (int Answer : Answers)
            FAnswers.push_back(static_cast<TMsgButton>(Answer));
        WriteFile(FilePath(), "[S]\n");
        WriteFile(FilePath("Other.ini"), "[S]\n");
        int Reloaded = 0;
        WatchFile(Name(), [&] { ++Reloaded; });
        WatchFile(Name("Other.ini"), [&] { ++Reloaded; });
        CheckWatchedFiles();
        QVERIFY(FQuestions.empty());

        const time_t Changed = 1700000000;
        Touch(Path(), Changed);
        Touch(Path("Other.ini"), Changed);
        CheckWatchedFiles();
        QCOMPARE(static_cast<int>(FQuestions.size()), Questions);
        QCOMPARE(Reloaded, Reloads);
        const TQuestion& First = FQuestions.front();
        QCOMPARE(First.Level, mlConfirmation);
        // The question names the full path and shows the new modification time in local time,
        // formatted for display.
        QCOMPARE(First.Text, Name() + u"\nhas been modified " +
                                 DateTimeToText(0, ofDisplay, LocalDateTime(Changed, 0)) +
                                 u" outside of the application\nReload it?");
        QCOMPARE(First.Buttons, MsgButtons({TMsgButton::Yes, TMsgButton::YesToAll, TMsgButton::No,
                                            TMsgButton::NoToAll}));

        // A file skipped by "No to All" is asked about at the next check, the others not.
        FQuestions.clear();
        CheckWatchedFiles();
        // Only the No to All row (one question, no reload) is asked again at the next check.
        QCOMPARE(static_cast<int>(FQuestions.size()), Questions == 1 && Reloads == 0 ? 1 : 0);
    }

    // The file does not exist when the watch starts; the check that first finds it records it
    // without asking, and only the later change raises a question.
    void aFileThatAppearsIsOnlyRecorded() {
        int Reloaded = 0;
        WatchFile(Name(), [&] { ++Reloaded; });
        WriteFile(FilePath(), "[S]\n");
        CheckWatchedFiles();
        QVERIFY(FQuestions.empty());
        Touch(Path(), 1700000000);
        FAnswers = {TMsgButton::Yes};
        CheckWatchedFiles();
        QCOMPARE(FQuestions.size(), size_t{1});
        QCOMPARE(Reloaded, 1);
    }

    // The first file's routine throws; its message becomes a second, error-level message answered
    // with Ok, and thanks to Yes to All the other file is still reloaded.
    void aFailedReloadIsReportedAndTheCheckGoesOn() {
        WriteFile(FilePath(), "[S]\n");
        WriteFile(FilePath("Other.ini"), "[S]\n");
        int Reloaded = 0;
        WatchFile(Name(), [] { throw EError("The file is damaged"); });
        WatchFile(Name("Other.ini"), [&] { ++Reloaded; });
        Touch(Path(), 1700000000);
        Touch(Path("Other.ini"), 1700000000);
        FAnswers = {TMsgButton::YesToAll, TMsgButton::Ok};
        CheckWatchedFiles();
        QCOMPARE(FQuestions.size(), size_t{2});
        QCOMPARE(FQuestions[1].Level, mlError);
        QCOMPARE(FQuestions[1].Text, u"The file is damaged");
        QCOMPARE(Reloaded, 1);
    }

    // The question lets the application be activated again: that check is not run inside the
    // running one but once after it.
    void anActivationDuringTheQuestionChecksOnceMore() {
        WriteFile(FilePath(), "[S]\n");
        int Reloaded = 0;
        WatchFile(Name(), [&] { ++Reloaded; });
        Touch(Path(), 1700000000);
        // While the first question is open the file changes again and the application is activated
        // three times; the QVERIFY inside the hook shows no nested question was raised.
        FWhileAsking = [this] {
            Touch(Path(), 1700000100);
            for (int Activation = 0; Activation < 3; ++Activation)
                emit qApp->applicationStateChanged(Qt::ApplicationActive);
            QVERIFY(FQuestions.size() == 1);
        };
        // No to the first question leaves the file unread; the single check that follows sees the
        // newer time and asks again, and Yes reloads once, for two questions in all.
        FAnswers = {TMsgButton::No, TMsgButton::Yes};
        // An activation of the application starts a check, as switching back to the program would.
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(FQuestions.size(), size_t{2});
        QCOMPARE(Reloaded, 1);
    }

    // The registered routine reads once at registration; the save timer then writes the file, and
    // the file is watched only after that save.
    void theTimerSavesThenWatchesAndReloads() {
        TDIniFile Ini(Name());
        Ini.SetSaveInterval(20);
        int64_t Value = 5;
        int Reads = 0;
        Ini.RegisterRW(&Value, [&](bool Save) {
            Reads += Save ? 0 : 1;
            Ini.RWInt64(u"M", u"Value", Value, Save);
        });
        QVERIFY(!Watched(Name()));
        // A save writes the UTF-8 mark, then an empty line, then each section, all lines ending in
        // CR LF.
        QTRY_COMPARE(ReadFile(FilePath()), std::string("\xEF\xBB\xBF\r\n[M]\r\nValue=5\r\n"));
        QTRY_VERIFY(Watched(Name()));

        // Stop the timer's saves, or the value written below would be written back.
        Ini.SetSaveInterval(3600000);
        WriteFile(FilePath(), "[M]\nValue=9\n");
        Touch(Path(), 1700000000);
        FAnswers = {TMsgButton::Yes};
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(FQuestions.size(), size_t{1});
        QCOMPARE(Value, int64_t{9});
        // One read at registration and one at the reload make two.
        QCOMPARE(Reads, 2);
        // Value is declared after Ini and so destroyed before it; unregistering keeps Ini from
        // holding a routine that refers to it.
        Ini.UnregisterRW(&Value);
    }

    // The question runs the event loop and with it the save timer, whose save would
    // overwrite the change the user is asked about.
    void noTimerSaveWhileTheReloadQuestionIsShown() {
        // The hook waits 100 in the event loop while the question is open, ten times the save
        // interval, so the timer has every chance to run; Value 9 after Yes shows the outside
        // change was not overwritten first.
        TDIniFile Ini(Name());
        Ini.SetSaveInterval(10);
        int64_t Value = 5;
        Ini.RegisterRW(&Value, [&](bool Save) { Ini.RWInt64(u"M", u"Value", Value, Save); });
        QTRY_VERIFY(Watched(Name()));
        WriteFile(FilePath(), "[M]\nValue=9\n");
        Touch(Path(), 1700000000);
        FWhileAsking = [] { QTest::qWait(100); };
        FAnswers = {TMsgButton::Yes};
        CheckWatchedFiles();
        QCOMPARE(Value, int64_t{9});
        Ini.UnregisterRW(&Value);
    }

    // The watch starts only with the first timer save and ends with the object's destructor.
    void theFileIsNoLongerWatchedWhenItsObjectIsGone() {
        {
            TDIniFile Ini(Name());
            Ini.SetSaveInterval(20);
            QTRY_VERIFY(Watched(Name()));
        }
        QVERIFY(!Watched(Name()));
    }
};

// QTEST_MAIN makes the QApplication the widget tests need, and including the moc output is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(IniFileQtTest)
#include "IniFileQtTest.moc"
