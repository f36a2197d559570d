// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation history: its recording rules, its file (round trip and damaged files), the
// history window's commands and the global switch.
#include "CalculatorStandIn.h"
#include "MainWindowSupport.h"
#include "uCommon.h"
#include "uHistory.h"
#include "uLog.h"
#include "uMsg.h"
#include "ufHistory.h"
#include "ufTableForm.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// One minute in milliseconds, the unit of every time passed to Record and returned by the
// recorder's clock; steps of two minutes keep entries apart, since the rules merge an extension
// only within a minute.
constexpr int64_t Minute = 60000;
// 2024-01-31 in milliseconds since 1970, a moment far from any change of the clock.
constexpr int64_t Start = 1706688000000;

// Reads rows from 0 up to RowCount, so the list keeps the history's own order, newest first as the
// rules below expect; an empty history gives an empty list.
QStringList Expressions(const THistory& History) {
    QStringList List;
    for (int32_t Index = 0; Index < History.RowCount(); ++Index)
        List.append(History.Entry(Index).Expression);
    return List;
}

using TRecords = QList<QPair<QString, int>>;

// What keeps the history's file from being written.
enum TObstacle { oFolderIsFile, oFileIsFolder, oFileIsPipe, oDiskFull };

// Writes beyond Bytes fail while it lives, as on a full disk, for the superuser too.
class TFileSizeLimit {
public:
    // SIGXFSZ is ignored before the soft limit is lowered, so a write past Bytes fails with an
    // error the code can report instead of the signal ending the process. The hard limit stays as
    // it was, which lets the destructor raise the soft limit again without privileges.
    explicit TFileSizeLimit(rlim_t Bytes) : FHandler(signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &FOld);
        const rlimit Limit{Bytes, FOld.rlim_max};
        setrlimit(RLIMIT_FSIZE, &Limit);
    }
    // Puts back the old soft limit first and the old handler second, so no write can meet the low
    // limit once the handler is restored.
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &FOld);
        signal(SIGXFSZ, FHandler);
    }
    // Copies are deleted because each copy would restore the limit and handler again in its
    // destructor.
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    // The limits in force before, filled by getrlimit and written back by the destructor.
    rlimit FOld{};
    // The SIGXFSZ handler returned by signal, restored on destruction.
    void (*FHandler)(int);
};

} // namespace

// Tests THistoryModel alone for the rules and the file, and the whole main window for recording,
// the history window and the global switch; window tests go through Open, which puts in the test's
// clock.
class HistoryTest : public TMainWindowTestBase {
    Q_OBJECT

    int64_t Now = Start;
    TMsgButton Answer = TMsgButton::Yes;
    // The text of each question asked, in order, so a test can count them and read the last.
    std::vector<std::u16string> Questions;
    // The buttons offered with the latest question only.
    TMsgButtons QuestionButtons = 0;

