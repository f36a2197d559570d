// SPDX-License-Identifier: GPL-3.0-or-later
// The favorites: the option-row model and its keys in the settings file, the clipboard form
// of rows, the table window's menu states, status bar, deletion and clipboard commands, and
// the main window's commands that store a favorite and put one back into the input.
#include "CalculatorStandIn.h"
#include "MainWindowSupport.h"
#include "uFavorites.h"
#include "uLog.h"
#include "uMsg.h"
#include "uTableText.h"
#include "ufTableForm.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <array>
#include <filesystem>

namespace {

// A check and a bounded number beside a text, for the kinds the favorites do not use.
const std::array<TOption, 3> MixedOptions = {
    TOption{QStringLiteral("Label"), TOptionType::vsString, 0, 0, 0, QStringLiteral("L")},
    TOption{QStringLiteral("Enabled"), TOptionType::vsCheck, 1, 0, 1, {}},
    TOption{QStringLiteral("Size"), TOptionType::vsInteger, 5, 1, 100, {}},
};

// Reads every column of one row in the model's own column order, so two rows can be compared as
// lists of texts and not only by their first cell.
QStringList Cells(const TDataModel& Model, int32_t Row) {
    QStringList Texts;
    for (int32_t Column = 0; Column < Model.ColumnCount(); ++Column)
        Texts.append(Model.GetCell(Row, Column));
    return Texts;
}

// Joins each row's cells with '|' so that an empty cell shows as two bars side by side; a favorite
// with only a name comes out as "a||", which the row tables below use as their expected form.
QStringList AllRows(const TDataModel& Model) {
    QStringList Rows;
    for (int32_t Row = 0; Row < Model.RowCount(); ++Row)
        Rows.append(Cells(Model, Row).join(u'|'));
    return Rows;
}

// Row R gets the name "nR", the text "R+1" and a created stamp that ends in R seconds, all split
// by tabs; row 2, for example, is "n2", "2+1" and "2024-01-31 08:05:02". A count of zero adds
// nothing.
void AddFavorites(TParamDataModel& Model, int Count) {
    for (int Row = 0; Row < Count; ++Row)
        Model.AddRow(QStringLiteral("n%1\t%1+1\t2024-01-31 08:05:0%1").arg(Row));
}

// Answers the next modal dialog once it is open.
template <class Answer>
void WhenModal(Answer Act) {
    // A zero-time single shot runs only once an event loop turns, and the first loop to turn is
    // the modal dialog's own, so the answer sees the open dialog. For that reason WhenModal must
    // be called before the command that opens the dialog. A failing QVERIFY here leaves only the
    // lambda, not the test slot.
    QTimer::singleShot(0, [Act] {
        QWidget* Dialog = QApplication::activeModalWidget();
        QVERIFY(Dialog != nullptr);
        Act(*Dialog);
    });
}

} // namespace

// Test fixture for the favorites. It builds on TMainWindowTestBase for the main window and its
// helpers (OpenWindow, CloseWindow, Item, InputBox, ResultBox), and it keeps its own favorites
// model and table window for the tests that need no main window.
class FavoritesTest : public TMainWindowTestBase {
    Q_OBJECT

    TCalculatorStandIn Calculator;
    // The rows of the windows made here; the main window has its own.
    TParamDataModel FavoritesModel{FavoriteOptions};
    // Owns the standalone table window; cleanup destroys it before the next test, and OpenForm
    // replaces any earlier one.
    std::unique_ptr<TfTableForm> Form;
    // Each text handed to the message hook, in the order asked, so a test can count the questions
    // and read them.
    std::vector<std::u16string> Questions;
    // The buttons offered by the most recent question; Answer is what the hook returns to every
    // question and is reset to Yes before each test.
    TMsgButtons QuestionButtons = 0;
    TMsgButton Answer = TMsgButton::Yes;
    // The row actions that ran, as "Use 2".
    QStringList Ran;

