// SPDX-License-Identifier: GPL-3.0-or-later
// The function list window in both of its roles, driven through the main window as a user
// drives it: the rows it shows, the completion of the word before the caret, the templates
// it inserts, the "View Functions" switch, reference links, its filter box, the user's stored
// definitions among the rows, and its stored layout.
#include "MainWindowSupport.h"
#include "uCompletion.h"
#include "uDIniFile.h"
#include "uDriver.h"
#include "uFunctions.h"
#include "uMain.h"
#include "uNamespace.h"
#include "uShellOpen.h"
#include "ufTableForm.h"

#include <QAction>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>
#include <QtTest>
#include <fstream>
#include <memory>
#include <sstream>

// Stands in for the web browser: records every address handed to it, on the opener's thread.
class TUrlRecorder {
public:
    // Returns the recorded addresses by value, taken under the lock, so a test compares a snapshot
    // while the opener's thread may still be appending to the list.
    QStringList Opened() {
        const QMutexLocker Locker(&FLock);
        return FOpened;
    }
    // Called from init, so each test starts with no addresses recorded by an earlier one.
    void Clear() {
        const QMutexLocker Locker(&FLock);
        FOpened.clear();
    }
    // Records the address under the lock and always reports success, so the opener goes on as if a
    // browser had opened it.
    bool Open(const QString& Name) {
        const QMutexLocker Locker(&FLock);
        FOpened.append(Name);
        return true;
    }

private:
    // Guards FOpened, which the test thread reads and the opener's thread appends to.
    QMutex FLock;
    QStringList FOpened;
};

// Each test slot gets a fresh main window from init and closes it in cleanup. The helpers reach
// windows, grids and filter boxes by object name from the base's Main and InputBox, the way a user
// would find them.
class FunctionsTest : public TMainWindowTestBase {
    Q_OBJECT

    TUrlRecorder Browser;

    // The "View Functions" window; made by its command the first time, as a user's first
    // Ctrl+F makes it, and left shown or hidden as it was.
    TfFunctions* ViewWindow() const {
        // Looks for an existing list window first, so repeated calls within one test return the
        // same window and never toggle it.
        auto* Found = Main->findChild<TfFunctions*>(QStringLiteral("fFunctions"));
        if (Found == nullptr) {
            // The first trigger makes and shows the window. The second trigger, once the window is
            // found, hides it again, so a test that never asked for it starts with it hidden.
            Item(QStringLiteral("ViewFunctions1"))->trigger();
            Found = Main->findChild<TfFunctions*>(QStringLiteral("fFunctions"));
            // qFatal stops the whole run, because no test in this class can go on without the
            // window.
            if (Found == nullptr)
                qFatal("View Functions showed no window");
            Item(QStringLiteral("ViewFunctions1"))->trigger();
        }
        return Found;
    }
    // Null until the first completion command has made the completion window. Later commands reuse
    // that window under the same name.
    TfFunctions* CompletionWindow() const { return Main->findChild<TfFunctions*>("fFunctions_1"); }
    // Replaces the whole input text, then places the caret. Setting the text first and the cursor
    // after it makes the caret position refer to the new text.
    void SetInput(const QString& Text, int Caret) {
        InputBox()->setPlainText(Text);
        QTextCursor Cursor = InputBox()->textCursor();
        Cursor.setPosition(Caret);
        InputBox()->setTextCursor(Cursor);
    }
    // The input's caret as a character offset, read back after an insertion to check where the
    // caret landed.
    int Caret() const { return InputBox()->textCursor().position(); }
    // The window's grid and its model, found by name as a user finds them.
    static QTableView* GridOf(const TfFunctions& Window) {
        // Null if the window holds no grid by that name. The helpers below dereference the result
        // without checking.
        return Window.findChild<QTableView*>(QStringLiteral("DViewFunctions"));
    }
    static TFunctionsModel* ModelOf(const TfFunctions& Window) {
        // The grid's model is cast straight to the functions model, with no proxy between them. So
        // rows read through it come in the order the grid shows, after any sorting or filtering.
        return static_cast<TFunctionsModel*>(GridOf(Window)->model());
    }
    static QLineEdit* FilterOf(const TfFunctions& Window) {
        return Window.findChild<QLineEdit*>(QStringLiteral("EditFilter"));
    }
    // Collects the name of each row's entry in display order. Every row read here must have an
    // entry, because Entry(Row) is dereferenced.
    static QStringList Names(const TfFunctions& Window) {
        QStringList Shown;
        for (int Row = 0; Row < ModelOf(Window)->rowCount(); ++Row)
            Shown.append(
                QString::fromStdU16String(std::u16string(ModelOf(Window)->Entry(Row)->Name)));
        return Shown;
    }
    // indexOf returns the first row with that name. A name that is not shown ends the run with
    // qFatal instead of handing -1 to the index calls.
    static int RowOf(const TfFunctions& Window, const QString& Name) {
        const int Row = static_cast<int>(Names(Window).indexOf(Name));
        if (Row < 0)
            qFatal("%s is not listed", qPrintable(Name));
        return Row;
    }
    // A value and a function, as Store Definitions keeps them.
    static constexpr const char* StoredArea = "[Definitions]\nCount=2\nName0=area\n"
                                              "Text0=area(w;h) := w*h\nName1=r\nText1=r := 3\n"
                                              "Value1=3\n";
    // The command reads the input box, so the definitions are typed there first, with the caret at
    // 0.
    void StoreDefinitions(const QString& Text) {
        SetInput(Text, 0);
        Item(QStringLiteral("StoreDefinitions1"))->trigger();
    }
    // Makes the named row current in its first column and presses Return on the grid, which is how
    // a user inserts a function from either window.
    static void Choose(TfFunctions& Window, const QString& Name) {
        GridOf(Window)->setCurrentIndex(ModelOf(Window)->index(RowOf(Window, Name), 0));
        QTest::keyClick(GridOf(Window), Qt::Key_Return);
    }

private slots:
    // Runs once for the whole class. The lambda replaces the shell opener, so every link the
    // windows open lands in Browser, and no real browser is started. Capturing this is valid for
    // the whole run, since the test object outlives every slot.
    void initTestCase() {
        InitEngine();
        ShellOpener = [this](const QString& Name) { return Browser.Open(Name); };
    }