    // Lies in the temporary folder made anew in init, so each test starts without a history file;
    // the main window saves its history here, as keptAcrossRuns reads back.
    std::string HistoryFile() const {
        return Folder->filePath(QStringLiteral("History.txt")).toStdString();
    }
    // The main window's history and the rules that record into it.
    THistoryModel& History() const { return *Main->findChild<THistoryModel*>(); }
    THistoryRecorder& Recorder() const { return *Main->findChild<THistoryRecorder*>(); }
    // The main window with a clock the test moves and a rest of 10 ms.
    void Open(const std::string& Settings = {}) {
        // The clock and the rest can only be set once the window has built its recorder, hence
        // after OpenWindow.
        OpenWindow(Settings);
        // The recorder asks this lambda for the time, so a test moves time by adding to Now and no
        // real minute has to pass.
        Recorder().Clock = [this] { return Now; };
        Recorder().SetRestInterval(10);
    }
    // Types the text at the end of the input, then lets it rest.
    void TypeAndRest(const QString& Text) {
        // Resting must be true right after the keys, proving typing starts the rest; QTRY_VERIFY
        // then polls until the 10 ms rest ends and the entry is recorded.
        QTest::keyClicks(InputBox(), Text);
        QVERIFY(Recorder().Resting());
        QTRY_VERIFY(!Recorder().Resting());
    }
    // The expressions held by the window's model, newest first, whatever filter the table shows.
    QStringList Shown() const { return Expressions(History().History()); }
    // Only direct children named fHistory count; the result is null until the window is first
    // opened.
    TfTableForm* HistoryWindow() const {
        return Main->findChild<TfTableForm*>(QStringLiteral("fHistory"),
                                             Qt::FindDirectChildrenOnly);
    }
    // Triggers the ViewHistory1 menu item when the window is absent or hidden, so each caller gets
    // a shown window.
    TfTableForm& Window() {
        if (HistoryWindow() == nullptr || !HistoryWindow()->isVisible())
            Item(QStringLiteral("ViewHistory1"))->trigger();
        return *HistoryWindow();
    }
    // A button of the window as a screen reader names it.
    void Press(const QString& Name) {
        for (QPushButton* Button : Window().findChildren<QPushButton*>()) {
            // Matches the accessible name or the caption without its ampersand, so "Clear All..."
            // finds a button captioned with a shortcut letter; the first match is clicked.
            if (Button->accessibleName() == Name || QString(Button->text()).remove(u'&') == Name) {
                Button->click();
                return;
            }
        }
        // QFAIL returns from Press, so a missing button fails the test instead of clicking
        // nothing.
        QFAIL(qPrintable(QStringLiteral("no button ") + Name));
    }
    // The expressions the table shows, top to bottom.
    QStringList ShownInTable() {
        QStringList Texts;
        // Reads the table's own model, so unlike Shown it gives only the rows the filter lets
        // through.
        for (int Row = 0; Row < Table().model()->rowCount(); ++Row)
            Texts.append(Table().model()->index(Row, THistory::hcExpression).data().toString());
        return Texts;
    }
    QTableView& Table() { return *Window().findChild<QTableView*>(QStringLiteral("DViewHistory")); }
    // Sets the current index in column 0, the row that Enter, Delete and the copy commands act on.
    void SelectShown(int Row) { Table().setCurrentIndex(Table().model()->index(Row, 0)); }

private slots:
    void initTestCase() {
        InitEngine();
        // Installed once for the whole run: every question is recorded with its buttons and
        // answered with Answer, so no dialog ever waits for a user.
        MessageWindow = [this](TMessageLevel, std::u16string_view Text, TMsgButtons Buttons) {
            Questions.emplace_back(Text);
            QuestionButtons = Buttons;
            return Answer;
        };
    }
    void init() {
        // init also runs before each data row, so every row gets its own empty folder and the
        // clock back at Start.
        Folder = std::make_unique<QTemporaryDir>();
        Now = Start;
        Answer = TMsgButton::Yes;
        Questions.clear();
    }
    void cleanup() {
        // Closes only what a test opened. CommonMenu is cleared because theSwitch points it at a
        // local menu that is destroyed when that test returns.
        if (Main != nullptr)
            CloseWindow();
        CommonMenu = nullptr;
    }

    // Each row: the entries recorded in turn (expression, seconds after the start), and the
    // expressions held afterwards, newest first.
    void recordingRules_data() {
        QTest::addColumn<TRecords>("Records");
        QTest::addColumn<QStringList>("Expected");
        using L = TRecords;
        // The same expression again within a minute leaves a single entry.
        QTest::newRow("equal to the newest") << L{{"1+2", 0}, {"1+2", 5}} << QStringList{"1+2"};
        QTest::newRow("equal to an older one")
            << L{{"1+2", 0}, {"5", 1}, {"1+2", 2}} << QStringList{"1+2", "5", "1+2"};
        QTest::newRow("extends within a minute")
            << L{{"1+2", 0}, {"1+23", 30}, {"1+23*4", 59}} << QStringList{"1+23*4"};
        QTest::newRow("extends after a minute")
            << L{{"1+2", 0}, {"1+23", 60}} << QStringList{"1+23", "1+2"};
        // "12" at 50 s replaces "1" and takes its time; "123" at 100 s is 50 s after that replaced
        // entry, not 100 s after the first, so it replaces again.
        QTest::newRow("the minute counts from the replaced entry")
            << L{{"1", 0}, {"12", 50}, {"123", 100}} << QStringList{"123"};
        QTest::newRow("shorter is no extension")
            << L{{"1+23", 0}, {"1+2", 5}} << QStringList{"1+2", "1+23"};
        QTest::newRow("another expression")
            << L{{"1+2", 0}, {"3*4", 5}} << QStringList{"3*4", "1+2"};
        // "12" is recorded 10 s before the time of "1", which is not treated as an extension, so
        // it is added.
        QTest::newRow("a clock set back adds") << L{{"1", 10}, {"12", 0}} << QStringList{"12", "1"};
    }
    void recordingRules() {
        QFETCH(TRecords, Records);
        QFETCH(QStringList, Expected);
        // A model with no file name, fed directly; every result is "r", so only the expression and
        // the time decide the outcome.
        THistoryModel Model;
        for (const auto& [Expression, Seconds] : Records)
            Model.Record(Expression, QStringLiteral("r"), Start + Seconds * 1000);
        QCOMPARE(Expressions(Model.History()), Expected);
    }