    // Builds a fresh table window over FavoritesModel with two row actions. The first action
    // added, "Use", becomes the menu's default and the one run by Enter and a double click. Each
    // callback records the row index it is given, which keyboardAndMouse shows to be the data
    // model's row even when the grid is sorted.
    TfTableForm& OpenForm(bool ReadOnly = false) {
        Form = std::make_unique<TfTableForm>(FavoritesModel, QStringLiteral("Favorites"), ReadOnly,
                                             Calculator, nullptr);
        Form->AddAction(QStringLiteral("Use"),
                        [this](int32_t Row) { Ran.append(QStringLiteral("Use %1").arg(Row)); });
        Form->AddAction(QStringLiteral("Append"),
                        [this](int32_t Row) { Ran.append(QStringLiteral("Append %1").arg(Row)); });
        Form->show();
        return *Form;
    }
    // Rows are in the grid's numbering, which follows the shown sort order. Clearing first makes
    // the result exactly the listed rows, with nothing kept from an earlier selection.
    void SelectRows(std::initializer_list<int> Rows) {
        Grid()->clearSelection();
        for (const int Row : Rows)
            Grid()->selectionModel()->select(Grid()->model()->index(Row, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
    }
    // The window's parts as a user finds them: by their names.
    static QTableView* GridOf(const QWidget* Window) {
        // Finds the grid by its object name and gives nullptr when the window holds no such child.
        return Window->findChild<QTableView*>(QStringLiteral("DViewTable"));
    }
    QTableView* Grid() const { return GridOf(Form.get()); }
    QMenu* Menu() const { return Form->findChild<QMenu*>(QStringLiteral("PopupMenu")); }
    // Menu commands are looked up by object name, such as "Copy1", not by caption, so renaming a
    // caption does not change these lookups.
    QAction* Act(const char* Name) const { return Command(*Menu(), QString::fromLatin1(Name)); }
    // The count or selection text that the window puts in its status label.
    QString Status() const {
        return Form->findChild<QLabel*>(QStringLiteral("StatusText"))->text();
    }
    // A cell of the main window's favorites as its window holds it.
    QString MainCell(int Row, int Column) {
        // EditRole gives the stored text with its real line breaks; the display role shows a break
        // as an arrow sign instead (see copyThenPaste).
        return GridOf(&MainForm())->model()->index(Row, Column).data(Qt::EditRole).toString();
    }
    // The favorites window of the main window, once made.
    TfTableForm* MainTable() const {
        // Only a direct child of the main window counts, so a table window found deeper in the
        // widget tree is not taken for the favorites window.
        return Main->findChild<TfTableForm*>(QStringLiteral("fTableForm"),
                                             Qt::FindDirectChildrenOnly);
    }
    TfTableForm& MainForm() {
        // The command toggles the window (see viewFavorites), so it is triggered only when the
        // window is missing or hidden; triggering it while shown would hide it.
        if (MainTable() == nullptr || !MainTable()->isVisible())
            Item(QStringLiteral("OrganizeFavorites1"))->trigger();
        return *MainTable();
    }
    // Opens the context menu by the mouse, over the second row or below the rows.
    void OpenMenu(bool OnRow) {
        // On a row, the point is the centre of the second row's first cell; otherwise it is two
        // pixels above the viewport's bottom edge, which lies below the rows as long as they do
        // not fill the grid.
        QTableView& View = *Grid();
        const QPoint At = OnRow ? View.visualRect(View.model()->index(1, 0)).center()
                                : QPoint(5, View.viewport()->height() - 2);
        // The event carries both the viewport position and the matching screen position, as the
        // mouse would deliver them.
        QContextMenuEvent Mouse(QContextMenuEvent::Mouse, At, View.viewport()->mapToGlobal(At));
        QApplication::sendEvent(View.viewport(), &Mouse);
        // The menu is visible right after sendEvent returns, so showing it does not block; it is
        // hidden again so the next open starts from a closed menu.
        QVERIFY(Menu()->isVisible());
        Menu()->hide();
    }

private slots:
    // The message hook takes the place of every message box: it records the text and the buttons
    // and returns Answer at once, so no question waits for a user.
    void initTestCase() {
        InitEngine();
        MessageWindow = [this](TMessageLevel, std::u16string_view Text, TMsgButtons Buttons) {
            Questions.emplace_back(Text);
            QuestionButtons = Buttons;
            return Answer;
        };
    }
    // Runs before every test and every data row: a new temporary folder, an empty shared model, no
    // recorded questions or actions, and an empty clipboard, which disables Add and Paste until a
    // test puts text there.
    void init() {
        Folder = std::make_unique<QTemporaryDir>();
        FavoritesModel.SetRowCount(0);
        Questions.clear();
        Ran.clear();
        Answer = TMsgButton::Yes;
        QGuiApplication::clipboard()->clear();
    }
    // The table window goes first because it refers to FavoritesModel; a main window is closed
    // only by the tests that opened one.
    void cleanup() {
        Form.reset();
        if (Main != nullptr)
            CloseWindow();
    }

    // The line is split at tabs and the cells fill the three columns in order. Missing cells
    // become empty, cells past the third are dropped, and an empty line still gives a row of three
    // empty cells.
    void addRow_data() {
        QTest::addColumn<QString>("Data");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("three cells") << "a\tb\tc"
                                     << "a|b|c";
        QTest::newRow("missing cell") << "a\tb"
                                      << "a|b|";
        QTest::newRow("one cell") << "a"
                                  << "a||";
        QTest::newRow("extra cells dropped") << "a\tb\tc\td\te"
                                             << "a|b|c";
        QTest::newRow("empty cells kept in place") << "\t\tc"
                                                   << "||c";
        QTest::newRow("empty line") << ""
                                    << "||";
    }
    // A new model per data row, so exactly one row exists after AddRow.
    void addRow() {
        QFETCH(QString, Data);
        TParamDataModel Model(FavoriteOptions);
        Model.AddRow(Data);
        QCOMPARE(Model.RowCount(), 1);
        QTEST(Cells(Model, 0).join(u'|'), "Expected");
    }

    // Column 2 is the integer option with default 5 and range 1 to 100: blanks are trimmed, 1000
    // is cut to 100, -3 is raised to 1, and text that is no number gives the default 5. A text
    // cell keeps its CR LF as given.
    void cellKinds_data() {
        QTest::addColumn<int>("Column");
        QTest::addColumn<QString>("Data");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("check on") << 1 << "1"
                                  << "1";
        QTest::newRow("check off") << 1 << "0"
                                   << "0";
        QTest::newRow("number") << 2 << " 42 "
                                << "42";
        QTest::newRow("number above maximum") << 2 << "1000"
                                              << "100";
        QTest::newRow("number below minimum") << 2 << "-3"
                                              << "1";
        QTest::newRow("not a number: the default") << 2 << "abc"
                                                   << "5";
        QTest::newRow("text with a line break") << 0 << "a\r\nb"
                                                << "a\r\nb";
    }
    // A default row takes each option's default: the string's last field "L", the check's 1 and
    // the integer's 5.
    void cellKinds() {
        QFETCH(int, Column);
        QFETCH(QString, Data);
        TParamDataModel Model(MixedOptions);
        QCOMPARE(Model.GetColumnName(Column), MixedOptions[static_cast<size_t>(Column)].Name);
        Model.AddDefaultRow();
        QCOMPARE(Cells(Model, 0), QStringList({"L", "1", "5"}));
        Model.SetCell(0, Column, Data);
        QTEST(Model.GetCell(0, Column), "Expected");
    }

    // The favorites have exactly three columns; a default row reads "NoName", "NoText" and an
    // empty created stamp.
    void favoriteColumns() {
        QCOMPARE(FavoritesModel.ColumnCount(), 3);
        const QStringList Names = {"Name", "Text", "Created"};
        for (int32_t Column = 0; Column < 3; ++Column)
            QCOMPARE(FavoritesModel.GetColumnName(Column), Names[Column]);
        TParamDataModel Model(FavoriteOptions);
        Model.AddDefaultRow();
        QCOMPARE(Cells(Model, 0), QStringList({"NoName", "NoText", ""}));
    }

    // Three rows give Count and nine keys in row and column order; a two-line text is one
    // line in the file and two again when read.
    void serializeRoundTrip() {
        // Serialize writes when its last argument is true and reads when it is false. In the file,
        // CR and LF are written as backslash-r and backslash-n and a backslash is doubled, which
        // keeps each value on one line; a row given fewer cells still writes an empty Created key.
        TDIniFile Ini(Folder->filePath("a.ini").toStdU16String());
        TParamDataModel Model(FavoriteOptions);
        Model.AddRow(QStringLiteral("one\t1+1\t2024-01-31 08:05:09"));
        Model.AddRow(QStringList{"two", "1+\r\n2", ""});
        Model.AddRow(QStringLiteral("three\t\\x"));
        Model.Serialize(Ini, u"Favorites", true);
        QCOMPARE(QString::fromStdU16String(Ini.ToText()),
                 QStringLiteral("\r\n[Favorites]\r\nCount=3\r\nName0=one\r\nText0=1+1\r\n"
                                "Created0=2024-01-31 08:05:09\r\nName1=two\r\n"
                                "Text1=1+\\r\\n2\r\nCreated1=\r\nName2=three\r\nText2=\\\\x\r\n"
                                "Created2=\r\n"));
        // Reading back gives the same three rows, the line break in the second text included.
        TParamDataModel Read(FavoriteOptions);
        Read.Serialize(Ini, u"Favorites", false);
        QCOMPARE(AllRows(Read), AllRows(Model));

        // Fewer rows leave the keys of the third where they are; reading stops at Count.
        Model.DeleteRow(2);
        Model.Serialize(Ini, u"Favorites", true);
        // After two rows are written, the third row's keys are still in the file, and only Count
        // tells a reader where to stop.
        QVERIFY(Ini.ValueExists(u"Favorites", u"Name2"));
        // Read held three rows and ends with two, so reading replaces the model's rows instead of
        // adding to them.
        Read.Serialize(Ini, u"Favorites", false);
        QCOMPARE(AllRows(Read), AllRows(Model));
    }

    // A valid count reads that many rows even when their keys are missing, giving empty rows. A
    // count that is negative, no number, or past 32 bits makes the reader take rows in order until
    // the first row with no key at all: "Name0" and "Created1" give two rows, while "Name0" and
    // "Name2" give one, because row 1 is missing.
    void serializeRead_data() {
        QTest::addColumn<QByteArray>("File");
        QTest::addColumn<QStringList>("Rows");
        QTest::newRow("missing cells are empty")
            << QByteArray("[Favorites]\nCount=2\nName0=a\nText0=1\n") << QStringList{"a|1|", "||"};
        QTest::newRow("no section") << QByteArray("[Other]\nCount=2\n") << QStringList{};
        // Keys of rows beyond the count remain from earlier saves.
        QTest::newRow("rows beyond the count")
            << QByteArray("[Favorites]\nCount=1\nName0=a\nName1=gone\n") << QStringList{"a||"};
        // A count that no save writes: the rows present are read, up to the first missing one.
        QTest::newRow("negative count")
            << QByteArray("[Favorites]\nCount=-4\nName0=a\n") << QStringList{"a||"};
        QTest::newRow("count not a number")
            << QByteArray("[Favorites]\nCount=many\nName0=a\nCreated1=t\n")
            << QStringList{"a||", "||t"};
        QTest::newRow("count beyond 32 bits")
            << QByteArray("[Favorites]\nCount=4294967301\nName0=a\n") << QStringList{"a||"};
        QTest::newRow("count of 2^31")
            << QByteArray("[Favorites]\nCount=2147483648\nName0=a\nText1=2\n")
            << QStringList{"a||", "|2|"};
        QTest::newRow("no count") << QByteArray("[Favorites]\nName0=a\nName2=c\n")
                                  << QStringList{"a||"};
    }
    // The model starts with a leftover row to show that a read drops it, including when the file
    // has no such section.
    void serializeRead() {
        QFETCH(QByteArray, File);
        WriteFile(Folder->filePath("a.ini").toStdString(), File.toStdString());
        TDIniFile Ini(Folder->filePath("a.ini").toStdU16String());
        TParamDataModel Model(FavoriteOptions);
        AddFavorites(FavoritesModel, 0);
        Model.AddRow(QStringLiteral("left\tover"));
        Model.Serialize(Ini, u"Favorites", false);
        QTEST(AllRows(Model), "Rows");
    }

    // A damaged count makes up no empty rows, and what is read instead is logged.
    void hugeCount() {
        // A count of a hundred million is handled like the damaged ones: rows are read until the
        // first missing one, here two, and a warning names the count and the rows read.
        WriteFile(Folder->filePath("a.ini").toStdString(),
                  "[Favorites]\nCount=100000000\nName0=a\nText1=b\n");
        const std::u16string LogName = Folder->filePath("a.log").toStdU16String();
        TDIniFile Ini(Folder->filePath("a.ini").toStdU16String());
        TParamDataModel Model(FavoriteOptions);
        {
            // MainLog points at this log only while Serialize runs and is cleared inside the
            // block, before the log is destroyed; leaving the block runs the log's destructor
            // before the file is read below.
            TLog Log(LogName, mlInformation, true);
            MainLog = &Log;
            Model.Serialize(Ini, u"Favorites", false);
            MainLog = nullptr;
        }
        QCOMPARE(AllRows(Model), QStringList({"a||", "|b|"}));
        const std::string Logged = ReadFile(std::filesystem::path(LogName));
        QVERIFY2(Logged.find("W\tSection Favorites gives the count \"100000000\"; 2 rows are "
                             "read") != std::string::npos,
                 Logged.c_str());
    }

    // Lines end at CR LF, at LF or at a lone CR, and a final break adds no empty row. A cell that
    // starts with a quote runs to its closing quote, line breaks and tabs included, and a doubled
    // quote in it is one quote. A quote later in a cell, or one never closed, is plain text, and
    // control or high bytes pass through untouched.
    void clipboardText_data() {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QStringList>("Rows");
        QTest::newRow("CR LF") << "a\tb\r\nc\td\r\n" << QStringList{"a|b", "c|d"};
        QTest::newRow("LF and lone CR") << "a\nb\rc" << QStringList{"a", "b", "c"};
        QTest::newRow("last line of one character") << "ab\r\nc" << QStringList{"ab", "c"};
        QTest::newRow("empty line inside") << "a\r\n\r\nb\r\n" << QStringList{"a", "", "b"};
        QTest::newRow("quoted line break and tab") << "\"1+\r\n2\"\t\"x\ty\"\r\n"
                                                   << QStringList{"1+\r\n2|x\ty"};
        QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"\tz" << QStringList{"say \"hi\"|z"};
        QTest::newRow("quote inside a cell is plain") << "a\"b\tc" << QStringList{"a\"b|c"};
        QTest::newRow("unclosed quote is plain") << "\"a\tb\nc" << QStringList{"\"a|b", "c"};
        QTest::newRow("binary") << QString::fromLatin1("\x01\x02\t\x7f\xff", 5)
                                << QStringList{QString::fromLatin1("\x01\x02|\x7f\xff", 5)};
        QTest::newRow("nothing") << "" << QStringList{};
    }
    // Each row is both checked and written back with RowsToText; parsing that output again must
    // give the same rows, so the writer quotes whatever the reader would otherwise split.
    void clipboardText() {
        QFETCH(QString, Text);
        QFETCH(QStringList, Rows);
        const TParsedRows Parsed = TextToRows(Text, 1000);
        QStringList Joined;
        TTextRows Back;
        for (const QStringList& Row : Parsed.Rows) {
            Joined.append(Row.join(u'|'));
            Back.push_back(Row);
        }
        QCOMPARE(Joined, Rows);
        QVERIFY(!Parsed.Cut);
        // Whatever was read is written so that it reads back the same.
        const TParsedRows Again = TextToRows(RowsToText(Back), 1000);
        QCOMPARE(Again.Rows, Parsed.Rows);
    }

    // With a limit of two rows, four lines give two rows and set Cut, while two lines with a final
    // break give exactly two rows and no Cut. A ten-megabyte cell is shortened to MaxCellLength
    // and sets CellCut.
    void clipboardLimits() {
        const TParsedRows Rows = TextToRows(u"a\nb\nc\nd", 2);
        QCOMPARE(Rows.Rows.size(), size_t{2});
        QVERIFY(Rows.Cut);
        QVERIFY(!TextToRows(u"a\nb\n", 2).Cut);
        const QString Long(10 * 1024 * 1024, u'x');
        const TParsedRows One = TextToRows(Long, 10);
        QCOMPARE(One.Rows.size(), size_t{1});
        QCOMPARE(One.Rows[0][0].size(), MaxCellLength);
        QVERIFY(One.CellCut);
    }

    // Active: a current row and the pointer on a row. Paste and Add need text on the
    // clipboard; nothing changes rows in a read-only window.
    void menuStates_data() {
        // Enabled holds one digit per command, in caption order. Example, "no text": Use 1, Append
        // 1, Add 0, Edit 1, Cut 1, Copy 1, Paste 0, Delete 1, Import 0, Export 0. With the pointer
        // off the rows, or without a current row, only Add and Paste can be on; read-only leaves
        // Use, Append and Copy.
        QTest::addColumn<bool>("Current");
        QTest::addColumn<bool>("OnRow");
        QTest::addColumn<bool>("ClipboardText");
        QTest::addColumn<bool>("ReadOnly");
        // Use, Append, Add, Edit, Cut, Copy, Paste, Delete, Import, Export.
        QTest::addColumn<QString>("Enabled");
        QTest::newRow("selected, on a row, text") << true << true << true << false << "1111111100";
        QTest::newRow("no text: no Add either") << true << true << false << false << "1101110100";
        QTest::newRow("pointer off the rows") << true << false << true << false << "0010001000";
        QTest::newRow("no current row") << false << true << true << false << "0010001000";
        QTest::newRow("read-only") << true << true << true << true << "1100010000";
    }
    // Setting a current row and then clearing the selection shows that the menu goes by the
    // current row, not by a selection.
    void menuStates() {
        QFETCH(bool, Current);
        QFETCH(bool, OnRow);
        QFETCH(bool, ClipboardText);
        QFETCH(bool, ReadOnly);
        AddFavorites(FavoritesModel, 3);
        OpenForm(ReadOnly);
        if (Current) {
            Grid()->setCurrentIndex(Grid()->model()->index(1, 0));
            // The keyboard moves the current row with Ctrl held without choosing it.
            Grid()->clearSelection();
        }
        if (ClipboardText)
            QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        OpenMenu(OnRow);
        QString Enabled;
        QStringList Captions;
        // Separators are skipped so that the digit string and the captions line up with the
        // commands alone.
        for (const QAction* Item : Menu()->actions()) {
            if (Item->isSeparator())
                continue;
            Enabled += Item->isEnabled() ? u'1' : u'0';
            Captions.append(Item->text());
        }
        QCOMPARE(Captions,
                 QStringList({"&Use", "Appe&nd", "&Add...", "&Edit...", "Cu&t", "&Copy", "&Paste",
                              "&Delete", "&Import From CSV...", "E&xport To CSV..."}));
        QTEST(Enabled, "Enabled");
        QCOMPARE(Menu()->defaultAction()->text(), QStringLiteral("&Use"));
    }

    // The menu key (wherever the pointer is) and Shift+F10 open the menu at the current row,
    // with its commands; the mouse below the rows disables the row commands. Enter and a double
    // click run the first action on the current row, in the data model's numbering also when the
    // grid is sorted.
    void keyboardAndMouse() {
        // Sorted by name descending, view row 0 shows n2, so Enter there must report data row 2.
        // The keyboard event is sent at the same bottom point as the mouse event later, yet it
        // keeps Edit and Delete enabled, because a keyboard menu goes by the current row and not
        // by the pointer.
        AddFavorites(FavoritesModel, 3);
        OpenForm();
        QTableView& Grid = *this->Grid();
        Grid.sortByColumn(foName, Qt::DescendingOrder);
        Grid.setCurrentIndex(Grid.model()->index(0, 0));
        Grid.clearSelection();
        const QPoint Off(5, Grid.viewport()->height() - 2);
        QContextMenuEvent Key(QContextMenuEvent::Keyboard, Off, Grid.viewport()->mapToGlobal(Off));
        QApplication::sendEvent(Grid.viewport(), &Key);
        QVERIFY(Menu()->isVisible());
        QVERIFY(Act("Edit1")->isEnabled());
        QVERIFY(Act("Delete1")->isEnabled());
        Menu()->hide();
        QTest::keyClick(&Grid, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(Menu()->isVisible());
        Menu()->hide();
        const QPoint Below(5, Grid.viewport()->height() - 2);
        QContextMenuEvent Mouse(QContextMenuEvent::Mouse, Below,
                                Grid.viewport()->mapToGlobal(Below));
        QApplication::sendEvent(Grid.viewport(), &Mouse);
        QVERIFY(Menu()->isVisible());
        QVERIFY(!Act("Edit1")->isEnabled());
        // Add and Paste both depend on clipboard text, which init cleared, so they agree.
        QVERIFY(Act("Add1")->isEnabled() == Act("Paste1")->isEnabled());
        Menu()->hide();

        QTest::keyClick(&Grid, Qt::Key_Return);
        // The click makes view row 1, n1, current, and the double click then runs Use on data row
        // 1.
        const QPoint Cell = Grid.visualRect(Grid.model()->index(1, 1)).center();
        QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, Cell);
        QTest::mouseDClick(Grid.viewport(), Qt::LeftButton, {}, Cell);
        QCOMPARE(Ran, QStringList({"Use 2", "Use 1"}));
        // Without a current row, Enter runs no action, so Ran keeps its two entries.
        Grid.setCurrentIndex({});
        QTest::keyClick(&Grid, Qt::Key_Return);
        QCOMPARE(Ran.size(), 2);
    }

    // One row reads "1 item" and any other count, zero included, takes the plural; once rows are
    // selected the selection count replaces the total.
    void statusBar_data() {
        QTest::addColumn<int>("Rows");
        QTest::addColumn<QList<int>>("Selected");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("none selected") << 12 << QList<int>{} << "12 items";
        QTest::newRow("one row") << 1 << QList<int>{} << "1 item";
        QTest::newRow("empty") << 0 << QList<int>{} << "0 items";
        QTest::newRow("one selected") << 12 << QList<int>{4} << "1 item selected";
        QTest::newRow("two selected") << 12 << QList<int>{0, 11} << "2 items selected";
    }
    // Selecting through the selection model, with no key or click, is enough for the status label
    // to follow.
    void statusBar() {
        QFETCH(int, Rows);
        QFETCH(QList<int>, Selected);
        AddFavorites(FavoritesModel, Rows);
        OpenForm();
        for (const int Row : Selected)
            Grid()->selectionModel()->select(Grid()->model()->index(Row, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
        QTEST(Status(), "Expected");
    }

    // Names lists the rows left, in data-model order. Deleting rows 4, 0 and 2 of n0 to n4 leaves
    // n1 and n3; answering No keeps every row and the selection, so the status still counts the
    // two selected rows.
    void deleteRows_data() {
        QTest::addColumn<QList<int>>("Selected");
        QTest::addColumn<bool>("Yes");
        QTest::addColumn<QString>("Question");
        QTest::addColumn<QStringList>("Names");
        QTest::addColumn<QString>("Status");
        QTest::newRow("one of five") << QList<int>{1} << true << "Delete 1 item?"
                                     << QStringList{"n0", "n2", "n3", "n4"} << "4 items";
        QTest::newRow("three of five") << QList<int>{4, 0, 2} << true << "Delete 3 items?"
                                       << QStringList{"n1", "n3"} << "2 items";
        QTest::newRow("answered No")
            << QList<int>{0, 1} << false << "Delete 2 items?"
            << QStringList{"n0", "n1", "n2", "n3", "n4"} << "2 items selected";
    }
    void deleteRows() {
        QFETCH(QList<int>, Selected);
        QFETCH(bool, Yes);
        AddFavorites(FavoritesModel, 5);
        OpenForm();
        Grid()->setFocus();
        for (const int Row : Selected)
            Grid()->selectionModel()->select(Grid()->model()->index(Row, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
        Answer = Yes ? TMsgButton::Yes : TMsgButton::No;
        QTest::keyClick(Grid(), Qt::Key_Delete);
        QCOMPARE(Questions.size(), size_t{1});
        QTEST(QString::fromStdU16String(Questions[0]), "Question");
        // Enter answers No.
        QCOMPARE(QuestionButtons, DestructiveButtons({TMsgButton::Yes, TMsgButton::No}));
        QStringList Names;
        for (int32_t Row = 0; Row < FavoritesModel.RowCount(); ++Row)
            Names.append(FavoritesModel.GetCell(Row, foName));
        QTEST(Names, "Names");
        QTEST(Status(), "Status");
    }

    // Copy takes the rows in the order shown and the columns in the order shown; pasting
    // them back appends equal rows, a two-line text included.
    void copyThenPaste() {
        // Row 2's text holds CR LF. Sorted descending, the grid shows n2, n1, n0, so view rows 0
        // and 2 are n2 and n0, copied in that order, with the two-line cell quoted.
        AddFavorites(FavoritesModel, 3);
        FavoritesModel.SetCell(2, foText, QStringLiteral("1+\r\n2"));
        OpenForm();
        Grid()->sortByColumn(foName, Qt::DescendingOrder);
        SelectRows({0, 2});
        QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("n2\t\"1+\r\n2\"\t2024-01-31 08:05:02\r\n"
                                "n0\t0+1\t2024-01-31 08:05:00\r\n"));
        // Column -1 drops the sort so the grid is back in data order; the pasted rows then arrive
        // as rows 3 and 4 in clipboard order, copies of data rows 2 and 0.
        Grid()->sortByColumn(-1, Qt::AscendingOrder);
        Grid()->clearSelection();
        QTest::keyClick(Grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(FavoritesModel.RowCount(), 5);
        QCOMPARE(Cells(FavoritesModel, 3), Cells(FavoritesModel, 2));
        QCOMPARE(Cells(FavoritesModel, 4), Cells(FavoritesModel, 0));
        QCOMPARE(Status(), QStringLiteral("5 items"));
        // The display role shows the stored CR LF as one downward-left arrow sign, U+21B5, so a
        // row stays one line high.
        QCOMPARE(Grid()->model()->index(3, foText).data().toString(), QStringLiteral("1+\u21b52"));

        // Moved columns are copied as shown.
        Grid()->horizontalHeader()->moveSection(foCreated, 0);
        SelectRows({1});
        Act("Copy1")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("2024-01-31 08:05:01\tn1\t1+1\r\n"));
    }

    // The grid shares the history's way of taking rows that come in at the top; the favorites'
    // rows come in at the bottom, or, sorted, anywhere: what the open grid shows afterwards is
    // what a full paint shows, and the current row stays where it was.
    void newRowsInTheOpenGrid_data() {
        QTest::addColumn<bool>("Sorted");
        QTest::addColumn<QStringList>("Names");
        // Each row: whether the grid is sorted by name, descending, and the names of its first
        // two rows and its last two.
        QTest::newRow("appended at the bottom") << false << QStringList{"n0", "n1", "zz", "aa"};
        // "zz" comes in at the top and "aa" at the bottom.
        QTest::newRow("sorted in") << true << QStringList{"zz", "n9", "n0", "aa"};
    }
    // Names are n0 to n39, and a descending sort compares them as text, so n9 comes first and n0
    // last. "zz" then goes above all of them and "aa" below, at rows 0 and 41. Unsorted, both new
    // rows go to rows 40 and 41 in clipboard order.
    void newRowsInTheOpenGrid() {
        QFETCH(bool, Sorted);
        AddFavorites(FavoritesModel, 40);
        OpenForm();
        // The window must be exposed on screen before grabWindow can read its real pixels.
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        QTableView& View = *Grid();
        if (Sorted)
            View.sortByColumn(foName, Qt::DescendingOrder);
        View.setCurrentIndex(View.model()->index(2, 0));
        View.clearSelection();
        const QString Current = View.currentIndex().data().toString();
        // Captures only the grid's viewport out of the window, placed by the viewport's position
        // within the form.
        const auto Shown = [&] {
            const QRect Area(View.viewport()->mapTo(Form.get(), QPoint()), View.viewport()->size());
            return Form->screen()
                ->grabWindow(Form->winId(), Area.x(), Area.y(), Area.width(), Area.height())
                .toImage();
        };
        QGuiApplication::clipboard()->setText(QStringLiteral("zz\t1\r\naa\t2"));
        QTest::keyClick(&View, Qt::Key_V, Qt::ControlModifier);
        // Handles the queued updates from the paste so the first capture shows what the grid drew
        // by itself.
        QApplication::processEvents();
        QApplication::sendPostedEvents();
        const QImage Moved = Shown();
        // A forced full repaint; an equal second capture means the update after the insert left
        // nothing stale on screen.
        View.viewport()->repaint();
        QVERIFY(!Moved.isNull() && Moved == Shown());
        // The current row keeps the same item, although in the sorted case its row number grew by
        // one when "zz" went in above it.
        QCOMPARE(View.currentIndex().data().toString(), Current);
        QStringList Names;
        for (const int Row : {0, 1, 40, 41})
            Names.append(View.model()->index(Row, foName).data().toString());
        QTEST(Names, "Names");
        QCOMPARE(Status(), QStringLiteral("42 items"));
    }

    // The second line's fourth cell is dropped and the lone "c" gets two empty cells.
    void pasteLines() {
        OpenForm();
        QGuiApplication::clipboard()->setText(QStringLiteral("a\t1\r\nb\t2\tx\textra\r\nc"));
        Act("Paste1")->trigger();
        QCOMPARE(AllRows(FavoritesModel), QStringList({"a|1|", "b|2|x", "c||"}));
        QCOMPARE(Status(), QStringLiteral("3 items"));

        // The table takes no more rows than it would read back from the settings file.
        FavoritesModel.SetRowCount(MaxDataModelRows - 1);
        Form->Refresh();
        // Of the three clipboard lines only the first fits, giving exactly MaxDataModelRows rows
        // in the model and in the grid.
        Act("Paste1")->trigger();
        QCOMPARE(FavoritesModel.RowCount(), MaxDataModelRows);
        QCOMPARE(Cells(FavoritesModel, MaxDataModelRows - 1), QStringList({"a", "1", ""}));
        QCOMPARE(Grid()->model()->rowCount(), MaxDataModelRows);
    }

    // Cut is Copy and then Delete with its question.
    void cut() {
        // Answer is Yes from init, so the question that Cut asks lets the delete go ahead once the
        // copy is done.
        AddFavorites(FavoritesModel, 2);
        OpenForm();
        SelectRows({0});
        QTest::keyClick(Grid(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("n0\t0+1\t2024-01-31 08:05:00\r\n"));
        QCOMPARE(Questions.size(), size_t{1});
        QCOMPARE(AllRows(FavoritesModel), QStringList({"n1|1+1|2024-01-31 08:05:01"}));
    }

    // Accepting Add unchanged stores the default row with an empty created stamp; rejecting it
    // adds nothing.
    void addAndEdit() {
        OpenForm();
        WhenModal([](QWidget& Dialog) {
            QCOMPARE(Dialog.windowTitle(), QStringLiteral("Add"));
            static_cast<QDialog&>(Dialog).accept();
        });
        Act("Add1")->trigger();
        QCOMPARE(AllRows(FavoritesModel), QStringList({"NoName|NoText|"}));
        QCOMPARE(Grid()->model()->rowCount(), 1);
        WhenModal([](QWidget& Dialog) { static_cast<QDialog&>(Dialog).reject(); });
        Act("Add1")->trigger();
        QCOMPARE(FavoritesModel.RowCount(), 1);

        SelectRows({0});
        WhenModal([](QWidget& Dialog) {
            QCOMPARE(Dialog.windowTitle(), QStringLiteral("Edit"));
            // A screen reader reads the multi-line field by its label and its text.
            QAccessibleInterface* Text =
                QAccessible::queryAccessibleInterface(Dialog.findChild<QPlainTextEdit*>());
            QCOMPARE(Text->text(QAccessible::Name), QStringLiteral("Text"));
            QCOMPARE(Text->textInterface()->text(0, Text->textInterface()->characterCount()),
                     QStringLiteral("NoText"));
            // The first line edit the dialog holds is the name field, as the stored name shows.
            Dialog.findChild<QLineEdit*>()->setText(QStringLiteral("Renamed"));
            static_cast<QDialog&>(Dialog).accept();
        });
        Act("Edit1")->trigger();
        QCOMPARE(FavoritesModel.GetCell(0, foName), QStringLiteral("Renamed"));
        QCOMPARE(Grid()->model()->index(0, foName).data().toString(), QStringLiteral("Renamed"));
    }

    // "Use" replaces the input and "Append" extends it; both are evaluated and undoable.
    void rowActions_data() {
        // Append puts the text on a new line after "2", unless the text begins with a blank, which
        // joins the same line: "2 *3" gives 6. Use of an empty text empties the input, while
        // Append of an empty text leaves "2" as it was.
        QTest::addColumn<QString>("Action");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Input");
        QTest::addColumn<QString>("Result");
        QTest::newRow("Use") << "Use"
                             << "6*7"
                             << "6*7"
                             << "42";
        // Appended on a line of its own: the number in the input stays what it was.
        QTest::newRow("Append") << "Append"
                                << "*3"
                                << "2\n*3"
                                << "6";
        QTest::newRow("Append by Shift+Enter") << "Shift+Enter"
                                               << "*3"
                                               << "2\n*3"
                                               << "6";
        QTest::newRow("Append of a number") << "Append"
                                            << "9*9"
                                            << "2\n9*9"
                                            << "2";
        QTest::newRow("Append of a text that begins with a blank") << "Append"
                                                                   << " *3"
                                                                   << "2 *3"
                                                                   << "6";
        QTest::newRow("Use of an empty text") << "Use"
                                              << ""
                                              << ""
                                              << "";
        QTest::newRow("Append of an empty text") << "Append"
                                                 << ""
                                                 << "2"
                                                 << "2";
    }
    // The main window starts from settings holding the one favorite, and the input is set to "2"
    // before the action runs.
    void rowActions() {
        QFETCH(QString, Action);
        QFETCH(QString, Text);
        OpenWindow("[Favorites]\nCount=1\nName0=f\nText0=" + Text.toStdString() + "\n");
        InputBox()->setPlainText(QStringLiteral("2"));
        TfTableForm& Window = MainForm();
        GridOf(&Window)->setCurrentIndex(GridOf(&Window)->model()->index(0, 0));
        if (Action == QStringLiteral("Use")) {
            QTest::keyClick(GridOf(&Window), Qt::Key_Return);
        } else if (Action == QStringLiteral("Shift+Enter")) {
            // KeypadModifier makes this the number pad's Enter, held with Shift.
            QTest::keyClick(GridOf(&Window), Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
        } else {
            // The menu command is found by its caption with the '&' marks removed, matching the
            // action names in the data.
            for (QAction* Item : Window.findChild<QMenu*>(QStringLiteral("PopupMenu"))->actions())
                if (QString(Item->text()).remove(u'&') == Action)
                    Item->trigger();
        }
        QTEST(InputBox()->toPlainText(), "Input");
        QTEST(ResultBox()->toPlainText().trimmed(), "Result");
        // After either action the cursor stands at the end of the input.
        QCOMPARE(InputBox()->textCursor().position(), InputBox()->toPlainText().size());
        // A single Undo restores "2", so the whole replacement or addition is one undo step;
        // nothing is undone when the input did not change.
        if (InputBox()->toPlainText() != QStringLiteral("2")) {
            Item(QStringLiteral("Undo1"))->trigger();
            QCOMPARE(InputBox()->toPlainText(), QStringLiteral("2"));
        }
    }

    // The check of "View Favorites" follows the window, also when the window hides itself.
    void viewFavorites() {
        // The favorites window is made only at the first trigger, not at start.
        OpenWindow();
        QVERIFY(MainTable() == nullptr);
        Item(QStringLiteral("OrganizeFavorites1"))->trigger();
        TfTableForm* Window = MainTable();
        QVERIFY(Window != nullptr && Window->isVisible());
        QCOMPARE(Window->windowTitle(), QStringLiteral("Favorites"));
        QVERIFY(Item(QStringLiteral("OrganizeFavorites1"))->isChecked());
        // Escape hides the window without destroying it; the next trigger shows the same object
        // and the check follows both changes.
        QTest::keyClick(GridOf(Window), Qt::Key_Escape);
        QVERIFY(!Window->isVisible());
        QVERIFY(!Item(QStringLiteral("OrganizeFavorites1"))->isChecked());
        Item(QStringLiteral("OrganizeFavorites1"))->trigger();
        QCOMPARE(MainTable(), Window);
        QVERIFY(Window->isVisible());
    }

    // A stored favorite, the open window and its layout come back with the next start.
    void addToFavoritesIsStored() {
        // The first name dialog is rejected and stores nothing, the second stores "sum", and the
        // third, accepted empty, stores "New", leaving three rows with the old one first.
        OpenWindow("[Favorites]\nCount=1\nName0=old\nText0=1\nCreated0=x\n");
        InputBox()->setPlainText(QStringLiteral("1+\n2"));
        WhenModal([](QWidget& Dialog) {
            QCOMPARE(Dialog.windowTitle(), QStringLiteral("Add Favorite Name"));
            static_cast<QInputDialog&>(Dialog).reject();
        });
        Item(QStringLiteral("AddToFavorites1"))->trigger();
        WhenModal([](QWidget& Dialog) {
            // The name dialog opens with an empty text, not with the input's text.
            QCOMPARE(static_cast<QInputDialog&>(Dialog).textValue(), QString());
            static_cast<QInputDialog&>(Dialog).setTextValue(QStringLiteral("sum"));
            static_cast<QInputDialog&>(Dialog).accept();
        });
        Item(QStringLiteral("AddToFavorites1"))->trigger();
        // An empty name is the default one.
        WhenModal([](QWidget& Dialog) { static_cast<QInputDialog&>(Dialog).accept(); });
        Item(QStringLiteral("AddToFavorites1"))->trigger();
        // Made before the window was ever opened, the rows show when it opens.
        QCOMPARE(GridOf(&MainForm())->model()->rowCount(), 3);
        QCOMPARE(MainCell(1, foName), QStringLiteral("sum"));
        QCOMPARE(MainCell(1, foText), QStringLiteral("1+\n2"));
        QCOMPARE(MainCell(2, foName), QStringLiteral("New"));
        // The stamp is a date and a time to the second, in year-month-day order.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(MainCell(1, foCreated))
                    .hasMatch());
        GridOf(&MainForm())->horizontalHeader()->resizeSection(foText, 77);

        // CloseWindow returns the saved settings text. In it, the input's LF becomes the escape
        // backslash-n, the window's open state is stored under OrganizeFavorites, and the grid's
        // column widths go to a section of their own, named by the window and grid object names.
        const std::string Stored = CloseWindow();
        QVERIFY2(Stored.find("Count=3\r\nName0=old\r\nText0=1\r\nCreated0=x\r\nName1=sum\r\n"
                             "Text1=1+\\n2\r\n") != std::string::npos,
                 Stored.c_str());
        QVERIFY2(Stored.find("OrganizeFavorites=1") != std::string::npos, Stored.c_str());
        QVERIFY2(Stored.find("[fTableForm]\r\n") != std::string::npos &&
                     Stored.find("[fTableForm.DViewTable]\r\nWidth0=") != std::string::npos,
                 Stored.c_str());
        // Opening from that text shows the window again at once, with its three rows and the width
        // of 77 set above.
        OpenWindow(Stored);
        QVERIFY(MainTable() != nullptr && MainTable()->isVisible());
        QCOMPARE(GridOf(MainTable())->model()->rowCount(), 3);
        QCOMPARE(GridOf(MainTable())->horizontalHeader()->sectionSize(foText), 77);
        QCOMPARE(MainCell(1, foText), QStringLiteral("1+\n2"));
    }

    // The settings file's minute save writes what the window holds, so that a program killed
    // afterwards loses nothing: the favorites, the input and the format.
    void theTimerSaveWritesTheWindow() {
        // The settings start empty. The favorite, the hexadecimal base and the input are changed,
        // and nothing closes the window, so only the timed save can write them to the file.
        OpenWindow({});
        WhenModal([](QWidget& Dialog) {
            static_cast<QInputDialog&>(Dialog).setTextValue(QStringLiteral("kept"));
            static_cast<QInputDialog&>(Dialog).accept();
        });
        InputBox()->setPlainText(QStringLiteral("6*7"));
        Item(QStringLiteral("AddToFavorites1"))->trigger();
        Main->findChild<QAction*>(QStringLiteral("Hex2"))->trigger();
        IniFile->SetSaveInterval(20);
        // QTRY_VERIFY reads the file again and again until each text appears or its wait runs out.
        for (const char* Expected : {"Name0=kept\r\nText0=6*7\r\n", "CurrentBase=16", "Input=6*7"})
            QTRY_VERIFY(ReadFile(IniFileName().toStdString()).find(Expected) != std::string::npos);
    }
};

// Builds the application object these widget tests need and runs each private slot, with init and
// cleanup around every test.
QTEST_MAIN(FavoritesTest)
#include "FavoritesTest.moc"
