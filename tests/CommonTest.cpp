// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of the desktop program: the global options and statistics in the settings file,
// the shortcut files the options manage, the common menu items, the splash screen's rule,
// and the about window.
#include "FileSupport.h"
#include "uAbout.h"
#include "uAfterFirstPaint.h"
#include "uCommon.h"
#include "uDIniFile.h"
#include "uDictionary.h"
#include "uLog.h"
#include "uShortcuts.h"
#include "uSplash.h"
#include "uVersionInfo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// The section of a settings text, as "key=value" lines.
QStringList Section(const std::string& Text, const QString& Name) {
    // Splits only at "\r\n"; a line starting with '[' switches the collection on when it is
    // exactly "[Name]" and off for any other section header. Empty lines are dropped, so an empty
    // section yields an empty list.
    QStringList Lines;
    bool Inside = false;
    for (const QString& Line : QString::fromStdString(Text).split(u"\r\n"_qs)) {
        if (Line.startsWith(u'['))
            Inside = Line == u'[' + Name + u']';
        else if (Inside && !Line.isEmpty())
            Lines << Line;
    }
    return Lines;
}

// Returns the text after "Key=" on the first matching line. A missing key gives a null string,
// while a key written as "Key=" gives an empty one.
QString Value(const QStringList& Lines, const QString& Key) {
    for (const QString& Line : Lines)
        if (Line.startsWith(Key + u'='))
            return Line.mid(Key.size() + 1);
    return {};
}

// An unreadable or missing file reads as an empty string rather than failing, so callers detect
// absence through their own checks.
QString ReadText(const QString& FileName) {
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : QString();
}

} // namespace

// Qt Test fixture for the common frame. Each slot gets a fresh temporary home from init(), and
// usually opens a settings file with Open() and closes it with Close(). Several slots set
// process-wide globals (MainIniFile, MainLog, Dictionary, the application palette) and reset them
// before returning.
class CommonTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> Folder;
    // Owns the settings file object whose address is published through the global MainIniFile
    // while a test runs.
    std::unique_ptr<TDIniFile> IniFile;
    // The common menu under test; its RWCommon is registered with IniFile, so it must not outlive
    // that registration.
    std::unique_ptr<TCommonMenu> Menu;

    // Every settings file lives in the per-test temporary folder, so tests never see each other's
    // files.
    QString IniFileName() const { return Folder->filePath(u"Tallix.ini"_qs); }
    // The fake home folder that init() exports as HOME; the shortcut paths below are built from
    // it.
    QString Home() const { return Folder->filePath(u"home"_qs); }

    // The common settings read from a settings file of this content, as at a start.
    void Open(const std::string& Settings) {
        // The file is written before TDIniFile is constructed, so the content is already in place
        // when the file object is created.
        WriteFile(IniFileName().toStdString(), Settings);
        // The path goes in as UTF-16 because TDIniFile takes a std::u16string-style name.
        IniFile = std::make_unique<TDIniFile>(IniFileName().toStdU16String());
        // Published globally so code that reaches the settings through MainIniFile sees this file.
        MainIniFile = IniFile.get();
        Menu = std::make_unique<TCommonMenu>();
        // The lambda holds a raw pointer to the menu; Close() unregisters it before the menu is
        // destroyed, so the settings file never calls into a freed object.
        IniFile->RegisterRW(Menu.get(),
                            [Common = Menu.get()](bool Save) { Common->RWCommon(Save); });
    }
    // The common settings written as at the end; returns the file's content.
    std::string Close() {
        // Unregistering comes first, then the menu, then the file; reversing the first two would
        // leave IniFile holding a callback to a deleted menu.
        IniFile->UnregisterRW(Menu.get());
        Menu.reset();
        IniFile.reset();
        // Cleared so no later code reaches the destroyed file through the global.
        MainIniFile = nullptr;
        // Read only after both objects are gone, so anything they write while being destroyed is
        // part of the returned text.
        return ReadFile(IniFileName().toStdString());
    }
    // Once the Global Options dialog is open: sets the named check boxes, then confirms.
    void SetChecks(const QStringList& Names, bool Checked) {
        // Queued with a zero delay before GlobalOptions1Click is called, so it fires inside the
        // dialog's own event loop once the dialog is up; scheduled afterwards, it would wait until
        // the dialog had already closed.
        QTimer::singleShot(0, this, [Names, Checked] {
            QWidget* Dialog = QApplication::activeModalWidget();
            QVERIFY(Dialog != nullptr);
            // A QVERIFY or QCOMPARE failure inside the lambda only returns from the lambda, so the
            // dialog would then stay open.
            QCOMPARE(Dialog->windowTitle(), u"Global Options"_qs);
            // Only options that act here are shown.
            for (auto* Editor : Dialog->findChildren<QWidget*>(QRegularExpression(u"Icon$"_qs)))
                QCOMPARE(Editor->isVisibleTo(Dialog),
                         Editor->objectName() != u"QuickLaunchIcon"_qs);
            // Every label must be visible exactly when its text lacks "Quick". For example, a
            // label "Quick Launch" must be hidden and "Desktop" shown; the label text is printed
            // on failure.
            for (const QLabel* Label : Dialog->findChildren<QLabel*>())
                QVERIFY2(Label->isVisibleTo(Dialog) != Label->text().contains(u"Quick"_qs),
                         qPrintable(Label->text()));
            // findChild returns the first check box with that object name; each name in Names is
            // expected to exist in the dialog.
            for (const QString& Name : Names)
                Dialog->findChild<QCheckBox*>(Name)->setChecked(Checked);
            // Enter confirms the dialog, so its values go through the same path as a user's OK.
            QTest::keyClick(Dialog, Qt::Key_Enter);
        });
        // Runs the dialog; it returns after the queued lambda has pressed Enter.
        Menu->GlobalOptions1Click();
    }