    void sameExpressionWithAnotherResultReplaces() {
        THistoryModel Model;
        Model.Record(QStringLiteral("1/3"), QStringLiteral("0.33"), Start);
        // Record reports Replaced, and the newest entry takes the new result in place of a second
        // entry.
        QCOMPARE(Model.Record(QStringLiteral("1/3"), QStringLiteral("0.333"), Start + 1000),
                 THistoryChange::Replaced);
        QCOMPARE(Model.History().Entry(0).Result, QStringLiteral("0.333"));
    }

    void theOldestGoesBeyondTheLimit() {
        THistoryModel Model;
        // Records one entry beyond the limit, a minute apart so none merges; with N the limit,
        // entries 0 to N give N at row 0, "0+" is dropped and "1+" is the oldest.
        for (int Index = 0; Index <= MaxHistoryEntries; ++Index)
            Model.Record(QString::number(Index) + u'+', QStringLiteral("r"),
                         Start + Index * Minute);
        QCOMPARE(Model.History().RowCount(), MaxHistoryEntries);
        QCOMPARE(Model.History().Entry(0).Expression, QString::number(MaxHistoryEntries) + u'+');
        QCOMPARE(Model.History().Entry(MaxHistoryEntries - 1).Expression, QStringLiteral("1+"));
    }

    // The open window's table takes new entries without painting every row again: what it
    // shows afterwards is what a full paint shows. Each row: the entries held before, the
    // filter before and after the entries, the table's first row shown and its current row
    // (-1: none).
    void newEntriesInTheOpenTable_data() {
        QTest::addColumn<int>("Held");
        QTest::addColumn<QString>("Filter");
        QTest::addColumn<QString>("Then");
        QTest::addColumn<int>("Top");
        QTest::addColumn<int>("Current");
        QTest::newRow("a few") << 3 << QString() << QString() << 0 << -1;
        QTest::newRow("full, the oldest goes")
            << MaxHistoryEntries << QString() << QString() << 0 << -1;
        QTest::newRow("scrolled down") << 60 << QString() << QString() << 20 << -1;
        QTest::newRow("filtered") << 40 << QStringLiteral("7") << QStringLiteral("7") << 0 << -1;
        QTest::newRow("filter cleared") << 40 << QStringLiteral("7") << QString() << 0 << -1;
        QTest::newRow("a current row") << 30 << QString() << QString() << 0 << 2;
    }
    void newEntriesInTheOpenTable() {
        QFETCH(int, Held);
        QFETCH(QString, Filter);
        QFETCH(QString, Then);
        QFETCH(int, Top);
        QFETCH(int, Current);
        THistoryModel Model;
        int64_t Time = Start;
        // Each entry is two minutes after the last, so each adds a row; its result is "= "
        // followed by the expression.
        const auto Record = [&](const QString& Expression) {
            Model.Record(Expression, QStringLiteral("= ") + Expression, Time);
            Time += 2 * Minute;
        };
        for (int Index = 0; Index < Held; ++Index)
            Record(QString::number(Index) + QStringLiteral("*3"));
        TCalculatorStandIn Calculator;
        // Made without a parent and owned by the unique_ptr, so the form is gone at the end of
        // each row.
        const std::unique_ptr<TfTableForm> Form(CreateHistoryForm(Model, Calculator, nullptr));
        TfTableForm& Window = *Form;
        auto& FilterBox = *Window.findChild<QLineEdit*>(QStringLiteral("EditFilter"));
        // The first filter is set before the form is shown, so the table starts filtered.
        FilterBox.setText(Filter);
        auto& View = *Window.findChild<QTableView*>(QStringLiteral("DViewHistory"));
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        // The last column takes the room left: no row is wider than the window.
        QVERIFY(!View.horizontalScrollBar()->isVisible());
        // Scrolls to the row's top and, where given, picks a current row, both of which the new
        // entries must leave as a full paint would.
        View.verticalScrollBar()->setValue(Top);
        if (Current >= 0)
            View.setCurrentIndex(View.model()->index(Current, 0));
        const QString CurrentText =
            Current >= 0 ? View.currentIndex().data().toString() : QString();

        // What the window holds on the offscreen screen, within the table, is what a
        // full paint gives.
        const auto Shown = [&] {
            // Grabs only the viewport, mapped into window coordinates, so the filter box and
            // buttons don't enter the comparison.
            const QRect Area(View.viewport()->mapTo(&Window, QPoint()), View.viewport()->size());
            return Window.screen()
                ->grabWindow(Window.winId(), Area.x(), Area.y(), Area.width(), Area.height())
                .toImage();
        };
        // Lets the table paint what the entries changed, grabs it, then forces a full repaint and
        // grabs again; equal and non-null images mean the partial update drew the same pixels.
        const auto AsPainted = [&] {
            // The table lays itself out from a timer, which asks for the paint.
            QApplication::processEvents();
            QApplication::sendPostedEvents();
            const QImage Moved = Shown();
            View.viewport()->repaint();
            return !Moved.isNull() && Moved == Shown();
        };
        Record(QStringLiteral("17+1"));
        QVERIFY2(AsPainted(), "one entry");
        Record(QStringLiteral("2^10"));
        Record(QStringLiteral("sqrt(7)"));
        QVERIFY2(AsPainted(), "two entries before a paint");
        Time -= Minute;
        Record(QStringLiteral("sqrt(7)/2"));
        QVERIFY2(AsPainted(), "the newest replaced");
        // Deletes row 1 so that the next entry arrives along with a removed one.
        Model.Delete({1});
        Record(QStringLiteral("7!"));
        QVERIFY2(AsPainted(), "an entry along with a deleted one");
        // The filter is changed after the entries, for the rows where it differs from the first.
        FilterBox.setText(Then);
        QVERIFY2(AsPainted(), "the filter afterwards");

        // Repeats the filter as a substring test on expression or result; with an empty Then every
        // entry matches, since contains of an empty string is true, and the table must list all of
        // them.
        QStringList Matching;
        for (int32_t Row = 0; Row < Model.History().RowCount(); ++Row)
            if (Model.History().Entry(Row).Expression.contains(Then) ||
                Model.History().Entry(Row).Result.contains(Then))
                Matching.append(Model.History().Entry(Row).Expression);
        QStringList ShownTexts;
        for (int Row = 0; Row < View.model()->rowCount(); ++Row)
            ShownTexts.append(View.model()->index(Row, THistory::hcExpression).data().toString());
        QCOMPARE(ShownTexts, Matching);
        QCOMPARE(Model.History().Entry(0).Expression, QStringLiteral("7!"));
        // The current row shows the same text as before, so it follows its entry and not the row
        // number.
        QCOMPARE(View.currentIndex().data().toString(), CurrentText);
    }