    // make_unique replaces the previous test's directory, which deletes it, so each test stores
    // its settings in a fresh folder.
    void init() {
        Folder = std::make_unique<QTemporaryDir>();
        Browser.Clear();
        OpenWindow();
    }
    // Guarded because a test may end with no main window open.
    void cleanup() {
        if (Main != nullptr)
            CloseWindow();
    }

    // One row of the registry per case. Linked tells whether the description cell is drawn as a
    // link, and then Description is only the start of the text before the address.
    void rows_data() {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Group");
        QTest::addColumn<QString>("Arguments");
        QTest::addColumn<QString>("Description"); // the whole text, or its start before a link
        QTest::addColumn<bool>("Linked");
        // Two arguments. The description begins with the parameter list and then the address.
        QTest::newRow("two arguments, text and link") << "power"
                                                      << "Arithmetic"
                                                      << "2"
                                                      << "(Base;Exponent) https://" << true;
        QTest::newRow("any number") << "Max"
                                    << "Statistics"
                                    << "any"
                                    << "https://" << true;
        // A description with no address is compared whole and gets no link styling.
        QTest::newRow("no link") << "x"
                                 << "Variable"
                                 << "0"
                                 << "Variable X." << false;
        // An empty description counts as having no link.
        QTest::newRow("empty description") << "VarianceCoef"
                                           << "Statistics"
                                           << "any"
                                           << "" << false;
        QTest::newRow("three arguments") << "IfElse"
                                         << "Conditional Tests"
                                         << "3"
                                         << "https://" << true;
    }