private slots:
    // A new temporary folder per test, so shortcut files and settings from one slot never leak
    // into the next.
    void init() {
        Folder = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(Home()));
        // HOME and both XDG variables are pointed into the temporary home, so the shortcut paths
        // resolve to files the test may create and delete.
        qputenv("HOME", Home().toUtf8());
        qputenv("XDG_DATA_HOME", (Home() + u"/data"_qs).toUtf8());
        qputenv("XDG_CONFIG_HOME", (Home() + u"/config"_qs).toUtf8());
    }
    // Closes only if a test left the menu open, so tests that never call Open() or already called
    // Close() are not closed twice.
    void cleanup() {
        if (Menu)
            Close();
        // Deleting the QTemporaryDir removes the folder and everything written into it.
        Folder.reset();
    }

    void readingRules_data() {
        QTest::addColumn<QByteArray>("Settings");
        QTest::addColumn<int>("Option");
        QTest::addColumn<int>("Expected");
        // 999 is above the allowed range and is clamped to 365.
        QTest::newRow("period beyond its range")
            << "[Global Options]\r\nCheckForUpdateDaysPeriod=999\r\n"_qba
            << int(goCheckForUpdateDaysPeriod) << 365;
        // A negative period is clamped up to 0.
        QTest::newRow("negative period")
            << "[Global Options]\r\nCheckForUpdateDaysPeriod=-3\r\n"_qba
            << int(goCheckForUpdateDaysPeriod) << 0;
        // An absent key takes the default of 14.
        QTest::newRow("missing period") << ""_qba << int(goCheckForUpdateDaysPeriod) << 14;
        // A distribution's package leaves updates to its package manager.
        QTest::newRow("missing automatic check") << ""_qba << int(goAutomaticallyCheckForUpdate)
                                                 << (TALLIX_DISTRIBUTION_PACKAGE ? 0 : 1);
        // A check option keeps only bit 0: 3 is binary 11, which reads as 1.
        QTest::newRow("check keeps its lowest bit")
            << "[Global Options]\r\nStartMenuIcon=3\r\n"_qba << int(goStartMenuIcon) << 1;
        // 2 is binary 10; its lowest bit is 0, so the option reads as off.
        QTest::newRow("even check is off")
            << "[Global Options]\r\nDesktopIcon=2\r\n"_qba << int(goDesktopIcon) << 0;
        // 33554431 is 0x1FFFFFF, which has 25 bits set; it is cut to 0xFFFFFF.
        QTest::newRow("colour beyond 24 bits")
            << "[Global Options]\r\nWindowBackgroundColor=33554431\r\n"_qba
            << int(goWindowBackgroundColor) << 0xFFFFFF;
        // A key from the older [Options] section serves as the default when [Global Options] has
        // no key of its own.
        QTest::newRow("older splash key as default")
            << "[Options]\r\nViewSplashScreen=0\r\n"_qba
            << int(goShowSplashScreenWhenApplicationStarts) << 0;
        QTest::newRow("older update key as default")
            << "[Options]\r\nAutomaticallyCheckForUpdate=0\r\n"_qba
            << int(goAutomaticallyCheckForUpdate) << 0;
        // Both keys are present, and the value under [Global Options] decides.
        QTest::newRow("option's own key wins over the older one")
            << "[Options]\r\nViewSplashScreen=0\r\n[Global Options]\r\n"
               "ShowSplashScreenWhenApplicationStarts=1\r\n"_qba
            << int(goShowSplashScreenWhenApplicationStarts) << 1;
    }
    void readingRules() {
        QFETCH(QByteArray, Settings);
        QFETCH(int, Option);
        QFETCH(int, Expected);
        // The text passes through Open() so reading follows the same path as a start.
        Open(Settings.toStdString());
        QCOMPARE(Menu->Value(static_cast<TGlobalOption>(Option)), Expected);
    }

    void olderKeysGoAtWriting() {
        // Input=1+1 stands for an unrelated key that must survive, while both older option keys
        // must disappear from [Options].
        Open("[Options]\r\nViewSplashScreen=0\r\nAutomaticallyCheckForUpdate=1\r\nInput=1+1\r\n");
        // ViewSplashScreen=0 carries over to the option, so no splash is wanted for a plain start.
        QVERIFY(!SplashWanted(Menu->Value(goShowSplashScreenWhenApplicationStarts) != 0,
                              {u"Tallix"_qs}));
        const std::string Saved = Close();
        // Only Input is left, plus a LastUpdate key that is written even with no value.
        QCOMPARE(Section(Saved, u"Options"_qs), QStringList({u"Input=1+1"_qs, u"LastUpdate="_qs}));
        const QStringList Global = Section(Saved, u"Global Options"_qs);
        QCOMPARE(Value(Global, u"ShowSplashScreenWhenApplicationStarts"_qs), u"0"_qs);
        QCOMPARE(Value(Global, u"AutomaticallyCheckForUpdate"_qs), u"1"_qs);
        // The global section holds exactly one line per option, so no older key was copied in as
        // well.
        QCOMPARE(Global.size(), GlobalOptionCount);
    }

    void statisticsCountRunsAndTime() {
        // ReadBytes exceeds 2^32 (4294967296), so the counters must hold 64-bit values.
        Open("[Statistics]\r\nVersion=0.1\r\nRunCount=2\r\nRunTime=100000\r\nReadCount=7\r\n"
             "ReadBytes=9000000000\r\n");
        // RunCount goes from 2 to 3 because opening counts as a start.
        QCOMPARE(Menu->RunCount, 3u);
        // Version shows the value read from the file, while the written Version (checked below) is
        // ProductVersion.
        QCOMPARE(Menu->Version, u"0.1"_qs.toStdU16String());
        QVERIFY(FileCounters().ReadBytes >= 9000000000u);
        // Writes everything without closing, so the state can be reloaded afterwards.
        IniFile->RWAll(true);
        const QStringList First = Section(ReadFile(IniFileName().toStdString()), u"Statistics"_qs);
        QCOMPARE(Value(First, u"Version"_qs), QString::fromUtf16(ProductVersion));
        QCOMPARE(Value(First, u"RunCount"_qs), u"3"_qs);
        const qint64 RunTime = Value(First, u"RunTime"_qs).toLongLong();
        // The stored time must be at least the earlier 100000 and below 160000, which leaves room
        // for the elapsed run time without double counting.
        QVERIFY2(RunTime >= 100000 && RunTime < 160000, qPrintable(QString::number(RunTime)));
        // The file counters go on from the totals of earlier runs.
        QVERIFY(Value(First, u"ReadCount"_qs).toLongLong() >= 7);
        QVERIFY(Value(First, u"ReadBytes"_qs).toULongLong() >= 9000000000u);

        // A reload after an outside change counts as a start, and does not count the time
        // already in the file a second time.
        IniFile->RWAll(false);
        // The reload with RWAll(false) counts as a further start, so RunCount goes from 3 to 4.
        QCOMPARE(Menu->RunCount, 4u);
        const QStringList Second = Section(Close(), u"Statistics"_qs);
        QCOMPARE(Value(Second, u"RunCount"_qs), u"4"_qs);
        const qint64 Later = Value(Second, u"RunTime"_qs).toLongLong();
        // Less than 5000 may be added since the first write; adding the whole file total again
        // would push the value past that bound.
        QVERIFY2(Later >= RunTime && Later < RunTime + 5000, qPrintable(QString::number(Later)));
    }

    void lastUpdateKeepsItsMoment() {
        Open("[Options]\r\nLastUpdate=2024-03-05 06:07:08\r\n");
        // The text moment is read into a number between 45356 and 45357, and the exact text must
        // come back unchanged after Close().
        QVERIFY(Menu->LastUpdate > 45356 && Menu->LastUpdate < 45357);
        QCOMPARE(Value(Section(Close(), u"Options"_qs), u"LastUpdate"_qs),
                 u"2024-03-05 06:07:08"_qs);
    }

    void shortcutFilesFollowTheOptions() {
        Open("");
        // These three paths follow from init(): XDG_DATA_HOME is home/data, XDG_CONFIG_HOME is
        // home/config, and there is no user-dirs file, so the desktop is home/Desktop.
        const QString StartMenu = Home() + u"/data/applications/Tallix.desktop"_qs;
        const QString Desktop = Home() + u"/Desktop/Tallix.desktop"_qs;
        const QString Autostart = Home() + u"/config/autostart/Tallix.desktop"_qs;
        QCOMPARE(StartMenuShortcutFile(), StartMenu);
        QCOMPARE(DesktopShortcutFile(), Desktop);
        QCOMPARE(AutostartFile(), Autostart);

        // Both values are set to off first, so ticking them in the dialog is a change from off to
        // on that creates the files.
        Menu->Values[goStartMenuIcon] = 0;
        Menu->Values[goDesktopIcon] = 0;
        SetChecks({u"StartMenuIcon"_qs, u"DesktopIcon"_qs, u"RunAfterStartUp"_qs}, true);
        for (const QString& File : {StartMenu, Desktop, Autostart})
            QVERIFY2(QFileInfo(File).isFile(), qPrintable(File));
        const QString Program = QCoreApplication::applicationFilePath();
        // The program path is quoted in Exec, and the start menu entry has no arguments.
        QVERIFY(ReadText(StartMenu).contains(u"\nExec=\""_qs + Program + u"\"\n"_qs));
        // Only the autostart entry passes -Minimized.
        QVERIFY(ReadText(Autostart).contains(u"\nExec=\""_qs + Program + u"\" -Minimized\n"_qs));
        QVERIFY(ReadText(Desktop).contains(u"\nComment=Tallix Calculator\n"));
        QVERIFY(
            ReadText(Desktop).contains(u"\nPath="_qs + QFileInfo(Program).absolutePath() + u'\n'));
        QCOMPARE(Menu->Value(goRunAfterStartUp), 1);

        // Unticking all three removes the files, and the stored value afterwards reads as off.
        SetChecks({u"StartMenuIcon"_qs, u"DesktopIcon"_qs, u"RunAfterStartUp"_qs}, false);
        for (const QString& File : {StartMenu, Desktop, Autostart})
            QVERIFY2(!QFileInfo::exists(File), qPrintable(File));
        QCOMPARE(Menu->Value(goStartMenuIcon), 0);
    }

    // The hidden option's key goes back as it was read, through the dialog too.
    void quickLaunchKeyIsKept_data() {
        QTest::addColumn<QByteArray>("Settings");
        QTest::addColumn<QByteArray>("Written");
        // QuickLaunchIcon is hidden in the dialog, yet its value is written back as read.
        QTest::newRow("off") << "[Global Options]\r\nQuickLaunchIcon=0\r\n"_qba
                             << "QuickLaunchIcon=0"_qba;
        QTest::newRow("on") << "[Global Options]\r\nQuickLaunchIcon=1\r\n"_qba
                            << "QuickLaunchIcon=1"_qba;
        // With the key absent, the value written is 1.
        QTest::newRow("missing") << ""_qba
                                 << "QuickLaunchIcon=1"_qba;
    }
    void quickLaunchKeyIsKept() {
        QFETCH(QByteArray, Settings);
        Open(Settings.toStdString());
        // Confirming the dialog must not reset the hidden option's value.
        SetChecks({u"DesktopIcon"_qs}, true);
        QFETCH(QByteArray, Written);
        QVERIFY(QByteArray::fromStdString(Close()).contains(Written));
    }

    void optionsTellWhetherTheFilesExist() {
        // The stored values are the opposite of the files on disk: only the start menu file
        // exists, created below.
        Open("[Global Options]\r\nStartMenuIcon=0\r\nDesktopIcon=1\r\nRunAfterStartUp=1\r\n");
        QVERIFY(CreateShortcut(StartMenuShortcutFile()));
        // The options are re-read from the files, so each value reflects whether its file exists
        // and not what the settings file said.
        Menu->ReadShortcutOptions();
        QCOMPARE(Menu->Value(goStartMenuIcon), 1);
        QCOMPARE(Menu->Value(goDesktopIcon), 0);
        QCOMPARE(Menu->Value(goRunAfterStartUp), 0);
    }

    // A link planted where an entry belongs is replaced or removed itself; what it points
    // to is neither written nor deleted.
    void linksInTheEntrysPlaceAreNotFollowed() {
        Open("");
        const QString Victim = Home() + u"/victim.txt"_qs;
        WriteFile(Victim.toStdString(), "keep");
        const QString Entry = DesktopShortcutFile();
        QVERIFY(QDir().mkpath(QFileInfo(Entry).absolutePath()));
        // QFile::link(target, name) makes Entry a symbolic link pointing at Victim.
        QVERIFY(QFile::link(Victim, Entry));
        Menu->Values[goDesktopIcon] = 0;
        // Switching off removes the link itself; the content "keep" of Victim shows the target was
        // not deleted.
        Menu->OptionChanged(goDesktopIcon);
        QVERIFY(!QFileInfo(Entry).isSymLink() && !QFileInfo::exists(Entry));
        QCOMPARE(ReadFile(Victim.toStdString()), "keep");

        QVERIFY(QFile::link(Victim, Entry));
        Menu->Values[goDesktopIcon] = 1;
        // Switching on replaces the link with a regular file rather than writing through it into
        // Victim.
        Menu->OptionChanged(goDesktopIcon);
        QVERIFY(!QFileInfo(Entry).isSymLink() && QFileInfo(Entry).isFile());
        QCOMPARE(ReadFile(Victim.toStdString()), "keep");
    }

    void execLines_data() {
        QTest::addColumn<QString>("Program");
        QTest::addColumn<QString>("Exec");
        QTest::newRow("plain") << u"/usr/bin/Tallix"_qs
                               << u"Exec=\"/usr/bin/Tallix\" -Minimized"_qs;
        QTest::newRow("blank") << u"/opt/my apps/Tallix"_qs
                               << u"Exec=\"/opt/my apps/Tallix\" -Minimized"_qs;
        QTest::newRow("dollar") << u"/opt/$HOME/Tallix"_qs
                                << u"Exec=\"/opt/\\\\$HOME/Tallix\" -Minimized"_qs;
        QTest::newRow("quote and backtick")
            << u"/opt/a\"b`c/Tallix"_qs << u"Exec=\"/opt/a\\\\\"b\\\\`c/Tallix\" -Minimized"_qs;
        QTest::newRow("backslash")
            << u"/opt/a\\b/Tallix"_qs << u"Exec=\"/opt/a\\\\\\\\b/Tallix\" -Minimized"_qs;
        QTest::newRow("percent") << u"/opt/100%/Tallix"_qs
                                 << u"Exec=\"/opt/100%%/Tallix\" -Minimized"_qs;
        QTest::newRow("line break")
            << u"/opt/a\nb/Tallix"_qs << u"Exec=\"/opt/a\\nb/Tallix\" -Minimized"_qs;
    }
    void execLines() {
        QFETCH(QString, Program);
        QFETCH(QString, Exec);
        // The entry is split into lines and the Exec line must match exactly; all lines are
        // printed on failure.
        const QStringList Lines =
            ShortcutText(Program, u"-Minimized"_qs, u"tallix"_qs).split(u'\n');
        QVERIFY2(Lines.contains(Exec), qPrintable(Lines.join(u" | ")));
    }

    void desktopFolders_data() {
        QTest::addColumn<QString>("UserDirs");
        QTest::addColumn<QString>("Folder");
        // $HOME is replaced by the given home folder.
        QTest::newRow("under home")
            << u"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"_qs << u"/home/ann/Schreibtisch"_qs;
        // Comments and other keys are skipped, leading blanks are allowed, and the trailing slash
        // of /data/desk/ is dropped.
        QTest::newRow("absolute, among others")
            << u"# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\n  XDG_DESKTOP_DIR=\"/data/desk/\"\n"_qs
            << u"/data/desk"_qs;
        // \" inside the quoted value yields a plain quote in the folder name.
        QTest::newRow("escaped quote")
            << u"XDG_DESKTOP_DIR=\"$HOME/a\\\"b\""_qs << u"/home/ann/a\"b"_qs;
        // A folder that is neither absolute nor under $HOME gives an empty result.
        QTest::newRow("relative is refused") << u"XDG_DESKTOP_DIR=\"Desktop\"\n"_qs << QString();
        QTest::newRow("commented out") << u"#XDG_DESKTOP_DIR=\"/x\"\n"_qs << QString();
        // An empty user-dirs text gives an empty result as well.
        QTest::newRow("none") << QString() << QString();
    }
    void desktopFolders() {
        QFETCH(QString, UserDirs);
        QFETCH(QString, Folder);
        QCOMPARE(DesktopDirFromUserDirs(UserDirs, u"/home/ann"_qs), Folder);
    }

    void desktopFolderFromTheUserDirsFile() {
        QVERIFY(QDir().mkpath(Home() + u"/config"_qs));
        WriteFile((Home() + u"/config/user-dirs.dirs"_qs).toStdString(),
                  "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
        // The desktop shortcut path follows user-dirs.dirs in the XDG config folder instead of the
        // default Desktop.
        QCOMPARE(DesktopShortcutFile(), Home() + u"/Bureau/Tallix.desktop"_qs);
    }

    void relativeXdgFoldersAreIgnored() {
        qputenv("XDG_DATA_HOME", "relative/data");
        qputenv("XDG_CONFIG_HOME", "relative/config");
        QCOMPARE(StartMenuShortcutFile(), Home() + u"/.local/share/applications/Tallix.desktop"_qs);
        QCOMPARE(AutostartFile(), Home() + u"/.config/autostart/Tallix.desktop"_qs);
    }

    void commonMenuItems_data() {
        QTest::addColumn<QString>("Menu");
        QTest::addColumn<QStringList>("Names");
        QTest::addColumn<QStringList>("Captions");
        // The window's own item Own1 comes first, then a separator (empty name), then Exit.
        QTest::newRow("File") << u"File1"_qs << QStringList{u"Own1"_qs, {}, u"Exit1"_qs}
                              << QStringList{u"Own"_qs, {}, u"E&xit"_qs};
        QTest::newRow("Options") << u"Options1"_qs
                                 << QStringList{u"GlobalOptions1"_qs, u"Sounds1"_qs,
                                                u"ViewIniFile1"_qs, u"Log1"_qs}
                                 << QStringList{u"&Global Options..."_qs, u"&Sounds..."_qs,
                                                u"View Options F&ile"_qs, u"L&og"_qs};
        // Log1 is a submenu placed in Options and found by object name.
        QTest::newRow("Log") << u"Log1"_qs
                             << QStringList{u"ViewLogFile1"_qs, u"ViewAllLogFiles1"_qs,
                                            u"LoggingLevel1"_qs}
                             << QStringList{u"View Log &File"_qs, u"View &All Log Files"_qs,
                                            u"&Logging Level"_qs};
        // Help starts with the frame's items, so no separator leads it; one separator divides
        // viewing items from Check For Update and About.
        QTest::newRow("Help") << u"Help1"_qs << QStringList{u"WebHomepage1"_qs,    u"Messages1"_qs,
                                                            u"Parameters1"_qs,     {},
                                                            u"CheckForUpdate1"_qs, u"About"_qs}
                              << QStringList{u"&Web Homepage"_qs,        u"View &Messages..."_qs,
                                             u"View &Parameters..."_qs,  {},
                                             u"&Check For Update..."_qs, u"&About..."_qs};
    }
    // A separator (empty name) only where the window's own items come first; no local
    // homepage beside the test program.
    void commonMenuItems() {
        QFETCH(QString, Menu);
        QFETCH(QStringList, Names);
        QFETCH(QStringList, Captions);
        Open("");
        QMainWindow Window;
        // Aggregate initialisation with only the window; the three menu pointers are filled in
        // just below.
        TMainAnchors Anchors{Window};
        for (QMenu** Top : {&Anchors.File, &Anchors.Options, &Anchors.Help})
            *Top = Window.menuBar()->addMenu(u"Top"_qs);
        Anchors.File->setObjectName(u"File1"_qs);
        Anchors.Options->setObjectName(u"Options1"_qs);
        Anchors.Help->setObjectName(u"Help1"_qs);
        Anchors.File->addAction(u"Own"_qs)->setObjectName(u"Own1"_qs);
        // this-> is needed because the Menu column fetched above shadows the member.
        this->Menu->AddItems(Anchors);
        QStringList FoundNames;
        QStringList FoundCaptions;
        for (const QAction* Item : Window.findChild<QMenu*>(Menu)->actions()) {
            FoundNames << Item->objectName();
            FoundCaptions << Item->text();
        }
        QCOMPARE(FoundNames, Names);
        QCOMPARE(FoundCaptions, Captions);
        // Exit is bound to Alt+F4.
        QCOMPARE(this->Menu->Exit1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    }

    // The language choice stands apart from the window's own items and from the frame's.
    void languageMenuIsSeparated() {
        Open("");
        // A second language file in the dictionary folder makes a language choice available, so
        // Language1 appears.
        WriteFile(Folder->filePath(u"Czech.csv"_qs).toStdString(), "\"Copy\",\"Kopírovat\"\n");
        // Dictionary is a global; it is freed before the comparison, because a failing QCOMPARE
        // returns at once.
        Dictionary = new TDictionary(Folder->path().toStdU16String() + u"/", u"English");
        QMainWindow Window;
        QMenu* Options = Window.menuBar()->addMenu(u"Options"_qs);
        Options->addAction(u"Own"_qs)->setObjectName(u"Own1"_qs);
        // No File menu is given, so the items go only into Options.
        Menu->AddItems({Window, nullptr, Options});
        QStringList Names;
        for (const QAction* Item : Options->actions())
            Names << Item->objectName();
        FreeDictionary();
        // Only the first five items are checked: Own1, a separator, Language1, a separator, then
        // the frame's items.
        QCOMPARE(Names.mid(0, 5),
                 QStringList({u"Own1"_qs, {}, u"Language1"_qs, {}, u"GlobalOptions1"_qs}));
    }

    void loggingLevelItems() {
        Open("");
        const QString LogName = Folder->filePath(u"Tallix.log"_qs);
        // A log at warning level, published through MainLog so the menu can read and change its
        // level.
        TLog Log(LogName.toStdU16String(), mlWarning, true);
        MainLog = &Log;
        QMainWindow Window;
        Menu->AddItems({Window, nullptr, Window.menuBar()->addMenu(u"Options"_qs)});
        QStringList Captions;
        QList<int> Tags;
        for (const QAction* Item : Menu->LoggingLevel1->actions()) {
            Captions << Item->text();
            Tags << Item->data().toInt();
            QVERIFY(Item->isCheckable());
            // Only the item whose level equals the log's current level is checked.
            QCOMPARE(Item->isChecked(), Item->data().toInt() == mlWarning);
        }
        QCOMPARE(Captions,
                 QStringList({u"&Confirmation"_qs, u"&Debug"_qs, u"&Information"_qs, u"&Warning"_qs,
                              u"&Error"_qs, u"&Fatal Error"_qs, u"&None"_qs}));
        // The tags run 0 to 6 and match the positions, so actions().at(mlDebug) below is the Debug
        // item.
        QCOMPARE(Tags, QList<int>({0, 1, 2, 3, 4, 5, 6}));
        QAction* Debug = Menu->LoggingLevel1->actions().at(mlDebug);
        // Triggering an item sets the log level and moves the check mark, so Warning is unchecked
        // afterwards.
        Debug->trigger();
        QCOMPARE(Log.LoggingLevel(), mlDebug);
        QVERIFY(Debug->isChecked());
        QVERIFY(!Menu->LoggingLevel1->actions().at(mlWarning)->isChecked());
        // Cleared because Log is a local that goes out of scope at the end of the slot.
        MainLog = nullptr;
    }

    // What waits for the window comes after its paint, once; a window that is not painted
    // gets it all the same, and a window that is gone does not.
    void workWaitsForTheFirstPaint() {
        QMainWindow Form;
        int Runs = 0;
        bool PaintedBefore = false;
        struct TPaints : QObject {
            int Count = 0;
            bool eventFilter(QObject*, QEvent* Event) override {
                // Counts paint events and returns false, so painting goes on unchanged.
                Count += Event->type() == QEvent::Paint;
                return false;
            }
        } Paints;
        Form.installEventFilter(&Paints);
        RunAfterFirstPaint(Form, [&] {
            ++Runs;
            PaintedBefore = Paints.Count > 0;
        });
        Form.show();
        // Nothing runs inside show() itself; the work waits for the event loop.
        QCOMPARE(Runs, 0);
        QTRY_COMPARE(Runs, 1);
        // PaintedBefore proves the paint happened before the work ran.
        QVERIFY(PaintedBefore);
        Form.update();
        // A second paint must not run the work again.
        QTest::qWait(50);
        QCOMPARE(Runs, 1);
    }
    void workRunsForAMinimizedWindowAtOnce() {
        QMainWindow Form;
        int Runs = 0;
        RunAfterFirstPaint(Form, [&Runs] { ++Runs; });
        // A minimized window may never paint, so the work must still arrive within 500 ms.
        Form.showMinimized();
        QTRY_COMPARE_WITH_TIMEOUT(Runs, 1, 500);
    }
    void workRunsForAnUnpaintedWindowAfterASecond() {
        QMainWindow Form;
        int Runs = 0;
        RunAfterFirstPaint(Form, [&Runs] { ++Runs; });
        // A window that is never shown gets nothing for the first 500 ms, and gets the work later,
        // within 3 s.
        QTest::qWait(500);
        QCOMPARE(Runs, 0);
        QTRY_COMPARE_WITH_TIMEOUT(Runs, 1, 3000);
    }
    void workGoesWithItsWindow() {
        int Runs = 0;
        {
            QMainWindow Form;
            RunAfterFirstPaint(Form, [&Runs] { ++Runs; });
            Form.show();
        }
        // 1500 ms exceeds the one-second fallback, so the work would have run had it not gone with
        // the window.
        QTest::qWait(1500);
        QCOMPARE(Runs, 0);
    }

    void splashRule_data() {
        QTest::addColumn<bool>("Option");
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<bool>("Shown");
        // The first argument is the program name, so only later arguments count.
        QTest::newRow("option on") << true << QStringList{u"Tallix"_qs} << true;
        QTest::newRow("option off") << false << QStringList{u"Tallix"_qs} << false;
        QTest::newRow("-Minimized") << true << QStringList{u"Tallix"_qs, u"-Minimized"_qs} << false;
        // /minimized matches as well: the slash prefix and lower case are accepted.
        QTest::newRow("/minimized among others")
            << true << QStringList{u"Tallix"_qs, u"/Log=Debug"_qs, u"/minimized"_qs} << false;
        // -Minimized as the program name alone does not suppress the splash.
        QTest::newRow("program named so") << true << QStringList{u"-Minimized"_qs} << true;
    }
    void splashRule() {
        QFETCH(bool, Option);
        QFETCH(QStringList, Arguments);
        QFETCH(bool, Shown);
        QCOMPARE(SplashWanted(Option, Arguments), Shown);
    }

    void splashClosesWhenTheOptionGoesOff() {
        Open("");
        ShowSplash();
        QVERIFY(SplashShown());
        Menu->Values[goShowSplashScreenWhenApplicationStarts] = 0;
        Menu->OptionChanged(goShowSplashScreenWhenApplicationStarts);
        // Waits with QTRY because closing may take effect after OptionChanged returns.
        QTRY_VERIFY(!SplashShown());
    }

    // What must not be covered by the splash screen (the first run's options) waits until it
    // has gone; without one it runs at once, and not at all once its window is gone.
    void workWaitsForTheSplashToGo() {
        int Runs = 0;
        {
            QWidget Context;
            RunWhenSplashGone(Context, [&Runs] { ++Runs; });
            // With no splash showing, the work runs at once, inside RunWhenSplashGone.
            QCOMPARE(Runs, 1);
            ShowSplash();
            RunWhenSplashGone(Context, [&Runs] { ++Runs; });
            CloseSplashWhenDue();
            // At half of SplashMilliseconds the splash is still showing and the work is still
            // pending.
            QTest::qWait(SplashMilliseconds / 2);
            QCOMPARE(Runs, 1);
            QVERIFY(SplashShown());
            // Within twice that time the splash has gone and the queued work has run.
            QTRY_COMPARE_WITH_TIMEOUT(Runs, 2, 2 * SplashMilliseconds);
            QVERIFY(!SplashShown());
            ShowSplash();
            RunWhenSplashGone(Context, [&Runs] { ++Runs; });
        }
        // Context is destroyed before the splash closes, so its third item never runs and Runs
        // stays 2.
        CloseSplash();
        QTest::qWait(100);
        QCOMPARE(Runs, 2);
    }

    void windowColourGoesToEveryWindow() {
        // 1193046 is 0x123456, the colour expected below as 0x12, 0x34, 0x56.
        Open("[Global Options]\r\nWindowBackgroundColor=1193046\r\nWindowBackgroundTexture=0\r\n");
        Menu->ApplyWindowLook();
        QCOMPARE(QApplication::palette().color(QPalette::Button), QColor(0x12, 0x34, 0x56));
        QCOMPARE(QApplication::palette().window().style(), Qt::SolidPattern);
        // Dark: the text turns white, but disabled text stays grey.
        QCOMPARE(QApplication::palette().color(QPalette::ButtonText), QColor(Qt::white));
        QVERIFY(QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText) !=
                QColor(Qt::white));
        // Turning the texture on changes the window brush from a solid colour to a texture.
        Menu->Values[goWindowBackgroundTexture] = 1;
        Menu->OptionChanged(goWindowBackgroundTexture);
        QCOMPARE(QApplication::palette().window().style(), Qt::TexturePattern);
        // 0xFEDCBA is light, so the text colour goes back to the style's standard one.
        Menu->Values[goWindowBackgroundColor] = 0xFEDCBA;
        Menu->OptionChanged(goWindowBackgroundColor);
        QCOMPARE(QApplication::palette().color(QPalette::Button), QColor(0xFE, 0xDC, 0xBA));
        QCOMPARE(QApplication::palette().color(QPalette::WindowText),
                 QApplication::style()->standardPalette().color(QPalette::WindowText));
        // Restores a default palette so later tests do not inherit the colours.
        QApplication::setPalette(QPalette());
    }

    void aboutNamesTheProductAndClosesByKeyboard() {
        TfAbout About(nullptr, {u"Tallix"_qs, u"Tallix Calculator"_qs, u"1.2.3"_qs, u"Orvane"_qs,
                                u"https://example.org/"_qs, u"GNU General Public License"_qs});
        QStringList Texts;
        for (const QLabel* Label : About.findChildren<QLabel*>())
            Texts << Label->text();
        // The about window shows the name, version, address, license and the running Qt version;
        // all label texts are printed on failure.
        for (const QString& Expected :
             {u"Tallix"_qs, u"Version 1.2.3"_qs, u"https://example.org/"_qs,
              u"License: GNU General Public License"_qs,
              u"Qt "_qs + QString::fromLatin1(qVersion())})
            QVERIFY2(Texts.contains(Expected), qPrintable(Texts.join(u" | ")));
        About.show();
        QVERIFY(QTest::qWaitForWindowExposed(&About));
        // Escape closes the window without a mouse.
        QTest::keyClick(&About, Qt::Key_Escape);
        QVERIFY(!About.isVisible());
    }
};

// Creates the application object and runs every private slot, with init() before each and
// cleanup() after each.
QTEST_MAIN(CommonTest)
#include "CommonTest.moc"