    void fileRoundTrip() {
        THistoryModel Model;
        Model.SetFileName(QString::fromStdString(HistoryFile()).toStdU16String());
        // Tabs, backslashes, newlines and a character beyond 16 bits would all break a
        // tab-separated, line-based file unless written escaped; each result holds a newline too.
        const QStringList Texts = {QStringLiteral("1+2"), QStringLiteral("a\tb\\c"),
                                   QStringLiteral("sin(\u03c0)\n+ 2"),
                                   QStringLiteral("\u00e9\U0001F600")};
        for (int Index = 0; Index < Texts.size(); ++Index)
            Model.Record(Texts[Index], Texts[Index] + QStringLiteral("\n(16)"),
                         Start + Index * Minute);
        // A save that succeeds clears Modified.
        QVERIFY(Model.Save());
        QVERIFY(!Model.Modified());
        const std::string Bytes = ReadFile(HistoryFile());
        QVERIFY(Bytes.starts_with("\xEF\xBB\xBF" + std::string(HistoryHeader) + "\n"));
        // One line per entry, newest first.
        QCOMPARE(std::count(Bytes.begin(), Bytes.end(), '\n'), 5);

        THistoryModel Read;
        Read.SetFileName(Model.FileName());
        // Loading a file as it was written leaves the model unmodified.
        Read.Load();
        QVERIFY(!Read.Modified());
        QCOMPARE(Read.History().RowCount(), Texts.size());
        for (int Row = 0; Row < Read.History().RowCount(); ++Row) {
            const THistoryEntry& A = Model.History().Entry(Row);
            const THistoryEntry& B = Read.History().Entry(Row);
            QCOMPARE(B.Expression, A.Expression);
            QCOMPARE(B.Result, A.Result);
            QCOMPARE(B.TimeText, A.TimeText);
            QCOMPARE(B.Time, A.Time);
        }
    }