    // Checks the model's shape, then the four cells of the one row chosen by the data row. 73 rows
    // with no stored definitions, and 4 captioned columns.
    void rows() {
        QFETCH(QString, Name);
        const TFunctionsModel& Model = *ModelOf(*ViewWindow());
        QCOMPARE(Model.rowCount(), 73);
        QCOMPARE(Model.columnCount(), 4);
        const QStringList Captions = {"Group", "Name", "Arguments", "Description"};
        for (int Column = 0; Column < 4; ++Column)
            QCOMPARE(Model.headerData(Column, Qt::Horizontal).toString(), Captions[Column]);
        // Ascending slot order, as the registry lists it.
        QCOMPARE(Names(*ViewWindow()).first(), QStringLiteral("C"));
        QCOMPARE(Names(*ViewWindow()).last(), QStringLiteral("Variance0"));

        const int Row = RowOf(*ViewWindow(), Name);
        QTEST(Model.index(Row, 0).data().toString(), "Group");
        QCOMPARE(Model.index(Row, 1).data().toString(), Name);
        QTEST(Model.index(Row, 2).data().toString(), "Arguments");
        const QModelIndex Cell = Model.index(Row, 3);
        QFETCH(QString, Description);
        QFETCH(bool, Linked);
        const QString Shown = Model.index(Row, 3).data().toString();
        // Linked rows are matched by prefix because the data holds only the text before the
        // address. Other rows must match exactly, so an empty expected text means an empty cell.
        QVERIFY2(Linked ? Shown.startsWith(Description) : Shown == Description, qPrintable(Shown));
        // Blue foreground and underline are set together, and only on a linked description cell.
        QCOMPARE(Cell.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::blue), Linked);
        QCOMPARE(Cell.data(Qt::FontRole).value<QFont>().underline(), Linked);
        // The name column carries no colour of its own, linked or not.
        QVERIFY(!Model.index(Row, 1).data(Qt::ForegroundRole).isValid());
    }

    // A slot without an entry shows nothing, and neither Enter nor F1 does anything on it.
    void emptySlot() {
        // SetKeyIndexes({0}) narrows the window to slot 0, which has no entry. The model still
        // gives it one row, with all four cells empty.
        TfFunctions& Window = *ViewWindow();
        Window.SetKeyIndexes({0});
        QCOMPARE(ModelOf(Window)->rowCount(), 1);
        for (int Column = 0; Column < 4; ++Column)
            QCOMPARE(ModelOf(Window)->index(0, Column).data().toString(), QString());
        Window.show();
        SetInput(QStringLiteral("12"), 2);
        // Enter and F1 on the empty row must change neither the input nor the recorded addresses.
        GridOf(Window)->setCurrentIndex(ModelOf(Window)->index(0, 0));
        QTest::keyClick(GridOf(Window), Qt::Key_Return);
        QTest::keyClick(GridOf(Window), Qt::Key_F1);
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("12"));
        // A fixed wait, because nothing signals an open that never happens. It gives an opener on
        // another thread time to record an address if it wrongly tried to.
        QTest::qWait(50);
        QVERIFY(Browser.Opened().isEmpty());
    }

    void wordBeforeCaret_data() {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<int>("Caret");
        QTest::addColumn<int>("Index");
        QTest::addColumn<int>("Length");
        QTest::newRow("whole text") << "po" << 2 << 0 << 2;
        QTest::newRow("after an operator") << "1+si" << 4 << 2 << 2;
        QTest::newRow("no word after an operator") << "2*" << 2 << 2 << 0;
        QTest::newRow("caret at the start") << "sin" << 0 << 0 << 0;
        QTest::newRow("middle of a word") << "power" << 3 << 0 << 3;
        QTest::newRow("middle of the text") << "sin(x)+co*2" << 9 << 7 << 2;
        QTest::newRow("digits and underscore") << "2+a_1" << 5 << 2 << 3;
        QTest::newRow("after a blank") << "1 sq" << 4 << 2 << 2;
        QTest::newRow("above 255 ends the word") << "\u0109ab" << 3 << 1 << 2;
        QTest::newRow("empty text") << "" << 0 << 0 << 0;
        QTest::newRow("caret beyond the text") << "ab" << 9 << 0 << 2;
    }

    // The caret goes to WordBeforeCaret unchanged, so clamping an out-of-range caret is up to that
    // function.
    void wordBeforeCaret() {
        QFETCH(QString, Text);
        QFETCH(int, Caret);
        const TWordSpan Word = WordBeforeCaret(Text.toStdU16String(), Caret);
        QTEST(static_cast<int>(Word.Index), "Index");
        QTEST(static_cast<int>(Word.Length), "Length");
    }

    // The template holds the name plus an empty argument list with one ';' between each pair of
    // arguments. The caret sits just after '(': "power(;)" puts it at 5+1=6. No arguments and
    // "any" give the bare name, with the caret after it.
    void templates_data() {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Template");
        QTest::addColumn<int>("Caret");
        QTest::newRow("none") << "PI"
                              << "PI" << 2;
        QTest::newRow("one") << "Sin"
                             << "Sin()" << 4;
        QTest::newRow("two") << "power"
                             << "power(;)" << 6;
        QTest::newRow("three") << "IfElse"
                               << "IfElse(;;)" << 7;
        QTest::newRow("any") << "Sum"
                             << "Sum" << 3;
    }

    void templates() {
        QFETCH(QString, Name);
        // The lookup must succeed for every name in the data, or the template cannot be built.
        const TFunction* Function = FindFunction(Name.toStdU16String(), -1);
        QVERIFY(Function != nullptr);
        const TCallTemplate Template = CallTemplate(*Function);
        QTEST(QString::fromStdU16String(Template.Text), "Template");
        QTEST(static_cast<int>(Template.Caret), "Caret");
    }

    // Listed empty means the completion shows every row: 73, or 75 with the two stored
    // definitions. Result and ResultCaret give the input after the chosen row replaces the word
    // before the caret.
    void completion_data() {
        QTest::addColumn<QString>("Stored"); // settings with stored definitions, or none
        QTest::addColumn<QString>("Input");
        QTest::addColumn<int>("Caret");
        QTest::addColumn<QStringList>("Listed"); // empty: all 73 entries
        QTest::addColumn<QString>("Chosen");
        QTest::addColumn<QString>("Result");
        QTest::addColumn<int>("ResultCaret");
        // "po" matches only power. Replacing the span 0..2 gives "power(;)", with the caret at
        // 0+6=6.
        QTest::newRow("po") << ""
                            << "po" << 2 << QStringList{"power"} << "power"
                            << "power(;)" << 6;
        // The word "si" starts at 2. "Sin()" replaces it, and the caret goes to 2+4=6, inside the
        // parentheses.
        QTest::newRow("after an operator") << ""
                                           << "1+si" << 4 << QStringList{"Sin", "Sinh"} << "Sin"
                                           << "1+Sin()" << 6;
        // "co" spans 7..9. Count takes any number of arguments and gets no parentheses, so the
        // caret ends at 7+5=12, before the "*2" that was kept.
        QTest::newRow("middle of the text")
            << ""
            << "sin(x)+co*2" << 9 << QStringList{"Cos", "Cosh", "Count"} << "Count"
            << "sin(x)+Count*2" << 12;
        // An empty word lists everything and inserts at the caret: "2*" plus "Max", with the caret
        // at 2+3=5.
        QTest::newRow("no word") << ""
                                 << "2*" << 2 << QStringList{} << "Max"
                                 << "2*Max" << 5;
        // At caret 0 the word is empty, so the template goes in before "sin", and the caret stops
        // at 7, inside "IfElse(".
        QTest::newRow("caret at the start") << ""
                                            << "sin" << 0 << QStringList{} << "IfElse"
                                            << "IfElse(;;)sin" << 7;
        // No name matches "sqrtx", so all rows are listed. Choosing still replaces the whole
        // five-letter word, giving "sqrt()" with the caret at 5.
        QTest::newRow("no name matches") << ""
                                         << "sqrtx" << 5 << QStringList{} << "sqrt"
                                         << "sqrt()" << 5;
        // Matching ignores letter case, and the listed order is slot order, not alphabetical
        // order, which is why ArcCosh comes before ArcCos.
        QTest::newRow("any letter case")
            << ""
            << "1+ARCC" << 6 << QStringList{"ArcCosh", "ArcCos"} << "ArcCos"
            << "1+ArcCos()" << 9;
        // Stored names complete as built-in ones do, after them, with their parameters.
        QTest::newRow("stored function")
            << StoredArea << "2*AR" << 4
            << QStringList{"ArcElo", "ArcSinh", "ArcCosh", "ArcTanh", "ArcSin", "ArcCos", "area"}
            << "area"
            << "2*area(;)" << 7;
        // A stored value has no parameters, so it is inserted as its bare name, with the caret at
        // 1.
        QTest::newRow("stored value")
            << StoredArea << "R" << 1 << QStringList{"round", "Random", "r"} << "r"
            << "r" << 1;
    }

    // A row with stored settings replaces the window that init opened by one opened with those
    // settings. An empty string keeps init's window.
    void completion() {
        QFETCH(QString, Stored);
        if (!Stored.isEmpty()) {
            CloseWindow();
            OpenWindow(Stored.toStdString());
        }
        QFETCH(QString, Input);
        QFETCH(int, Caret);
        SetInput(Input, Caret);
        // Ctrl+Space in the input box is the user's way to ask for completion.
        QTest::keyClick(InputBox(), Qt::Key_Space, Qt::ControlModifier);
        TfFunctions* Window = CompletionWindow();
        QVERIFY(Window != nullptr);
        QVERIFY(Window->isVisible());
        QFETCH(QStringList, Listed);
        if (Listed.isEmpty())
            QCOMPARE(ModelOf(*Window)->rowCount(), Stored.isEmpty() ? 73 : 75);
        else
            QCOMPARE(Names(*Window), Listed);
        // The first row is current and the only one selected, so Enter at once takes the best
        // match.
        QCOMPARE(GridOf(*Window)->currentIndex().row(), 0);
        QCOMPARE(GridOf(*Window)->selectionModel()->selectedRows().size(), 1);

        QFETCH(QString, Chosen);
        Choose(*Window, Chosen);
        QTEST(InputBox()->toPlainText(), "Result");
        QTEST(this->Caret(), "ResultCaret");
        QVERIFY(!Window->isVisible());
        // The insertion is an ordinary change: evaluated, with an undo entry.
        const QString Inserted = InputBox()->toPlainText();
        // Undo must change the text and Redo must bring the same text back, which shows that the
        // insertion made one undo entry.
        Item(QStringLiteral("Undo1"))->trigger();
        QVERIFY(InputBox()->toPlainText() != Inserted);
        Item(QStringLiteral("Redo1"))->trigger();
        QCOMPARE(InputBox()->toPlainText(), Inserted);
    }

    // A completion replaces the word recorded by the last completion command, which stays
    // until the next one; before any, it inserts at the start.
    void completionReplacesTheRecordedWord() {
        // With no completion recorded yet, InsertCall(..., true) inserts at the start of the text,
        // not at the caret: "ab" becomes "power(;)ab".
        const TFunction& Power = *FindFunction(u"power", 2);
        SetInput(QStringLiteral("ab"), 2);
        Main->InsertCall(Power, true);
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("power(;)ab"));
        SetInput(QStringLiteral("1+si"), 4);
        // This completion records the word "si" at index 2 with length 2. Escape closes the window
        // without inserting, but the record stays.
        Item(QStringLiteral("AvailableFunctionList1"))->trigger();
        QTest::keyClick(GridOf(*CompletionWindow()), Qt::Key_Escape);
        SetInput(QStringLiteral("abcdef"), 6);
        // The recorded span 2..4 is replaced whatever the current caret is. In "abcdef" that span
        // holds "cd", giving "abpower(;)ef", with the caret at 2+6=8.
        Main->InsertCall(Power, true);
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("abpower(;)ef"));
        QCOMPARE(this->Caret(), 8);
    }

    // Both shortcuts must open the same completion window.
    void completionWindow_data() {
        QTest::addColumn<QKeyCombination>("Key");
        QTest::newRow("Ctrl+Space") << QKeyCombination(Qt::ControlModifier, Qt::Key_Space);
        QTest::newRow("Ctrl+Shift+Space")
            << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Space);
    }

    // The completion window is a modal tool window placed at the input box's lower-left corner, in
    // global coordinates, and its grid's accessible name equals its object name.
    void completionWindow() {
        QFETCH(QKeyCombination, Key);
        SetInput(QStringLiteral("po"), 2);
        QTest::keyClick(InputBox(), Key.key(), Key.keyboardModifiers());
        TfFunctions* Window = CompletionWindow();
        QVERIFY(Window != nullptr && Window->isVisible());
        QCOMPARE(Window->windowTitle(), QStringLiteral("Available Function List"));
        QCOMPARE(Window->windowType(), Qt::Tool);
        QVERIFY(Window->isModal());
        QCOMPARE(Window->pos(), InputBox()->mapToGlobal(QPoint(0, InputBox()->height())));
        QCOMPARE(GridOf(*Window)->accessibleName(), QStringLiteral("DViewFunctions"));

        // Escape closes it and changes nothing, not even the check of "View Functions".
        QTest::keyClick(GridOf(*Window), Qt::Key_Escape);
        // Closing the completion window must neither insert nor check "View Functions". That check
        // belongs to the other window.
        QVERIFY(!Window->isVisible());
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("po"));
        QVERIFY(!Item(QStringLiteral("ViewFunctions1"))->isChecked());

        // The next command reuses the window.
        SetInput(QStringLiteral("1+si"), 4);
        // The command, not a key, opens it here. Exactly one window with that name must exist
        // afterwards, listing the matches of the new word.
        Item(QStringLiteral("AvailableFunctionList1"))->trigger();
        QCOMPARE(Main->findChildren<TfFunctions*>(QStringLiteral("fFunctions_1")).size(), 1);
        QCOMPARE(Names(*CompletionWindow()), (QStringList{"Sin", "Sinh"}));
        // Closed so that the next test's window is not left under a modal one.
        CompletionWindow()->close();
    }

    // Ctrl+F shows the list window and checks its command. The next trigger hides it and clears
    // the check. ViewWindow here only finds the window that Ctrl+F already made.
    void viewFunctions() {
        // The start does not show the list.
        const auto* AtStart = Main->findChild<TfFunctions*>(QStringLiteral("fFunctions"));
        // The window may already exist from startup, but it must be hidden.
        QVERIFY(AtStart == nullptr || !AtStart->isVisible());
        QAction& View = *Item(QStringLiteral("ViewFunctions1"));
        QVERIFY(!View.isChecked());
        QTest::keySequence(InputBox(), QKeySequence(QStringLiteral("Ctrl+F")));
        TfFunctions* Window = ViewWindow();
        QCOMPARE(Window->windowTitle(), QStringLiteral("Function List"));
        QVERIFY(Window->isVisible());
        QVERIFY(View.isChecked());
        // Made before the main window showed, and with no stored position, it is centred
        // over the main window, not where that window was before it showed.
        // (within the frame's width).
        QVERIFY((Window->geometry().center() - Main->geometry().center()).manhattanLength() <= 8);
        View.trigger();
        QVERIFY(!Window->isVisible());
        QVERIFY(!View.isChecked());

        // Hidden by other means, the window clears the check itself.
        View.trigger();
        // Closing the window directly, or pressing Escape in its grid, must clear the check
        // without the command being triggered.
        Window->close();
        QVERIFY(!View.isChecked());
        View.trigger();
        QTest::keyClick(GridOf(*Window), Qt::Key_Escape);
        QVERIFY(!Window->isVisible());
        QVERIFY(!View.isChecked());
    }

    // Enter in the list window puts the function at the input's caret and keeps the text,
    // whatever word an earlier completion recorded.
    void enterInViewFunctions() {
        // The trigger both makes and shows the window, so the ViewWindow calls below only find it.
        Item(QStringLiteral("ViewFunctions1"))->trigger();
        SetInput(QStringLiteral("5+"), 2);
        // The list window inserts at the caret: "5+" with the caret at 2 becomes "5+Sin()", with
        // the caret at 2+4=6. Unlike completion, the window stays visible.
        Choose(*ViewWindow(), QStringLiteral("Sin"));
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("5+Sin()"));
        QCOMPARE(Caret(), 6);
        QVERIFY(ViewWindow()->isVisible());

        SetInput(QStringLiteral("1+si"), 4);
        // This completion records "si" at 2, but Enter in the list window ignores that record.
        // "2*3" with the caret at 1 becomes "2power(;)*3", with the caret at 1+6=7.
        Item(QStringLiteral("AvailableFunctionList1"))->trigger();
        CompletionWindow()->close();
        SetInput(QStringLiteral("2*3"), 1);
        Choose(*ViewWindow(), QStringLiteral("power"));
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("2power(;)*3"));
        QCOMPARE(Caret(), 7);
    }

    // The stored [View] flag shows the list window as soon as the main window opens, with its
    // command checked.
    void viewFunctionsAtStart() {
        CloseWindow();
        OpenWindow("[View]\nViewFunctions=1\n");
        QVERIFY(ViewWindow()->isVisible());
        QVERIFY(Item(QStringLiteral("ViewFunctions1"))->isChecked());
    }

    // The cases show the rule: the link is the blank-separated word that holds the first "//", and
    // it runs from that word's start to the end of the text, later blanks included. Space, tab and
    // line break all count as blanks. A word with no blank before it starts at the text's start. A
    // single slash never makes a link.
    void referenceLink_data() {
        QTest::addColumn<QString>("Description");
        QTest::addColumn<QString>("Link");
        QTest::newRow("link alone") << "https://en.wikipedia.org/wiki/Sine"
                                    << "https://en.wikipedia.org/wiki/Sine";
        QTest::newRow("after a text") << "(Dividend;Divisor) https://a.org/b"
                                      << "https://a.org/b";
        QTest::newRow("after a tab") << "see\thttps://a.org/b"
                                     << "https://a.org/b";
        QTest::newRow("after a line break") << "one\r\nhttp://a.org"
                                            << "http://a.org";
        QTest::newRow("to the end of the text") << "x https://a.org/b c"
                                                << "https://a.org/b c";
        QTest::newRow("first of two") << "a //b //c"
                                      << "//b //c";
        QTest::newRow("no blank before it") << "a//b"
                                            << "a//b";
        QTest::newRow("no link") << "Variable X."
                                 << "";
        QTest::newRow("a single slash") << "1/2 http:/a"
                                        << "";
    }

    // ReferenceLink's result is used as a view, so the text is kept in a named local that lives
    // until the result has been copied into a QString.
    void referenceLink() {
        QFETCH(QString, Description);
        const std::u16string Text = Description.toStdU16String();
        QTEST(QString::fromStdU16String(std::u16string(ReferenceLink(Text))), "Link");
    }

    // F1 opens the current row's link; so does a click on a description, and only there.
    void openingLinks() {
        // Shown and exposed first, so that visualRect gives real positions and the clicks land on
        // cells.
        TfFunctions& Window = *ViewWindow();
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        QTableView& Grid = *GridOf(Window);
        Grid.setCurrentIndex(ModelOf(Window)->index(RowOf(Window, QStringLiteral("power")), 1));
        // F1 works from any column; here the name column is current. QTRY_COMPARE polls because
        // the opener may record the address on another thread.
        QTest::keyClick(&Grid, Qt::Key_F1);
        QTRY_COMPARE(Browser.Opened(),
                     QStringList{QStringLiteral("https://en.wikipedia.org/wiki/Exponentiation")});

        // F1 on a row with an empty description must add nothing, as the final comparison shows.
        Grid.setCurrentIndex(
            ModelOf(Window)->index(RowOf(Window, QStringLiteral("VarianceCoef")), 1));
        QTest::keyClick(&Grid, Qt::Key_F1);

        // scrollTo comes before visualRect, because a row outside the viewport has no usable
        // rectangle to click.
        const auto Click = [&](const QString& Name, int Column) {
            const QModelIndex Cell = ModelOf(Window)->index(RowOf(Window, Name), Column);
            Grid.scrollTo(Cell);
            QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, Grid.visualRect(Cell).center());
        };
        // A click on the name column opens nothing. Only the click on the description column that
        // follows adds the second address.
        Click(QStringLiteral("div"), 1);
        Click(QStringLiteral("div"), 3);
        // Only the description's click opens: the row without a link and the name column add
        // nothing between the two addresses.
        QTRY_COMPARE(
            Browser.Opened(),
            (QStringList{QStringLiteral("https://en.wikipedia.org/wiki/Exponentiation"),
                         QStringLiteral("https://en.wikipedia.org/wiki/Division_(mathematics)")}));
    }

    // Every link of the registry is an absolute web address that a browser can open.
    void everyLinkIsAWebAddress() {
        // Rows without an address are skipped. StrictMode rejects malformed text, and the path
        // must be longer than a lone "/", so a bare host fails.
        const TFunctionsModel& Model = *ModelOf(*ViewWindow());
        for (int Row = 0; Row < Model.rowCount(); ++Row) {
            const std::u16string_view Link = ReferenceLink(Model.Entry(Row)->Description);
            if (Link.empty())
                continue;
            const QUrl Url(QString::fromStdU16String(std::u16string(Link)), QUrl::StrictMode);
            QVERIFY2(Url.isValid() && Url.scheme() == "https" && !Url.host().isEmpty() &&
                         Url.path().size() > 1,
                     qPrintable(Url.toString()));
        }
    }

    // Sorting reorders the rows, and Enter still inserts the function of the row shown.
    void sorting() {
        // A sort reorders the model itself, so Names and Entry follow the sorted order. "abs"
        // coming before "C" shows that the name sort ignores letter case.
        TfFunctions& Window = *ViewWindow();
        Window.show();
        QTableView& Grid = *GridOf(Window);
        Grid.sortByColumn(1, Qt::AscendingOrder);
        QCOMPARE(Names(Window).first(), QStringLiteral("abs"));
        Grid.sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(Names(Window).first(), QStringLiteral("xor"));
        SetInput(QString(), 0);
        // After the descending sort, row 0 is xor, and Enter inserts that row's function, not the
        // one in slot 0.
        Grid.setCurrentIndex(ModelOf(Window)->index(0, 0));
        QTest::keyClick(&Grid, Qt::Key_Return);
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("xor"));
        // Column -1 drops the sort and brings back slot order, with "C" first.
        Grid.sortByColumn(-1, Qt::AscendingOrder);
        QCOMPARE(Names(Window).first(), QStringLiteral("C"));
    }

    // A filter matches case-insensitively anywhere in the name or the description. Matching rows
    // keep slot order.
    void filter_data() {
        QTest::addColumn<QString>("Filter");
        QTest::addColumn<QStringList>("Shown"); // in slot order
        // "sqrt" by its description's link to the square root.
        QTest::newRow("description") << "root" << QStringList{"sqrt"};
        QTest::newRow("name, any letter case") << "SINH" << QStringList{"ArcSinh", "Sinh"};
        QTest::newRow("within a name") << "ariance" << QStringList{"VarianceCoef", "Variance0"};
        QTest::newRow("nothing matches") << "no such function" << QStringList{};
    }

    // The filter narrows the rows to the functions whose name or description holds the text.
    void filter() {
        // SetFilter sets the box's text as well as the rows. Every remaining row is then checked
        // against the filter, and afterwards the exact list is compared.
        QFETCH(QString, Filter);
        QFETCH(QStringList, Shown);
        TfFunctions& Window = *ViewWindow();
        QCOMPARE(FilterOf(Window)->accessibleName(), QStringLiteral("Filter"));
        Window.SetFilter(Filter);
        QCOMPARE(FilterOf(Window)->text(), Filter);
        const QStringList Names = this->Names(Window);
        for (int Row = 0; Row < ModelOf(Window)->rowCount(); ++Row) {
            const TFunction& Entry = *ModelOf(Window)->Entry(Row);
            // Name and description are joined with a space, so the filter is looked for in either
            // field.
            QVERIFY2(QString::fromStdU16String(std::u16string(Entry.Name) + u' ' +
                                               std::u16string(Entry.Description))
                         .contains(Filter, Qt::CaseInsensitive),
                     qPrintable(Names[Row]));
        }
        QCOMPARE(Names, Shown);
        // The first remaining row becomes current, or none when the filter leaves no rows.
        QCOMPARE(GridOf(Window)->currentIndex().row(), Names.isEmpty() ? -1 : 0);

        // Enter on no row changes nothing; clearing the box lists everything again.
        SetInput(QStringLiteral("1+"), 2);
        // Return in the filter box inserts the template of the first remaining row. With no rows,
        // "1+" is left unchanged.
        QTest::keyClick(FilterOf(Window), Qt::Key_Return);
        QCOMPARE(InputBox()->toPlainText(),
                 Names.isEmpty() ? QStringLiteral("1+")
                                 : "1+" + QString::fromStdU16String(
                                              CallTemplate(*ModelOf(Window)->Entry(0)).Text));
        // An empty filter brings back all 73 built-in rows.
        Window.SetFilter({});
        QCOMPARE(ModelOf(Window)->rowCount(), 73);
    }

    // Typing narrows the list; Down goes to the list, Enter there inserts the row as ever,
    // and sorting keeps the filter.
    void filterKeys() {
        // Keys typed into the box filter at once: "pow" leaves only power, and Backspace back to
        // "po" lists more than one.
        Item(QStringLiteral("ViewFunctions1"))->trigger();
        TfFunctions& Window = *ViewWindow();
        QTest::keyClicks(FilterOf(Window), QStringLiteral("pow"));
        QCOMPARE(Names(Window), QStringList{"power"});
        QTest::keyClick(FilterOf(Window), Qt::Key_Backspace);
        QVERIFY(Names(Window).size() > 1);
        // A descending name sort must keep the filter. Read backwards, the rows must be in
        // ascending case-insensitive order.
        GridOf(Window)->sortByColumn(1, Qt::DescendingOrder);
        QStringList Sorted = Names(Window);
        QVERIFY(
            std::is_sorted(Sorted.rbegin(), Sorted.rend(), [](const QString& A, const QString& B) {
                return A.compare(B, Qt::CaseInsensitive) < 0;
            }));
        // The window's own focus: the offscreen platform keeps the main window active.
        FilterOf(Window)->setFocus();
        // With no current row, Down in the filter box moves focus to the grid. The second Down
        // leaves row 1 current, as the Enter that follows shows.
        GridOf(Window)->setCurrentIndex({});
        QTest::keyClick(FilterOf(Window), Qt::Key_Down);
        QCOMPARE(Window.focusWidget(), GridOf(Window));
        QTest::keyClick(GridOf(Window), Qt::Key_Down);
        SetInput(QString(), 0);
        QTest::keyClick(GridOf(Window), Qt::Key_Return);
        // Enter keeps both the filter and the sort, and inserts the template of the row shown
        // second.
        QCOMPARE(Names(Window), Sorted);
        QCOMPARE(InputBox()->toPlainText(),
                 QString::fromStdU16String(CallTemplate(*ModelOf(Window)->Entry(1)).Text));
        QVERIFY(InputBox()->toPlainText().startsWith(Sorted[1]));
        // Escape in the filter box hides the list window.
        QTest::keyClick(FilterOf(Window), Qt::Key_Escape);
        QVERIFY(!Window.isVisible());
    }

    // Each completion starts without the filter that the last one left.
    void completionClearsTheFilter() {
        // The input stays "si" for both commands, so the second list differs from the first only
        // because the filter is reset.
        SetInput(QStringLiteral("si"), 2);
        Item(QStringLiteral("AvailableFunctionList1"))->trigger();
        CompletionWindow()->SetFilter(QStringLiteral("sinh"));
        QCOMPARE(Names(*CompletionWindow()), QStringList{"Sinh"});
        CompletionWindow()->close();
        Item(QStringLiteral("AvailableFunctionList1"))->trigger();
        QCOMPARE(FilterOf(*CompletionWindow())->text(), QString());
        QCOMPARE(Names(*CompletionWindow()), (QStringList{"Sin", "Sinh"}));
        CompletionWindow()->close();
    }

    // Stored definitions are listed in a group of their own, after the built-in functions,
    // and follow every change of the stored definitions; the filter finds them too.
    void storedDefinitions() {
        // Stored definitions come after the 73 built-in rows, in the group "Stored". The argument
        // count comes from the parameters (area has 2, r has 0), and the description is the
        // definition's text.
        CloseWindow();
        OpenWindow(StoredArea);
        TfFunctions& Window = *ViewWindow();
        const TFunctionsModel& Model = *ModelOf(Window);
        QCOMPARE(Model.rowCount(), 75);
        QCOMPARE(Names(Window).mid(73), (QStringList{"area", "r"}));
        const QStringList Area = {"Stored", "area", "2", "area(w;h) := w*h"};
        const QStringList R = {"Stored", "r", "0", "r := 3"};
        for (int Column = 0; Column < 4; ++Column) {
            QCOMPARE(Model.index(73, Column).data().toString(), Area[Column]);
            QCOMPARE(Model.index(74, Column).data().toString(), R[Column]);
        }
        SetInput(QStringLiteral("1+"), 2);
        Choose(Window, QStringLiteral("area"));
        // "1+" with the caret at 2 becomes "1+area(;)", with the caret at 2+5=7.
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("1+area(;)"));
        QCOMPARE(Caret(), 7);
        // "W*H" finds area through its description "w*h", since the filter ignores letter case.
        Window.SetFilter(QStringLiteral("W*H"));
        QCOMPARE(Names(Window), QStringList{"area"});

        // Storing another one, or a new text of a stored name, shows at once, filtered.
        Window.SetFilter(QStringLiteral("h"));
        // Redefining area with three parameters and adding height updates the filtered list at
        // once. The new area row reports 3 arguments.
        StoreDefinitions(QStringLiteral("area(a;b;h) := a*b*h; height := 7"));
        QCOMPARE(Names(Window).mid(Names(Window).size() - 2), (QStringList{"area", "height"}));
        QCOMPARE(Model.index(RowOf(Window, "area"), 2).data().toString(), QStringLiteral("3"));
        Window.SetFilter({});
        // The redefined area now comes after r, so a changed definition moves to the end of the
        // stored rows: 73+3=76 rows.
        QCOMPARE(Names(Window).mid(73), (QStringList{"r", "area", "height"}));

        // Deleting one in the definitions window takes it out of the list.
        Item(QStringLiteral("ViewDefinitions1"))->trigger();
        auto* Definitions = Main->findChild<TfTableForm*>(QStringLiteral("fDefinitions"));
        QVERIFY(Definitions != nullptr);
        auto* Grid = Definitions->findChild<QTableView*>(QStringLiteral("DViewTable"));
        // The first row of the definitions window is deleted. Its first cell's text is the name
        // expected to disappear from the list.
        Grid->setCurrentIndex(Grid->model()->index(0, 0));
        const QString Deleted = Grid->currentIndex().data().toString();
        // The window's own commands have names; those the main window added have none.
        for (QAction* Action :
             Definitions->findChild<QMenu*>(QStringLiteral("PopupMenu"))->actions())
            if (Action->objectName().isEmpty() && Action->text().remove(u'&') == "Delete")
                Action->trigger();
        // After the deletion, 76 rows drop back to 75.
        QCOMPARE(Model.rowCount(), 75);
        QVERIFY(!Names(Window).contains(Deleted));
    }

    // Each window keeps its own grid layout and position under its own name.
    void layoutIsStored() {
        // Changes the list window's column width, column order and sort, and the completion
        // window's size. Each must come back under its own settings section after a close and
        // reopen.
        Item(QStringLiteral("ViewFunctions1"))->trigger();
        QHeaderView& Header = *GridOf(*ViewWindow())->horizontalHeader();
        Header.resizeSection(1, 123);
        Header.moveSection(3, 0);
        GridOf(*ViewWindow())->sortByColumn(0, Qt::DescendingOrder);
        SetInput(QStringLiteral("s"), 1);
        Item(QStringLiteral("AvailableFunctionList1"))->trigger();
        CompletionWindow()->resize(300, 200);
        CompletionWindow()->close();
        // CloseWindow returns the stored settings text, which is checked for both section names
        // and the sort order before it is reopened.
        const std::string Settings = CloseWindow();
        QVERIFY(Settings.find("[fFunctions.DViewFunctions]") != std::string::npos);
        QVERIFY(Settings.find("[fFunctions_1]") != std::string::npos);
        QVERIFY(Settings.find("SortOrder=soDescending") != std::string::npos);

        OpenWindow(Settings);
        QHeaderView& Stored = *GridOf(*ViewWindow())->horizontalHeader();
        QCOMPARE(Stored.sectionSize(1), 123);
        // The description column, moved to visual position 0, must stay there.
        QCOMPARE(Stored.logicalIndex(0), 3);
        QCOMPARE(Stored.sortIndicatorSection(), 0);
        QCOMPARE(Stored.sortIndicatorOrder(), Qt::DescendingOrder);
        // Sorting by group in descending order puts the group "Variable" first.
        QCOMPARE(Names(*ViewWindow()).first(), QStringLiteral("x")); // group "Variable"
        SetInput(QStringLiteral("s"), 1);
        Item(QStringLiteral("AvailableFunctionList1"))->trigger();
        // The completion window gets its stored size back, but not the list window's column width,
        // since the two layouts are kept apart.
        QCOMPARE(CompletionWindow()->size(), QSize(300, 200));
        QVERIFY(GridOf(*CompletionWindow())->horizontalHeader()->sectionSize(1) != 123);
        CompletionWindow()->close();
    }

    // Values from a damaged file leave the layout as it was made.
    void damagedLayout() {
        // Negative and huge widths, two columns claiming the same position, an out-of-range sort
        // column and an unknown order must all be ignored. The grid keeps its made layout: widths
        // under 200, the description column at 256, identity column order and slot order.
        CloseWindow();
        OpenWindow("[fFunctions.DViewFunctions]\nWidth0=-5\nWidth1=99999999\nPosition0=1\n"
                   "Position1=1\nSortColumn=99\nSortOrder=soSideways\n");
        QHeaderView& Header = *GridOf(*ViewWindow())->horizontalHeader();
        QVERIFY(Header.sectionSize(0) > 0 && Header.sectionSize(0) < 200);
        QVERIFY(Header.sectionSize(1) > 0 && Header.sectionSize(1) < 200);
        QCOMPARE(Header.sectionSize(3), 256);
        for (int Column = 0; Column < 4; ++Column)
            QCOMPARE(Header.visualIndex(Column), Column);
        QCOMPARE(Names(*ViewWindow()).first(), QStringLiteral("C"));
    }
};

// Declared in a .cpp with Q_OBJECT, the class needs the moc output included below. QTEST_MAIN
// makes the application and runs every private slot.
QTEST_MAIN(FunctionsTest)
#include "FunctionsTest.moc"