    // Each row: the file's bytes, the entries read, whether it needs writing anew.
    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<QStringList>("Expected");
        // Well-formed lines: the time as text, the expression and the result, separated by tabs.
        const QByteArray Good1 = "2024-01-31 08:05:09\t1+2\t3\n";
        const QByteArray Good2 = "2024-01-31 08:04:00\t2*2\t4\n";
        const QByteArray Header = QByteArray(HistoryHeader.data()) + '\n';
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("header only") << Header << QStringList{};
        // A file without a header is still read.
        QTest::newRow("without header") << Good1 + Good2 << QStringList{"1+2", "2*2"};
        QTest::newRow("CR LF") << QByteArray(Header + Good1).replace("\n", "\r\n")
                               << QStringList{"1+2"};
        // A line with a month of 13 and a line without tabs are skipped, while the lines around
        // them are kept.
        QTest::newRow("damaged line between")
            << Header + Good1 + "2024-13-31 08:05:09\tx\t1\n" + "junk\n" + Good2
            << QStringList{"1+2", "2*2"};
        // A last line cut off without its newline is dropped.
        QTest::newRow("cut off by a crash")
            << Header + Good1 + "2024-01-31 08:0" << QStringList{"1+2"};
        // A line with one field too many is dropped whole.
        QTest::newRow("four fields")
            << Header + "2024-01-31 08:05:09\ta\tb\tc\n" + Good2 << QStringList{"2*2"};
        // A line with an empty expression gives no entry.
        QTest::newRow("empty expression") << Header + "2024-01-31 08:05:09\t\t1\n" << QStringList{};
        QTest::newRow("invalid UTF-8")
            << Header + "2024-01-31 08:05:09\t\xff\xfe\t1\n" + Good2 << QStringList{"2*2"};
        // An expression of 1 MB gives no entry, yet the line after it is still read.
        QTest::newRow("line of 1 MB")
            << Header + "2024-01-31 08:05:09\t" + QByteArray(1 << 20, '7') + "\t1\n" + Good1
            << QStringList{"1+2"};
        // The header and a good line in two-byte units with a zero after each byte, following a
        // two-byte prefix: no entry is read.
        QByteArray Utf16("\xff\xfe");
        for (const char C : Header + Good1) {
            Utf16 += C;
            Utf16 += '\0';
        }
        QTest::newRow("UTF-16") << Utf16 << QStringList{};
        // A fixed seed gives the same noise on every run, so a failing row repeats.
        std::mt19937 Random(21);
        QByteArray Noise(1 << 20, '\0');
        for (char& C : Noise)
            C = static_cast<char>(Random());
        QTest::newRow("random bytes") << Noise << QStringList{};
        // A million empty lines before a good one must still load within the two seconds
        // damagedFiles allows.
        QTest::newRow("a million empty lines")
            << Header + QByteArray(1000000, '\n') + Good1 << QStringList{"1+2"};
    }
    void damagedFiles() {
        QFETCH(QByteArray, Bytes);
        QFETCH(QStringList, Expected);
        WriteFile(HistoryFile(), Bytes.toStdString());
        THistoryModel Model;
        Model.SetFileName(QString::fromStdString(HistoryFile()).toStdU16String());
        QElapsedTimer Timer;
        Timer.start();
        Model.Load();
        // Any row, a megabyte of noise included, must load in under two seconds.
        QVERIFY(Timer.elapsed() < 2000);
        QCOMPARE(Expressions(Model.History()), Expected);
        // The next save writes a sound file: read again, it holds the same and nothing more.
        Model.Record(QStringLiteral("9"), QStringLiteral("9"), Start + 10 * Minute);
        QVERIFY(Model.Save());
        THistoryModel Again;
        Again.SetFileName(Model.FileName());
        Again.Load();
        QVERIFY(!Again.Modified());
        QCOMPARE(Expressions(Again.History()), QStringList{"9"} + Expected);
    }

    void aLargeFileIsReadFromItsBeginning() {
        std::string Bytes(HistoryHeader);
        Bytes += '\n';
        // Twice the limit of entries, expressions counting up from 0.
        for (int Index = 0; Index < 2 * MaxHistoryEntries; ++Index)
            Bytes += "2024-01-31 08:05:09\t" + std::to_string(Index) + "\t1\n";
        // 50 MB beyond what is read.
        Bytes.append(50 * 1024 * 1024, 'x');
        WriteFile(HistoryFile(), Bytes);
        THistoryModel Model;
        Model.SetFileName(QString::fromStdString(HistoryFile()).toStdU16String());
        Model.Load();
        // Only the limit is read, and row 0 is the file's first entry, so the file's order is kept
        // as newest first and reading stops before the rest.
        QCOMPARE(Model.History().RowCount(), MaxHistoryEntries);
        QCOMPARE(Model.History().Entry(0).Expression, QStringLiteral("0"));
        // What is held no longer matches the file, so the model counts as modified and the next
        // save writes it anew.
        QVERIFY(Model.Modified());
    }

    // Each row: what stands in the way of the history's file, so that nobody can write it, not
    // even the superuser. The saves neither ask nor wait; the problem is logged once, and the
    // entries stay in memory until the way is free.
    // Each row also: what the log tells after the file's name, %1 standing for its folder.
    void anUnwritableFileIsNoQuestion_data() {
        QTest::addColumn<int>("Obstacle");
        QTest::addColumn<QString>("Cause");
        QTest::newRow("the folder is a file") << int(oFolderIsFile) << ": %1 is not a folder;";
        QTest::newRow("the file is a folder") << int(oFileIsFolder) << " is not a regular file;";
        QTest::newRow("the file is a pipe") << int(oFileIsPipe) << " is not a regular file;";
        QTest::newRow("the disk is full") << int(oDiskFull) << " could not be written (";
    }
    void anUnwritableFileIsNoQuestion() {
        QFETCH(int, Obstacle);
        QFETCH(QString, Cause);
        // A folder of its own, so each row can turn the folder or the file into something else.
        const std::filesystem::path Data = Folder->filePath(QStringLiteral("Data")).toStdString();
        const std::filesystem::path File = Data / "History.txt";
        std::filesystem::create_directory(Data);
        THistoryModel Model;
        Model.SetFileName(File.u16string());
        // A result of 4,000 characters: the file is larger than the log.
        Model.Record(QStringLiteral("6*7"), QStringLiteral("42").repeated(2000), Start);
        // The obstacle is made after Record, so recording never touches the file.
        if (Obstacle == oFolderIsFile) {
            // The empty folder is removed and a plain file takes its name.
            std::filesystem::remove(Data);
            WriteFile(Data, "a file");
        } else if (Obstacle == oFileIsFolder) {
            std::filesystem::create_directory(File);
        } else if (Obstacle == oFileIsPipe) {
            // A named pipe; its time is checked as well, since writing to a pipe without a reader
            // could wait.
            QCOMPARE(mkfifo(File.c_str(), 0600), 0);
        }

        const std::filesystem::path LogName =
            Folder->filePath(QStringLiteral("a.log")).toStdString();
        {
            // Logs warnings and above to a file; MainLog points at it only within this scope and
            // is cleared before the log is destroyed.
            TLog Log(LogName.u16string(), mlWarning, true);
            MainLog = &Log;
            QElapsedTimer Timer;
            Timer.start();
            bool Saved = false;
            // The program's file callbacks, which ask whether to try again; a question would be
            // ignored rather than answered with a retry for ever.
            Answer = TMsgButton::Ignore;
            SetFileCallbacks(FileReport, FileRetryQuestion);
            {
                // Only the full-disk row lowers the limit, to 2048 bytes, which the
                // 4,000-character result exceeds; the limit ends before the callbacks are removed.
                const TFileSizeLimit Limit(Obstacle == oDiskFull ? 2048 : RLIM_INFINITY);
                // A second save after a failed one must also fail, and the check below proves it
                // logs nothing new.
                Saved = Model.Save() || Model.Save();
            }
            SetFileCallbacks(nullptr, nullptr);
            MainLog = nullptr;
            QVERIFY(!Saved);
            QVERIFY(Timer.elapsed() < 2000);
        }
        QVERIFY(Questions.empty());
        QVERIFY(Model.Modified());
        QCOMPARE(Expressions(Model.History()), QStringList{"6*7"});
        const QString Logged = QString::fromStdString(ReadFile(LogName));
        // Both saves failed, yet the log tells of it only once.
        QCOMPARE(Logged.count(QStringLiteral("the history is kept in memory")), 1);
        // The warning line is "W", a tab, the file's path, then the row's cause with %1 replaced
        // by the folder's path.
        QVERIFY2(Logged.contains(QString::fromStdString("W\t" + File.string()) +
                                 Cause.arg(QString::fromStdString(Data.string()))),
                 qPrintable(Logged));

        // Clearing the obstacle lets the next save write the entry held in memory, its result
        // beginning "4242".
        std::filesystem::remove_all(Data);
        std::filesystem::create_directory(Data);
        QVERIFY(Model.Save());
        QVERIFY(ReadFile(File).find("\t6*7\t4242") != std::string::npos);
    }

    // Pauses while typing one expression leave one entry; a message or no result none.
    void recordingInTheWindow() {
        Open();
        TypeAndRest(QStringLiteral("1+2"));
        QCOMPARE(Shown(), QStringList{"1+2"});
        // The entry's result is the text shown in the result box.
        QCOMPARE(History().History().Entry(0).Result, ResultBox()->toPlainText());
        // 20 s later "*3" extends "1+2" within a minute, so it replaces the entry.
        Now += 20000;
        TypeAndRest(QStringLiteral("*3"));
        QCOMPARE(Shown(), QStringList{"1+2*3"});
        // "1+2*3+" has no result, so nothing is recorded and the entry stays.
        TypeAndRest(QStringLiteral("+"));
        QCOMPARE(Shown(), QStringList{"1+2*3"});
        // Two minutes after the replaced entry, "4" is an extension out of time and adds a new
        // entry.
        Now += 2 * Minute;
        TypeAndRest(QStringLiteral("4"));
        QCOMPARE(Shown(), (QStringList{"1+2*3+4", "1+2*3"}));
        InputBox()->clear();
        QTRY_VERIFY(!Recorder().Resting());
        // Only the input is cleared and rested; "hello" gives a message, not a result, so the
        // count stays at 2.
        TypeAndRest(QStringLiteral("hello"));
        QCOMPARE(Shown().size(), 2);
    }

    // A number alone is its own result: "Result To Input" leaves no entry "25 | 25" behind, nor
    // does a number typed alone; a sum of numbers is a calculation.
    void aNumberAloneIsNoEntry() {
        Open();
        TypeAndRest(QStringLiteral("5*5"));
        Now += 2 * Minute;
        // Result To Input puts 25 into the input; a number alone records nothing.
        Item(QStringLiteral("ResultToInput1"))->trigger();
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("25"));
        QTRY_VERIFY(!Recorder().Resting());
        Now += 2 * Minute;
        InputBox()->clear();
        // A number with spaces around it is still alone; adding "+1" makes it a calculation,
        // recorded with its spaces as typed.
        TypeAndRest(QStringLiteral(" 0x10 "));
        QCOMPARE(Shown(), QStringList{"5*5"});
        Now += 2 * Minute;
        TypeAndRest(QStringLiteral("+1"));
        QCOMPARE(Shown(), (QStringList{" 0x10 +1", "5*5"}));
    }

    void commandsRecordAtOnce() {
        Open();
        // A rest of 1,000 seconds never ends during the test, so every entry here comes from a
        // command.
        Recorder().SetRestInterval(1000000);
        QTest::keyClicks(InputBox(), QStringLiteral("6*7"));
        Item(QStringLiteral("CopyResult1"))->trigger();
        QCOMPARE(Shown(), QStringList{"6*7"});
        Now += 2 * Minute;
        QTest::keyClicks(InputBox(), QStringLiteral("+1"));
        // The typed "6*7+1" is recorded before its result 43 replaces the input.
        Item(QStringLiteral("ResultToInput1"))->trigger();
        QCOMPARE(Shown(), (QStringList{"6*7+1", "6*7"}));
        Now += 2 * Minute;
        QTest::keyClicks(InputBox(), QStringLiteral("-1"));
        // Closing the window records what was typed since the last command, "43-1", without
        // waiting.
        Main->close();
        QCOMPARE(Shown(), (QStringList{"43-1", "6*7+1", "6*7"}));
    }

    // Kept across runs, with the window's check in [View].
    void keptAcrossRuns() {
        Open();
        TypeAndRest(QStringLiteral("2^10"));
        Window();
        // CloseWindow returns the settings written; they hold the window's check and its own
        // section, and the file holds the entry with its result.
        const std::string Settings = CloseWindow();
        QVERIFY(Settings.find("ViewHistory=1") != std::string::npos);
        QVERIFY(Settings.find("[fHistory]") != std::string::npos);
        QVERIFY(ReadFile(HistoryFile()).find("\t2^10\t1024") != std::string::npos);
        IniFile = std::make_unique<TDIniFile>(IniFileName().toStdU16String());
        MainIniFile = IniFile.get();
        // A new main window built from those settings opens the history window again and reads the
        // entry from the file.
        Main = std::make_unique<TfMain>();
        QVERIFY(HistoryWindow() != nullptr);
        QCOMPARE(Shown(), QStringList{"2^10"});
    }

    void useAppendAndCopy() {
        Open();
        TypeAndRest(QStringLiteral("1+1"));
        Now += 2 * Minute;
        InputBox()->clear();
        TypeAndRest(QStringLiteral("5*5"));
        InputBox()->clear();
        QTest::keyClicks(InputBox(), QStringLiteral("7"));
        // Row 1 is the older entry, "1+1".
        SelectShown(1);
        QTest::keyClick(&Table(), Qt::Key_Return);
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("1+1"));
        // One undo step back to what was typed.
        Item(QStringLiteral("ActionUndo"))->trigger();
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("7"));
        SelectShown(0);
        // On a line of its own: the 7 stays a 7.
        QTest::keyClick(&Table(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("7\n5*5"));
        // Ctrl+C copies the expression and the Copy Result button the result, 25.
        QTest::keyClick(&Table(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("5*5"));
        Press(QStringLiteral("Copy Result"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("25"));
        // Emitting doubleClicked directly acts like Use and replaces the input.
        Table().doubleClicked(Table().currentIndex());
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("5*5"));
    }

    void filterDeleteAndClear() {
        Open();
        for (const char* Text : {"12+1", "3*3", "sqrt(144)"}) {
            InputBox()->clear();
            TypeAndRest(QString::fromLatin1(Text));
            // Two minutes between entries, so each of the three is kept.
            Now += 2 * Minute;
        }
        auto* Filter = Window().findChild<QLineEdit*>(QStringLiteral("EditFilter"));
        // "12" matches "12+1" by its expression and "sqrt(144)" by its result, 12, newest first.
        QTest::keyClicks(Filter, QStringLiteral("12"));
        // "sqrt(144)" shows 12 as its result.
        QCOMPARE(ShownInTable(), (QStringList{"sqrt(144)", "12+1"}));
        // Enter in the filter box uses the top row shown.
        QTest::keyClick(Filter, Qt::Key_Return);
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("sqrt(144)"));
        Filter->clear();
        QCOMPARE(ShownInTable().size(), 3);
        // Delete and Clear All ask first, with No for Enter.
        SelectShown(1);
        Answer = TMsgButton::No;
        QTest::keyClick(&Table(), Qt::Key_Delete);
        QCOMPARE(Shown().size(), 3);
        Answer = TMsgButton::Yes;
        QTest::keyClick(&Table(), Qt::Key_Delete);
        QCOMPARE(Shown(), (QStringList{"sqrt(144)", "12+1"}));
        QCOMPARE(Questions.back(), u"Delete the chosen entry?");
        QCOMPARE(QuestionButtons, DestructiveButtons({TMsgButton::Yes, TMsgButton::No}));
        Answer = TMsgButton::No;
        Press(QStringLiteral("Clear All..."));
        // Three questions so far: the Delete answered No, the Delete answered Yes and this Clear
        // All answered No.
        QCOMPARE(Questions.size(), 3u);
        QCOMPARE(QuestionButtons, DestructiveButtons({TMsgButton::Yes, TMsgButton::No}));
        QCOMPARE(Shown().size(), 2);
        Answer = TMsgButton::Yes;
        Press(QStringLiteral("Clear All..."));
        QCOMPARE(Shown(), QStringList{});
    }

    // A screen reader reads each control by its visible label, and the status by its text.
    void namesForScreenReaders() {
        Open();
        TypeAndRest(QStringLiteral("1+1"));
        QStringList Names;
        for (const QWidget* Control : Window().findChildren<QWidget*>()) {
            // Controls that take no focus or are hidden from the window are skipped.
            if (Control->focusPolicy() == Qt::NoFocus || !Control->isVisibleTo(&Window()))
                continue;
            const QString Name =
                QAccessible::queryAccessibleInterface(const_cast<QWidget*>(Control))
                    ->text(QAccessible::Name);
            // The name must not be empty and must not merely repeat the object name.
            QVERIFY2(!Name.isEmpty() && Name != Control->objectName(),
                     qPrintable(Control->objectName()));
            Names.append(Name);
        }
        for (const char* Label : {"Filter", "History", "Use", "Append", "Copy Expression",
                                  "Copy Result", "Delete", "Clear All..."})
            QVERIFY2(Names.contains(QString::fromLatin1(Label)), qPrintable(Names.join(u',')));
        auto* Status = Window().findChild<QLabel*>(QStringLiteral("StatusText"));
        // After one entry, the status label reads "1 entry".
        QCOMPARE(QAccessible::queryAccessibleInterface(Status)->text(QAccessible::Name),
                 QStringLiteral("1 entry"));
    }

    // Switched off, the history is forgotten, its file emptied, and nothing is recorded.
    void theSwitch() {
        TCommonMenu Common;
        // Points the global menu at this local one; cleanup clears the pointer once it is gone.
        CommonMenu = &Common;
        QCOMPARE(Common.Value(goKeepCalculationHistory), 1);
        Open();
        TypeAndRest(QStringLiteral("1+2"));
        Main->close();
        // The window is closed to record, then Save writes the file so the switch has something to
        // empty.
        QVERIFY(History().Save());
        QVERIFY(ReadFile(HistoryFile()).find("1+2") != std::string::npos);
        // Turning the option off and announcing the change empties the history and rewrites its
        // file without the entry.
        Common.Values[goKeepCalculationHistory] = 0;
        Common.OptionChanged(goKeepCalculationHistory);
        QCOMPARE(Shown(), QStringList{});
        QVERIFY(ReadFile(HistoryFile()).find("1+2") == std::string::npos);
        QTest::keyClicks(InputBox(), QStringLiteral("*5"));
        // Copy Result, which otherwise records at once, leaves no entry.
        Item(QStringLiteral("CopyResult1"))->trigger();
        QCOMPARE(Shown(), QStringList{});
        CloseWindow();
    }
};

// Builds the application and runs each slot in turn; the moc include below is required because the
// Q_OBJECT class lives in this file.
QTEST_MAIN(HistoryTest)
#include "HistoryTest.moc"
