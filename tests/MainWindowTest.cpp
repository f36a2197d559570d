// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator window driven as a user drives it: typing, keys, menu commands, clipboard.
#include "MainWindowSupport.h"
#include "uColors.h"
#include "uDIniFile.h"
#include "uDriver.h"
#include "uGoniometricFunctions.h"
#include "uIntegerDialog.h"
#include "uMain.h"
#include "uNamespace.h"
#include "uOutputFormat.h"
#include "uResultInput.h"
#include "uStatusLine.h"
#include "uUndoHistory.h"
#include "ufTableForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>

namespace {

// Row data for the decimal and thousand separators a window is made with; by default a dot for
// decimals and a comma for thousands.
struct TRegional {
    QString Decimal = QStringLiteral(".");
    QString Thousand = QStringLiteral(",");
};

// Groups of three digits, a leading zero and ';' between list items, with the row's two
// separators.
TRegionalSettings RegionalOf(const TRegional& Regional) {
    TRegionalSettings Settings;
    Settings.DecimalSeparator = Regional.Decimal.toStdU16String();
    Settings.ThousandSeparator = Regional.Thousand.toStdU16String();
    Settings.FirstGroupSize = 3;
    Settings.LeadingZero = 1;
    Settings.ListSeparator = u";";
    return Settings;
}

// A third as each precision shows it: single, double, extended.
const QString ThirdIn[] = {QStringLiteral("0.333333343267440796"),
                           QStringLiteral("0.33333333333333331"),
                           QStringLiteral("0.33333333333333333")};

} // namespace

// Lets TRegional serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(TRegional)

class MainWindowTest : public TMainWindowTestBase {
    Q_OBJECT

    QString ResultText() const { return ResultBox()->toPlainText(); }
    QString InputText() const { return InputBox()->toPlainText(); }
    // The undo history as the user meets it, from its first text to its last; the input is
    // left at the step it was at.
    QStringList History() {
        // Undoes until nothing is left to undo. Back counts the steps, which is the position the
        // input was at.
        int Back = 0;
        for (; Item(QStringLiteral("Undo1"))->isEnabled(); ++Back)
            Item(QStringLiteral("Undo1"))->trigger();
        // Starts from the oldest text and redoes to the newest, collecting each text on the way.
        QStringList Texts{InputText()};
        for (; Item(QStringLiteral("Redo1"))->isEnabled(); Texts.append(InputText()))
            Item(QStringLiteral("Redo1"))->trigger();
        // Undoes from the newest text back to the starting position. For three texts with the
        // input on the middle one, Back is 1 and the loop runs once, for Step 2.
        for (int Step = static_cast<int>(Texts.size()) - 1; Step > Back; --Step)
            Item(QStringLiteral("Undo1"))->trigger();
        return Texts;
    }
    // The number that a line "Key=..." of the settings file's text holds; -1 when none does.
    static int WrittenNumber(const std::string& Settings, const QString& Key) {
        // The leading "\n" matches a key only at the start of a line after another line, such as a
        // section header. "\r?" accepts both CRLF and LF line ends.
        const QRegularExpression Line(QStringLiteral("\\n") + Key +
                                      QStringLiteral("=(-?\\d+)\\r?\\n"));
        const QRegularExpressionMatch Found = Line.match(QString::fromStdString(Settings));
        return Found.hasMatch() ? Found.captured(1).toInt() : -1;
    }
    // Sends one key event per character, so each character becomes its own undo step.
    void Type(const QString& Text) { QTest::keyClicks(InputBox(), Text); }
    // Pasting through the clipboard and the Paste1 command replaces the whole input. It adds an
    // undo step only when the text changes, as the undoRedo rows show.
    void Paste(const QString& Text) {
        QGuiApplication::clipboard()->setText(Text);
        Item(QStringLiteral("Paste1"))->trigger();
    }
    // One step of a script: "type:1+2", "paste:5", "key:Ctrl+Z", or the name of an item or
    // action to trigger.
    void Run(const QString& Step) {
        // The prefixes are checked in order, and any other text is taken as the name of a command.
        if (Step.startsWith(u"type:"))
            Type(Step.mid(5));
        else if (Step.startsWith(u"paste:"))
            Paste(Step.mid(6));
        else if (Step.startsWith(u"key:"))
            QTest::keySequence(InputBox(), QKeySequence(Step.mid(4)));
        else
            Item(Step)->trigger();
    }

    // A window made with the regional settings of the row, and the settings file's text when
    // it is not empty; the window of init otherwise.
    void OpenWindowFor(const TRegional& Regional, const QString& Settings = {}) {
        // The window from init is kept when no settings are given and both separators already
        // match. Otherwise it is closed, which writes its settings file.
        const TRegionalSettings Wanted = RegionalOf(Regional);
        if (Settings.isEmpty() && Wanted.DecimalSeparator == WindowRegional.DecimalSeparator &&
            Wanted.ThousandSeparator == WindowRegional.ThousandSeparator)
            return;
        CloseWindow();
        // Must be set before OpenWindow, which builds the window with WindowRegional.
        WindowRegional = Wanted;
        OpenWindow(Settings.toStdString());
    }

private slots:
    // Registration runs once for the whole program, not once per test.
    void initTestCase() { InitEngine(); }

    // Runs before every test function and every data row, so each row gets default separators, a
    // new temporary folder and a new window.
    void init() {
        WindowRegional = RegionalOf({});
        Folder = std::make_unique<QTemporaryDir>();
        OpenWindow({});
    }

    void cleanup() {
        // The window closes first, because closing writes the settings file into Folder.
        CloseWindow();
        Folder.reset();
    }

    // Each row opens a window over the given settings and lists the commands that must be checked
    // and unchecked. Base and Precision are the numbers written back on close.
    void settingsRead_data() {
        QTest::addColumn<QString>("Settings");
        QTest::addColumn<int>("Base");
        QTest::addColumn<int>("Precision");
        QTest::addColumn<QStringList>("Checked");
        QTest::addColumn<QStringList>("Unchecked");
        // The commands checked when the settings file says nothing.
        const QStringList Defaults = {
            "Normal1",           "Dec2",        "HMMSS1",           "EnText1",
            "Extended80bit1",    "Rad1",        "SyntaxHighlight1", "HighlightBrackets1",
            "UseWindowsFormat1", "ViewErrors1", "ViewStatus1"};
        // The commands unchecked when the settings file says nothing.
        const QStringList Off = {"UseThousandSeparator1", "Chart1", "OrganizeFavorites1",
                                 "ViewFunctions1"};
        QTest::newRow("no file content") << "" << 10 << 2 << Defaults << Off;
        QTest::newRow("no Format section") << "[View]\nChart=0\n" << 10 << 2 << Defaults << Off;
        // A base below 2 is raised to 2.
        QTest::newRow("base 1 reads as 2") << "[Format]\nCurrentBase=1\n"
                                           << 2 << 2 << QStringList{"Bin2"} << QStringList{};
        // A base above 36 is lowered to 36 and shown under Custom1.
        QTest::newRow("base 99 reads as 36")
            << "[Format]\nCurrentBase=99\n"
            << 36 << 2 << QStringList{"Custom1"} << QStringList{"Dec2"};
        // 300 keeps only its low byte: 300 − 256 = 44, which is then lowered to 36.
        QTest::newRow("base 300 keeps 44 and reads as 36")
            << "[Format]\nCurrentBase=300\n"
            << 36 << 2 << QStringList{"Custom1"} << QStringList{};
        // 272 − 256 = 16, so the low byte alone gives hexadecimal.
        QTest::newRow("base 272 keeps 16") << "[Format]\nCurrentBase=272\n"
                                           << 16 << 2 << QStringList{"Hex2"} << QStringList{};
        QTest::newRow("precision 0")
            << "[Format]\nPrecision=0\n"
            << 10 << 0 << QStringList{"Single32bit1"} << QStringList{"Extended80bit1"};
        // 7 is outside the menu, so no precision item matches and the Extended check set by the
        // design stays.
        QTest::newRow("precision out of range keeps its number and the design check")
            << "[Format]\nPrecision=7\n"
            << 10 << 7 << QStringList{"Extended80bit1"} << QStringList{};
        // −5 as a byte is 251, which is lowered to 36. 99999999999 keeps its low 32 bits:
        // 99999999999 − 23 × 4294967296 = 1215752191.
        QTest::newRow("absurd numbers")
            << "[Format]\nCurrentBase=-5\nPrecision=99999999999\n"
            << 36 << 1215752191 << QStringList{"Custom1", "Extended80bit1"} << QStringList{};
        // The enumeration values are read by their names.
        QTest::newRow("names")
            << "[Format]\nOutputType=otTime\nDisplay=diSD\nNumLanguage=nlCzech\n"
               "GoniometricFormat=gfDeg\nUseThousandSeparator=1\nSyntaxHighlight=0\n"
            << 10 << 2 << QStringList{"Time1", "SS1", "CzText1", "Deg1", "UseThousandSeparator1"}
            << QStringList{"SyntaxHighlight1", "Normal1"};
        // An unknown name, a number or an empty value leaves the default selected.
        QTest::newRow("unknown names keep the defaults")
            << "[Format]\nOutputType=otBogus\nDisplay=7\nGoniometricFormat=\n"
            << 10 << 2 << QStringList{"Normal1", "HMMSS1", "Rad1"} << QStringList{};
        QTest::newRow("view switches")
            << "[View]\nViewErrors=0\nViewStatus=0\nChart=1\n"
            << 10 << 2 << QStringList{"Chart1"} << QStringList{"ViewErrors1", "ViewStatus1"};
    }

    void settingsRead() {
        QFETCH(QString, Settings);
        QFETCH(QStringList, Checked);
        QFETCH(QStringList, Unchecked);
        // Replaces the window from init with one made over the row's settings.
        CloseWindow();
        OpenWindow(Settings.toStdString());
        for (const QString& Name : Checked)
            QVERIFY2(Item(Name)->isChecked(), qPrintable(Name));
        for (const QString& Name : Unchecked)
            QVERIFY2(!Item(Name)->isChecked(), qPrintable(Name));
        // Each box is visible exactly when its view command is checked.
        QCOMPARE(ErrorsBox()->isVisible(), Item(QStringLiteral("ViewErrors1"))->isChecked());
        QCOMPARE(StatusBox()->isVisible(), Item(QStringLiteral("ViewStatus1"))->isChecked());
        // The numbers as read, which the window writes back as it holds them.
        const std::string Written = CloseWindow();
        QTEST(WrittenNumber(Written, QStringLiteral("CurrentBase")), "Base");
        QTEST(WrittenNumber(Written, QStringLiteral("Precision")), "Precision");
        // Opens a new window so that cleanup has one to close.
        OpenWindow({});
    }

    void settingsRoundTrip() {
        // The pasted text holds a line break, so the input must store and restore more than one
        // line.
        Paste(QStringLiteral("2*3\n+1"));
        // Each trigger toggles or selects one option. UseThousandSeparator1 turns on, while
        // HighlightBrackets1 and ViewStatus1 turn off from their defaults.
        for (const char* Name :
             {"Hex2", "Time1", "MMSS1", "FrText1", "Normal1", "Double64bit1", "Grad1",
              "UseThousandSeparator1", "HighlightBrackets1", "ViewStatus1"})
            Item(QString::fromLatin1(Name))->trigger();
        const std::string Written = CloseWindow();
        // Lines may end in CRLF or LF. MMSS1 is stored as diMSD, and Double64bit1 is stored as
        // precision 1.
        for (const char* Line : {"[Format]", "OutputType=otNumber", "CurrentBase=16",
                                 "Display=diMSD", "NumLanguage=nlFrench", "Precision=1",
                                 "GoniometricFormat=gfGrad", "UseThousandSeparator=1",
                                 "HighlightBrackets=0", "[View]", "ViewStatus=0", "[Options]"})
            QVERIFY2(Written.find(std::string(Line) + "\r\n") != std::string::npos ||
                         Written.find(std::string(Line) + "\n") != std::string::npos,
                     Line);

        // Reopening over the written file restores the input text, with the caret at its end:
        // "2*3\n+1" is 6 characters long.
        OpenWindow(Written);
        QCOMPARE(InputText(), QStringLiteral("2*3\n+1"));
        QCOMPARE(InputBox()->textCursor().position(), 6);
        // The restored history holds only the restored text, with nothing older.
        QCOMPARE(History(), QStringList{"2*3\n+1"});
        // 2*3+1 = 7 in hexadecimal, followed by the base line.
        QCOMPARE(ResultText(), QStringLiteral("7\n(16)"));
        for (const char* Name : {"Hex2", "Normal1", "MMSS1", "FrText1", "Double64bit1", "Grad1",
                                 "UseThousandSeparator1"})
            QVERIFY2(Item(QString::fromLatin1(Name))->isChecked(), Name);
        QVERIFY(!Item(QStringLiteral("HighlightBrackets1"))->isChecked());
        QVERIFY(!StatusBox()->isVisible());
    }

    // Steps run through Run, and each row gives the input, result, history and undo and redo
    // states they must leave.
    void undoRedo_data() {
        QTest::addColumn<QStringList>("Steps");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Result");
        QTest::addColumn<QStringList>("History");
        QTest::addColumn<bool>("UndoEnabled");
        QTest::addColumn<bool>("RedoEnabled");
        // Typing "1+2" adds an entry for each character after the empty start.
        const QStringList Typed = {"", "1", "1+", "1+2"};
        QTest::newRow("typing one character at a time") << QStringList{"type:1+2"} << "1+2"
                                                        << "3" << Typed << true << false;
        // ActionUndo and Undo1 are two names for undo, and both move through the same history.
        QTest::newRow("three undos reach the empty text")
            << QStringList{"type:1+2", "ActionUndo", "ActionUndo", "ActionUndo"} << ""
            << "" << Typed << false << true;
        QTest::newRow("redo after undoing everything")
            << QStringList{"type:1+2", "Undo1", "Undo1", "Undo1", "Redo1"} << "1"
            << "1" << Typed << true << true;
        // After two undos the input is "1". Typing "5" makes "15" and drops the entries "1+" and
        // "1+2", which could have been redone.
        QTest::newRow("typing after an undo drops the redo entries")
            << QStringList{"type:1+2", "ActionUndo", "ActionUndo", "type:5"} << "15"
            << "15" << QStringList{"", "1", "15"} << true << false;
        // At the oldest entry both undo and redo are disabled, and an undo leaves the text as it
        // is.
        QTest::newRow("undo of the oldest entry does nothing")
            << QStringList{"ActionUndo", "key:Ctrl+Z"} << ""
            << "" << QStringList{""} << false << false;
        QTest::newRow("redo of the newest entry does nothing")
            << QStringList{"type:7", "ActionRedo", "key:Ctrl+Y"} << "7"
            << "7" << QStringList{"", "7"} << true << false;
        // "1+" still evaluates, to the partial result 1.
        QTest::newRow("Ctrl+Z") << QStringList{"type:1+2", "key:Ctrl+Z"} << "1+"
                                << "1" << Typed << true << true;
        // Alt+Backspace undoes as Ctrl+Z does, so two presses go back two steps.
        QTest::newRow("Alt+Backspace")
            << QStringList{"type:1+2", "key:Alt+Backspace", "key:Alt+Backspace"} << "1"
            << "1" << Typed << true << true;
        // Ctrl+Y, Ctrl+Shift+Z and Shift+Alt+Backspace all redo.
        QTest::newRow("Ctrl+Y") << QStringList{"type:1+2", "key:Ctrl+Z", "key:Ctrl+Y"} << "1+2"
                                << "3" << Typed << true << false;
        QTest::newRow("Ctrl+Shift+Z")
            << QStringList{"type:1+2", "key:Ctrl+Z", "key:Ctrl+Z", "key:Ctrl+Shift+Z"} << "1+"
            << "1" << Typed << true << true;
        QTest::newRow("Shift+Alt+Backspace")
            << QStringList{"type:1+2", "key:Ctrl+Z", "key:Shift+Alt+Backspace"} << "1+2"
            << "3" << Typed << true << false;
        // A paste that leaves the text unchanged adds no entry.
        QTest::newRow("paste of the same text adds no entry")
            << QStringList{"type:5", "paste:5"} << "5"
            << "5" << QStringList{"", "5"} << true << false;
        QTest::newRow("paste adds one entry")
            << QStringList{"type:5", "paste:2*3"} << "2*3"
            << "6" << QStringList{"", "5", "2*3"} << true << false;
    }

    void undoRedo() {
        QFETCH(QStringList, Steps);
        for (const QString& Step : Steps)
            Run(Step);
        // The checks after History still see the row's position, because History returns the input
        // to the step it started from.
        QTEST(InputText(), "Text");
        QTEST(ResultText(), "Result");
        QTEST(History(), "History");
        QTEST(Item("Undo1")->isEnabled(), "UndoEnabled");
        QTEST(Item("Redo1")->isEnabled(), "RedoEnabled");
    }

    // Edits of every kind, undos and redos against a model that keeps every text whole: each
    // entry the history still holds comes back exactly, and only the oldest ones are dropped,
    // as far as the bound needs.
    void undoHistoryBound_data() {
        // A random run of 3000 edits and moves against Model, which keeps every text of the
        // current branch. A bound under the size of one change still must hold, with the history
        // dropping its oldest entries.
        QTest::addColumn<qint64>("MaxBytes");
        QTest::addColumn<bool>("Drops");
        // 2^40 bytes is never reached, so nothing is dropped.
        QTest::newRow("unbounded") << (qint64{1} << 40) << false;
        QTest::newRow("a few changes") << qint64{2000} << true;
        QTest::newRow("below one change") << qint64{0} << true;
    }

    void undoHistoryBound() {
        QFETCH(qint64, MaxBytes);
        const auto Bound = static_cast<std::size_t>(MaxBytes);
        // Undos is bounded in bytes. At is the index in Model of the text Undos should show as
        // current.
        TUndoHistory Undos(Bound);
        std::vector<QString> Model{QStringLiteral("1+1")};
        std::size_t At = 0;
        Undos.Reset(Model[0]);
        // A fixed seed makes the random sequence, and any failure it finds, repeat on every run.
        std::mt19937 Random(26);
        // Pick(n) returns a uniform number from 0 to n − 1.
        const auto Pick = [&Random](int Below) {
            return std::uniform_int_distribution<int>(0, Below - 1)(Random);
        };
        const QString Letters = QStringLiteral("11+(a");
        for (int Step = 0; Step < 3000; ++Step) {
            // Kinds 0–9 insert a letter, 10–12 remove up to two characters, 13–14 replace a span,
            // 15 sets the whole text, 16 moves back one step, 17 moves back two and 18–19 move
            // forward one.
            const int Kind = Pick(20);
            if (Kind >= 16) {
                const int32_t Move = Kind >= 18 ? 1 : -1 - (Kind == 17);
                const int64_t Target = static_cast<int64_t>(At) + Move;
                // The history may have dropped entries the model still holds, so its Index can be
                // lower than At. A move must stay inside the model and also inside what the
                // history kept.
                const bool Reachable = Target >= 0 && Target < static_cast<int64_t>(Model.size()) &&
                                       Undos.Index() + Move >= 0;
                // Move reports whether it moved; on false neither the history nor At may change.
                QCOMPARE(Undos.Move(Move), Reachable);
                if (Reachable)
                    At = static_cast<std::size_t>(Target);
            } else {
                QString Text = Model[At];
                // Position runs from 0 to the text's length, so inserting at the end is possible.
                const int Position = Pick(static_cast<int>(Text.size()) + 1);
                if (Kind < 10)
                    Text.insert(Position, Letters[Pick(static_cast<int>(Letters.size()))]);
                else if (Kind < 13)
                    Text.remove(Position, Pick(3));
                else if (Kind < 15)
                    Text.replace(Position, Pick(4), Letters.repeated(Pick(5)));
                else
                    Text = Kind % 2 == 0 ? QString() : Letters.repeated(Pick(40));
                // Add reports a change only when the text differs. A new text cuts off the redo
                // branch, which resize mirrors in the model.
                QCOMPARE(Undos.Add(Text), Text != Model[At]);
                if (Text != Model[At]) {
                    Model.resize(At + 1);
                    Model.push_back(Text);
                    ++At;
                }
            }
            // After every step the current text matches the model.
            QCOMPARE(Undos.Current(), Model[At]);
            // The count of entries from the current one to the newest matches the model, so only
            // the oldest entries are ever dropped.
            QCOMPARE(Undos.Count() - Undos.Index(), static_cast<int32_t>(Model.size() - At));
            // The history stays within its byte bound after every step.
            QVERIFY(Undos.Bytes() <= Bound);
        }
        // The history must be shorter than the model exactly when the row expects dropped entries.
        QTEST(Undos.Count() < static_cast<int32_t>(Model.size()), "Drops");
        // The model index of the oldest text the history still holds.
        const std::size_t Oldest = Model.size() - static_cast<std::size_t>(Undos.Count());
        // Walking to both ends must return each kept text exactly, in order.
        while (Undos.Move(-1))
            QCOMPARE(Undos.Current(), Model[--At]);
        QCOMPARE(At, Oldest);
        while (Undos.Move(1))
            QCOMPARE(Undos.Current(), Model[++At]);
        QCOMPARE(At, Model.size() - 1);
    }

    // Each row pastes an input under the row's separators, triggers the commands, and gives the
    // shown result and the commands that must be checked.
    void menuCommands_data() {
        QTest::addColumn<QString>("Input");
        QTest::addColumn<TRegional>("Regional");
        QTest::addColumn<QStringList>("Commands");
        QTest::addColumn<QString>("Result");
        QTest::addColumn<QStringList>("Checked");
        const TRegional Dot;
        // Comma as the decimal separator and dot for thousands.
        const TRegional Comma{",", "."};
        // A base other than ten adds a line with the base in brackets.
        QTest::newRow("hexadecimal with its base line")
            << "255" << Dot << QStringList{"Hex2"} << "FF\n(16)" << QStringList{"Normal1", "Hex2"};
        QTest::newRow("binary") << "5" << Dot << QStringList{"Bin2"} << "101\n(2)"
                                << QStringList{"Normal1", "Bin2"};
        QTest::newRow("decimal has no base line")
            << "255" << Dot << QStringList{"Hex2", "Dec2"} << "255" << QStringList{"Dec2"};
        QTest::newRow("time in seconds")
            << "61" << Dot << QStringList{"Time1", "SS1"} << "1:01" << QStringList{"Time1", "SS1"};
        // Choosing a base leaves time output for a normal number, while the SS1 display choice
        // stays checked.
        QTest::newRow("a base after a time is a number again")
            << "255" << Dot << QStringList{"Time1", "SS1", "Hex2"} << "FF\n(16)"
            << QStringList{"Normal1", "Hex2", "SS1"};
        // Normal1 after Roman numerals brings back the hexadecimal base chosen before.
        QTest::newRow("normal number keeps the base")
            << "255" << Dot << QStringList{"Hex2", "RomanNumerals1", "Normal1"} << "FF\n(16)"
            << QStringList{"Normal1", "Hex2"};
        QTest::newRow("Roman numerals") << "14" << Dot << QStringList{"RomanNumerals1"} << "XIV"
                                        << QStringList{"RomanNumerals1"};
        QTest::newRow("French text") << "21" << Dot << QStringList{"FrText1"} << "vingt-un "
                                     << QStringList{"ext1", "FrText1"};
        // 0.1 rounded to single precision is shown with all its digits.
        QTest::newRow("single precision") << "0.1" << Dot << QStringList{"Single32bit1"}
                                          << "0.100000001490116119" << QStringList{"Single32bit1"};
        // Switching to degrees evaluates the input again: sin(90°) = 1.
        QTest::newRow("degrees evaluate again")
            << "sin(90)" << Dot << QStringList{"Deg1"} << "1" << QStringList{"Deg1"};
        QTest::newRow("thousand separator")
            << "1234567" << Dot << QStringList{"UseThousandSeparator1"} << "1,234,567"
            << QStringList{"UseThousandSeparator1"};
        QTest::newRow("decimal after hexadecimal without grouping marks")
            << "1234567" << Dot << QStringList{"Hex2", "Dec2"} << "1234567" << QStringList{"Dec2"};
        // 1234567 is 12D687 in hexadecimal, shown here without grouping marks even though grouping
        // is on.
        QTest::newRow("a base without grouping marks")
            << "1234567" << Dot << QStringList{"Hex2"} << "12D687\n(16)" << QStringList{"Hex2"};
        QTest::newRow("overflow gives infinity")
            << "exp(100000)" << Dot << QStringList{} << "INF" << QStringList{};
        QTest::newRow("an undefined operation gives NaN")
            << "sqrt(-1)" << Dot << QStringList{} << "NAN" << QStringList{};
        // With regional separators, which are on by default, "1,5" reads as 1.5 and is shown with
        // a comma.
        QTest::newRow("regional separators")
            << "1,5" << Comma << QStringList{} << "1,5" << QStringList{"UseWindowsFormat1"};
        // Triggering UseWindowsFormat1 turns regional separators off. The fixed comma is then a
        // thousand separator, so "1,5" reads as 15.
        QTest::newRow("fixed separators read a comma as thousands")
            << "1,5" << Comma << QStringList{"UseWindowsFormat1"} << "15" << QStringList{};
    }

    void menuCommands() {
        QFETCH(QString, Input);
        QFETCH(TRegional, Regional);
        QFETCH(QStringList, Commands);
        QFETCH(QStringList, Checked);
        // Reopens the window only when the row's separators differ from the current window's.
        OpenWindowFor(Regional);
        Paste(Input);
        // History size right after the paste, since menu commands must add no entries.
        const qsizetype Entries = History().size();
        for (const QString& Command : Commands)
            Item(Command)->trigger();
        QTEST(ResultText(), "Result");
        for (const QString& Name : Checked)
            QVERIFY2(Item(Name)->isChecked(), qPrintable(Name));
        QCOMPARE(History().size(), Entries);
    }

    // Each step shows a third with the digits of its precision.
    void changePrecisionCycles() {
        // The default precision is extended (2). Each Ctrl+P cycles to the next precision, 2 → 0 →
        // 1 → 2 → 0, and the loop lists the value expected after each press.
        Paste(QStringLiteral("1/3"));
        const char* Items[] = {"Single32bit1", "Double64bit1", "Extended80bit1"};
        for (int32_t Precision : {0, 1, 2, 0}) {
            QTest::keySequence(InputBox(), QKeySequence(QStringLiteral("Ctrl+P")));
            QCOMPARE(ResultText(), ThirdIn[Precision]);
            QVERIFY(Item(QString::fromLatin1(Items[Precision]))->isChecked());
        }
    }

    // A stored precision outside the menu formats as extended, so the cycle goes on to single.
    void changePrecisionFromAStoredValueOutsideTheMenu() {
        CloseWindow();
        // −3 is no precision in the menu.
        OpenWindow("[Format]\nPrecision=-3\n");
        Paste(QStringLiteral("1/3"));
        // The out-of-menu value formats as extended, so the third shows extended digits.
        QCOMPARE(ResultText(), ThirdIn[2]);
        Item(QStringLiteral("ChangePrecision1"))->trigger();
        QCOMPARE(ResultText(), ThirdIn[0]);
        QVERIFY(Item(QStringLiteral("Single32bit1"))->isChecked());
    }

    void angleUnitKeepsTheHistory() {
        Paste(QStringLiteral("sin(90)"));
        // In radians, sin(90) starts 0.893996.
        QCOMPARE(ResultText().left(8), QStringLiteral("0.893996"));
        Item(QStringLiteral("Deg1"))->trigger();
        QVERIFY(Item(QStringLiteral("Deg1"))->isChecked());
        QCOMPARE(ResultText(), QStringLiteral("1"));
        // Changing the angle unit evaluates again but adds no history entry.
        QCOMPARE(History(), (QStringList{"", "sin(90)"}));
    }

    void customBaseFollowsTheDialog() {
        // 35 is 23 in hexadecimal, 100011 in binary and Z in base 36.
        Paste(QStringLiteral("35"));
        Item(QStringLiteral("Hex2"))->trigger();
        Item(QStringLiteral("Custom1"))->trigger();
        // The base dialog is a child of the main window. It is not modal and stays on top, so the
        // result updates while the dialog is open.
        auto* Dialog = Main->findChild<TIntegerDialog*>();
        QVERIFY(Dialog != nullptr && Dialog->isVisible());
        QVERIFY(!Dialog->isModal());
        QVERIFY(Dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(Dialog->windowTitle(), QStringLiteral("Numeric Base"));
        // The dialog opens at the current base, here 16 from Hex2.
        QCOMPARE(Dialog->Value(), 16);
        QCOMPARE(ResultText(), QStringLiteral("23\n(16)"));

        // A value set on the dialog applies at once, with Custom1 checked for base 36.
        Dialog->SetValue(36);
        QCOMPARE(ResultText(), QStringLiteral("Z\n(36)"));
        QVERIFY(Item(QStringLiteral("Custom1"))->isChecked());
        // Moving the slider sets the base as well. Base 2 checks the Bin2 item, since that base
        // has an item of its own.
        Dialog->findChild<QSlider*>()->setValue(2);
        QCOMPARE(Dialog->Value(), 2);
        QCOMPARE(ResultText(), QStringLiteral("100011\n(2)"));
        QVERIFY(Item(QStringLiteral("Bin2"))->isChecked());
        // 99 is lowered to 36, as it is when the settings are read.
        Dialog->SetValue(99);
        QCOMPARE(ResultText(), QStringLiteral("Z\n(36)"));
        // Base changes add no history entries, so only the empty text and "35" remain.
        QCOMPARE(History().size(), 2);
    }

    // Each shortcut's command, and its check after one press. Keys whose option is on by default
    // turn it off, and Ctrl+P moves extended to single.
    void shortcutsReachTheirCommands_data() {
        QTest::addColumn<QString>("Key");
        QTest::addColumn<QString>("Name");
        QTest::addColumn<bool>("Checked");
        QTest::newRow("Ctrl+2") << "Ctrl+2"
                                << "Bin2" << true;
        QTest::newRow("Ctrl+8") << "Ctrl+8"
                                << "Oct2" << true;
        QTest::newRow("Ctrl+6") << "Ctrl+6"
                                << "Hex2" << true;
        QTest::newRow("Ctrl+P") << "Ctrl+P"
                                << "Single32bit1" << true;
        QTest::newRow("Ctrl+T") << "Ctrl+T"
                                << "UseThousandSeparator1" << true;
        QTest::newRow("Ctrl+W") << "Ctrl+W"
                                << "UseWindowsFormat1" << false;
        QTest::newRow("Ctrl+H") << "Ctrl+H"
                                << "SyntaxHighlight1" << false;
        QTest::newRow("Ctrl+B") << "Ctrl+B"
                                << "HighlightBrackets1" << false;
        QTest::newRow("Ctrl+J") << "Ctrl+J"
                                << "ViewDefinitions1" << true;
    }

    void shortcutsReachTheirCommands() {
        QFETCH(QString, Key);
        QFETCH(QString, Name);
        // Typing first shows that the shortcut inserts no character into the input.
        Type(QStringLiteral("12"));
        QTest::keySequence(InputBox(), QKeySequence(Key));
        QTEST(Item(Name)->isChecked(), "Checked");
        QCOMPARE(InputText(), QStringLiteral("12"));
    }

    // The input takes a text that reads back as the value shown, in whatever form it is shown.
    void resultToInput_data() {
        QTest::addColumn<QString>("Settings");
        QTest::addColumn<TRegional>("Regional");
        QTest::addColumn<QString>("Input");
        QTest::addColumn<QStringList>("Commands");
        QTest::addColumn<QString>("Text");
        const TRegional Dot;
        const TRegional Comma{",", "."};
        // 1234.5 × 2 = 2469.
        QTest::newRow("decimal") << "" << Dot << "1234.5*2" << QStringList{} << "2469";
        // Grouping marks are left out, so the text reads back as the same number.
        QTest::newRow("decimal without grouping marks")
            << "" << Dot << "1234.5*2" << QStringList{"UseThousandSeparator1"} << "2469";
        // Each base has its own prefix: $ for hexadecimal, # for binary and 0o for octal.
        QTest::newRow("hexadecimal") << "" << Dot << "255" << QStringList{"Hex2"} << "$FF";
        QTest::newRow("binary") << "" << Dot << "255" << QStringList{"Bin2"} << "#11111111";
        QTest::newRow("octal") << "" << Dot << "255" << QStringList{"Oct2"} << "0o377";
        // 0.5 is 8/16, so −255.5 becomes −$FF.8.
        QTest::newRow("negative hexadecimal fraction")
            << "" << Dot << "-255.5" << QStringList{"Hex2"} << "-$FF.8";
        // 2,5 reads as 2.5 and comes back with the regional decimal comma: $2,8.
        QTest::newRow("hexadecimal fraction, regional decimal comma")
            << "" << Comma << "2,5" << QStringList{"Hex2"} << "$2,8";
        // 2^70 does not fit 64 bits, so the input gets a decimal with 15 significant digits.
        QTest::newRow("hexadecimal beyond 64 bits: decimal")
            << "" << Dot << "2^70" << QStringList{"Hex2"} << "1.18059162071741E21";
        // Custom bases, Roman numerals and words have no form the input reads back, so the input
        // gets the decimal value.
        QTest::newRow("custom base: decimal") << "[Format]\nCurrentBase=36\n"
                                              << Dot << "35" << QStringList{} << "35";
        QTest::newRow("Roman numerals: decimal")
            << "" << Dot << "1999" << QStringList{"RomanNumerals1"} << "1999";
        QTest::newRow("words: decimal with the fraction")
            << "" << Dot << "21.5" << QStringList{"EnText1"} << "21.5";
        QTest::newRow("single precision: its digits")
            << "" << Dot << "0.1" << QStringList{"Single32bit1"} << "0.100000001490116119";
        QTest::newRow("words in single precision")
            << "" << Dot << "0.1" << QStringList{"Single32bit1", "CzText1"}
            << "0.100000001490116119";
        // 3661.5 s is 1 h 1 min 1.5 s.
        QTest::newRow("duration as shown")
            << "" << Dot << "3661.5" << QStringList{"HMMSS1"} << "1:01:01.5";
        QTest::newRow("negative duration as shown")
            << "" << Dot << "-61" << QStringList{"MMSS1"} << "-1:01";
    }

    void resultToInput() {
        QFETCH(QString, Settings);
        QFETCH(TRegional, Regional);
        QFETCH(QString, Input);
        QFETCH(QStringList, Commands);
        OpenWindowFor(Regional, Settings);
        Paste(Input);
        for (const QString& Command : Commands)
            Item(Command)->trigger();
        const QString Shown = ResultText();
        // Ctrl+Q puts the result into the input. The result must not change, and no errors may
        // appear.
        QTest::keySequence(InputBox(), QKeySequence(QStringLiteral("Ctrl+Q")));
        QTEST(InputText(), "Text");
        QCOMPARE(ResultText(), Shown);
        QCOMPARE(ErrorsBox()->toPlainText(), QString());
        // Only a text that differs is a step of its own.
        QStringList Steps{"", Input};
        // For example, "255" in hexadecimal gives "$FF", a third step, while "35" in base 36 gives
        // "35" and no new step.
        if (InputText() != Input)
            Steps.append(InputText());
        QCOMPARE(History(), Steps);
    }

    void resultInputTextOfVectors() {
        const std::vector<long double> Values = {255, -1.5, 0};
        // The vector form joins the elements with ';' inside square brackets, and each element
        // takes the base prefix and fraction.
        const TOutput Hex{.Base = 16};
        QCOMPARE(ResultInputText(Values, Hex), u"[$FF;-$1.8;$0]");
        const TOutput Roman{.OutputType = otRomanNumerals};
        // Roman numerals have no input form, so the elements stay decimal.
        QCOMPARE(ResultInputText(Values, Roman), u"[255;-1.5;0]");
        // An empty vector gives an empty text, with no brackets.
        QCOMPARE(ResultInputText({}, Hex), u"");
    }

    // Status is the status line after its time part. The input's tooltip shows the text size, or
    // the alignment shortcuts when the input is empty. The errors box's tooltip counts the
    // messages.
    void statusAndHints_data() {
        QTest::addColumn<QString>("Input");
        QTest::addColumn<bool>("Grouping");
        QTest::addColumn<QString>("Status");
        QTest::addColumn<QString>("InputHint");
        QTest::addColumn<QString>("Errors");
        QTest::addColumn<QString>("ErrorsHint");
        QTest::newRow("number")
            << "123" << false << ";Input Text Size: 3;Bracket Depth: 0;Tree Depth: 1;Node Count: 1"
            << "Text Size: 3"
            << ""
            << "0 messages.";
        QTest::newRow("empty") << "" << false
                               << ";Input Text Size: 0;Bracket Depth: 0;Tree Depth: 0;Node Count: 0"
                               << "Ctrl+I Indent\nCtrl+L Left Alignment\nCtrl+E Center "
                                  "Alignment\nCtrl+R Right Alignment"
                               << ""
                               << "0 messages.";
        QTest::newRow("one message")
            << "1, 5" << false << ";Input Text Size: 4;Bracket Depth: 0;Tree Depth: 1;Node Count: 1"
            << "Text Size: 4"
            << "[Error] (1, 2..3): Line too long, unused chars"
            << "1 message.";
        QTest::newRow("two messages")
            << "foo+bar" << false
            << ";Input Text Size: 7;Bracket Depth: 0;Tree Depth: 1;Node Count: 1"
            << "Text Size: 7"
            << "[Error] (1, 1..4): Undeclared identifier 'foo'\n"
               "[Error] (1, 5..8): Undeclared identifier 'bar'"
            << "2 messages.";
        // Two bracket pairs give depth 2, and ((1+2))*3 has 5 nodes in a tree of depth 3.
        QTest::newRow("brackets")
            << "((1+2))*3" << false
            << ";Input Text Size: 9;Bracket Depth: 2;Tree Depth: 3;Node Count: 5"
            << "Text Size: 9"
            << ""
            << "0 messages.";
        // 1200 characters, shown with a thousand separator once grouping is on.
        QTest::newRow("grouped counts")
            << QString(1200, u'1') << true
            << ";Input Text Size: 1,200;Bracket Depth: 0;Tree Depth: 1;Node Count: 1"
            << "Text Size: 1,200"
            << ""
            << "0 messages.";
    }

    void statusAndHints() {
        QFETCH(QString, Input);
        QFETCH(bool, Grouping);
        QFETCH(QString, Status);
        // setChecked sets the row's value directly, whatever the current state is, where a trigger
        // would toggle it.
        Item(QStringLiteral("UseThousandSeparator1"))->setChecked(Grouping);
        Paste(Input);
        const QString Line = StatusBox()->text();
        // The calculation time changes between runs, so only its shape is matched and the rest is
        // compared exactly.
        const QRegularExpression Time(QStringLiteral("^Calc Time: \\d\\.\\d{6} s"));
        const QRegularExpressionMatch Match = Time.match(Line);
        QVERIFY2(Match.hasMatch(), qPrintable(Line));
        QCOMPARE(Line.mid(Match.capturedLength()), Status);
        QTEST(InputBox()->toolTip(), "InputHint");
        QTEST(ErrorsBox()->toPlainText(), "Errors");
        QTEST(ErrorsBox()->toolTip(), "ErrorsHint");
    }

    // A result of an input with messages stays, greyed as the unused input is and described as
    // partial; a good result after it has the plain look again.
    void partialResult_data() {
        // Inputs are pasted in turn. Result and Partial describe the last one.
        QTest::addColumn<QStringList>("Inputs");
        QTest::addColumn<QString>("Result");
        QTest::addColumn<bool>("Partial");
        // "7*" lacks an operand, yet a result of 0 is still shown, as partial.
        QTest::newRow("operand missing") << QStringList{"7*"} << "0" << true;
        QTest::newRow("negative exponent") << QStringList{"2^-1"} << "0" << true;
        QTest::newRow("unknown name, open bracket") << QStringList{"1+foo*(2+3"} << "1" << true;
        QTest::newRow("good") << QStringList{"1+2"} << "3" << false;
        QTest::newRow("good after partial") << QStringList{"7*", "7*2"} << "14" << false;
        QTest::newRow("partial after good") << QStringList{"7*2", "7*"} << "0" << true;
        // A greeting clears the partial look. Its result text is not compared.
        QTest::newRow("greeting after partial") << QStringList{"7*", "hello"} << "" << false;
    }

    void partialResult() {
        QFETCH(QStringList, Inputs);
        QFETCH(bool, Partial);
        // The colours are read before any paste, so they are the plain look the greyed colour
        // derives from.
        const QColor Text = InputBox()->palette().color(QPalette::Active, QPalette::Text);
        const QColor Base = InputBox()->palette().color(QPalette::Active, QPalette::Base);
        for (const QString& Input : Inputs)
            Paste(Input);
        if (Inputs.back() != u"hello")
            QTEST(ResultText(), "Result");
        QCOMPARE(ResultBox()->accessibleDescription(),
                 Partial ? QStringLiteral("partial result") : QString());
        const QColor Shown = ResultBox()->palette().color(QPalette::Active, QPalette::Text);
        // A partial result uses the greyed colour derived from the plain text and base colours.
        QCOMPARE(Shown, Partial ? GreyedText(Text, Base) : Text);
        // Even greyed, the result must keep readable contrast against the base.
        QVERIFY(ContrastRatio(Shown, Base) >= ReadableContrast);
    }

    void errorBoxShowsTheFirstThousandMessages() {
        // 1500 illegal characters give 1501 messages: 100 errors, a fatal one, and more.
        Paste(QString(1500, u'@'));
        const QStringList Lines = ErrorsBox()->toPlainText().split(u'\n');
        // The box shows the first 1000 messages only.
        QCOMPARE(Lines.size(), 1000);
        QCOMPARE(Lines.front(),
                 QStringLiteral("[Error] (1, 1..2): Illegal character in input file: '@' ($40)"));
        // Index 100 is the 101st line, the fatal message that follows the first 100 errors.
        QCOMPARE(
            Lines[100],
            QStringLiteral("[Fatal Error] (1, 100..101): Compilation terminated; too many errors"));
        // The tooltip counts every message, not only those shown.
        QCOMPARE(ErrorsBox()->toolTip(), QStringLiteral("1501 messages."));
    }

    void ticksToMicroseconds_data() {
        QTest::addColumn<qint64>("Ticks");
        QTest::addColumn<qint64>("Frequency");
        QTest::addColumn<qint64>("Microseconds");
        // Microseconds are ticks × 1000000 / frequency: 42000 ticks at 10^9 per second are 42 µs.
        QTest::newRow("42 microseconds") << qint64(42'000) << qint64(1'000'000'000) << qint64(42);
        // Halves round away from zero: 500 ticks are 0.5 µs, which gives 1, and −500 gives −1.
        QTest::newRow("half rounds up") << qint64(500) << qint64(1'000'000'000) << qint64(1);
        QTest::newRow("below half") << qint64(499) << qint64(1'000'000'000) << qint64(0);
        QTest::newRow("negative half rounds away")
            << qint64(-500) << qint64(1'000'000'000) << qint64(-1);
        // 3 ticks of a 1000 Hz clock are 3 ms, which is 3000 µs.
        QTest::newRow("millisecond clock") << qint64(3) << qint64(1000) << qint64(3000);
        // 9 × 10^18 × 10^6 overflows 64 bits, yet the result must still be exact.
        QTest::newRow("product beyond 64 bits")
            << qint64(9'000'000'000'000'000'000) << qint64(1'000'000'000)
            << qint64(9'000'000'000'000'000);
    }

    void ticksToMicroseconds() {
        QFETCH(qint64, Ticks);
        QFETCH(qint64, Frequency);
        QTEST(static_cast<qint64>(TicksToMicroseconds(Ticks, Frequency)), "Microseconds");
    }

    void statusLineFormatsTheTime() {
        // 42000 ticks at 10^9 per second, input size 3, bracket depth 0, tree depth 1 and 1 node,
        // matching the text expected below.
        const TRunFigures Figures{42'000, 1'000'000'000, 3, 0, 1, 1};
        // Items are separated by the regional list separator, ';' in the window's settings.
        QCOMPARE(StatusLineText(Figures, {.Regional = &WindowRegional}),
                 std::u16string(u"Calc Time: 0.000042 s;Input Text Size: 3;Bracket Depth: 0;"
                                u"Tree Depth: 1;Node Count: 1"));
        // The decimal comma and " | " as the list separator carry into the line, showing the
        // separators come from the settings passed in.
        const TRegionalSettings Bars{
            .DecimalSeparator = u",", .LeadingZero = 1, .ListSeparator = u" | "};
        QCOMPARE(StatusLineText(Figures, {.Regional = &Bars}),
                 std::u16string(u"Calc Time: 0,000042 s | Input Text Size: 3 | Bracket Depth: 0 | "
                                u"Tree Depth: 1 | Node Count: 1"));
    }

    void greetings_data() {
        QTest::addColumn<QString>("Input");
        QTest::addColumn<bool>("Greeted");
        // The greeting word may be followed by more text and may come in any case, but it needs
        // all five letters.
        QTest::newRow("word") << "hello" << true;
        QTest::newRow("any case, more text") << "HeLLo there 1+2" << true;
        QTest::newRow("shorter than the word") << "hell" << false;
        QTest::newRow("an expression") << "1+2" << false;
    }

    void greetings() {
        QFETCH(QString, Input);
        QFETCH(bool, Greeted);
        // "foo" first produces an error and a status line, which a greeting must leave alone.
        Paste(QStringLiteral("foo"));
        const QString Status = StatusBox()->text();
        Paste(Input);
        QCOMPARE(ResultText().startsWith(u"Hello!"), Greeted);
        if (Greeted) {
            // A greeting clears the errors and leaves the status line as it was.
            QCOMPARE(ErrorsBox()->toPlainText(), QString());
            QCOMPARE(StatusBox()->text(), Status);
        }
    }

    void pasteLimit_data() {
        QTest::addColumn<QString>("Clipboard");
        QTest::addColumn<int>("Length");
        QTest::newRow("short") << "1+2" << 3;
        // Pastes are limited to 65535 UTF-16 units.
        QTest::newRow("at the limit") << QString(65535, u'1') << 65535;
        QTest::newRow("beyond the limit") << QString(70000, u'1') << 65535;
        // The appended character takes two UTF-16 units, so 65534 + 2 passes the limit and the
        // character is dropped whole rather than cut in half.
        QTest::newRow("a character cut in half is dropped")
            << QString(65534, u'1') + QString::fromUtf8("\xF0\x9D\x84\x9E") << 65534;
    }

    void pasteLimit() {
        QFETCH(QString, Clipboard);
        Paste(Clipboard);
        QTEST(static_cast<int>(InputText().size()), "Length");
        // The caret ends after the pasted text.
        QCOMPARE(InputBox()->textCursor().position(), static_cast<int>(InputText().size()));
    }

    void pasteOfNoTextGivesTheEmptyText() {
        Type(QStringLiteral("12"));
        // The clipboard takes ownership of the QMimeData given to it, so it is not deleted here.
        auto* Image = new QMimeData;
        Image->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
        QGuiApplication::clipboard()->setMimeData(Image);
        Item(QStringLiteral("Paste1"))->trigger();
        QCOMPARE(InputText(), QString());
        // An empty paste is a change from "12", so it becomes a step of its own.
        QCOMPARE(History(), (QStringList{"", "1", "12", ""}));
    }

    void richTextIsTypedAsPlainText() {
        auto* Rich = new QMimeData;
        Rich->setHtml(QStringLiteral("<b>1</b>+<i>2</i>"));
        Rich->setText(QStringLiteral("1+2"));
        QGuiApplication::clipboard()->setMimeData(Rich);
        // A direct paste into the box, bypassing the Paste1 command, still takes only the plain
        // text.
        InputBox()->paste();
        QCOMPARE(InputText(), QStringLiteral("1+2"));
        // Bold formatting would show up as this style in the box's HTML.
        QVERIFY(!InputBox()->toHtml().contains(u"font-weight:700"));
        QCOMPARE(ResultText(), QStringLiteral("3"));
    }

    void viewSwitches_data() {
        QTest::addColumn<QString>("Command");
        QTest::addColumn<QString>("Box");
        QTest::newRow("errors") << "ViewErrors1"
                                << "EditErrors";
        QTest::newRow("status") << "ViewStatus1"
                                << "EditStatus";
    }

    void viewSwitches() {
        QFETCH(QString, Command);
        QFETCH(QString, Box);
        auto* Widget = Main->findChild<QWidget*>(Box);
        // Remembered so the box can be shown to come back where it was.
        const QRect Bounds = Widget->geometry();
        Item(Command)->trigger();
        QVERIFY(!Widget->isVisible());
        QVERIFY(!Item(Command)->isChecked());
        // With either box hidden, the input's bottom edge stays directly above the errors box's
        // top.
        QCOMPARE(InputBox()->geometry().bottom() + 1, ErrorsBox()->geometry().top());
        Item(Command)->trigger();
        QVERIFY(Widget->isVisible());
        QCOMPARE(Widget->geometry(), Bounds);
    }

    void formResize_data() {
        QTest::addColumn<QSize>("Client");
        QTest::addColumn<QRect>("Input");
        QTest::addColumn<QRect>("Errors");
        QTest::addColumn<QRect>("Status");
        QTest::addColumn<QRect>("Result");
        // The client size and the expected places of the four boxes. 600 × 400 is 101 pixels wider
        // and 147 taller than the design size; the input and errors boxes each grow by 74, and the
        // status and result boxes move down 147.
        QTest::newRow("design size")
            << QSize(499, 253) << QRect(8, 32, 483, 79) << QRect(8, 111, 483, 55)
            << QRect(10, 175, 481, 21) << QRect(8, 204, 483, 41);
        QTest::newRow("odd height")
            << QSize(600, 400) << QRect(8, 32, 584, 153) << QRect(8, 185, 584, 129)
            << QRect(10, 322, 582, 21) << QRect(8, 351, 584, 41);
        // At 100 pixels the input keeps a height of 19, the errors box shrinks to 0, and the
        // status box moves up to 22.
        QTest::newRow("too small for the input")
            << QSize(150, 100) << QRect(8, 32, 134, 19) << QRect(8, 51, 134, 0)
            << QRect(10, 22, 132, 21) << QRect(8, 51, 134, 41);
    }

    void formResize() {
        QFETCH(QSize, Client);
        // Resizing the central widget directly lays out the boxes without waiting for the window
        // manager.
        Main->centralWidget()->resize(Client);
        QTEST(InputBox()->geometry(), "Input");
        QTEST(ErrorsBox()->geometry(), "Errors");
        QTEST(StatusBox()->geometry(), "Status");
        QTEST(ResultBox()->geometry(), "Result");
    }

    void contextMenusMirrorTheMenus() {
        Type(QStringLiteral("255"));
        // Turns syntax highlighting off, so its mirror in the popup must show it unchecked.
        Item(QStringLiteral("SyntaxHighlight1"))->trigger();
        // A popup item's name is the menu item's name with "1" appended: Undo11 mirrors Undo1.
        QMenu* Popup = ContextMenu(*InputBox());
        QVERIFY(Popup->isVisible());
        QVERIFY(Command(*Popup, QStringLiteral("Undo11"))->isEnabled());
        QVERIFY(!Command(*Popup, QStringLiteral("Redo11"))->isEnabled());
        QVERIFY(!Command(*Popup, QStringLiteral("SyntaxHighlight11"))->isChecked());
        Popup->close();

        // Popup items still work after the popup closes; undo takes "255" back to "25".
        Command(*Popup, QStringLiteral("Undo11"))->trigger();
        QCOMPARE(InputText(), QStringLiteral("25"));
        QMenu* ResultPopup = ContextMenu(*ResultBox());
        QVERIFY(ResultPopup->isVisible());
        ResultPopup->close();
        // 25 is 19 in hexadecimal. The popup's Hex21 checks the main menu's Hex2 as well.
        Command(*ResultPopup, QStringLiteral("Hex21"))->trigger();
        QCOMPARE(ResultText(), QStringLiteral("19\n(16)"));
        QVERIFY(Item(QStringLiteral("Hex2"))->isChecked());
    }

    // A key repaints each box at most once: nothing is set twice or set unchanged.
    void oneRepaintOfEachBoxPerKey() {
        // Counts paint events per watched widget and returns false, so each event is still
        // delivered and painted.
        struct TPaintCounter : QObject {
            std::map<QObject*, int> Paints;
            bool eventFilter(QObject* Watched, QEvent* Event) override {
                if (Event->type() == QEvent::Paint)
                    ++Paints[Watched];
                return false;
            }
        } Counter;
        // Paint events of a scrolling box go to its viewport, while the line edit is painted
        // itself.
        const QList<QWidget*> Boxes = {InputBox()->viewport(), ErrorsBox()->viewport(), StatusBox(),
                                       ResultBox()->viewport()};
        for (QWidget* Box : Boxes)
            Box->installEventFilter(&Counter);
        // Lets the paints pending from opening the window finish before counting starts.
        QTest::qWait(50);
        int StatusPaints = 0;
        for (QChar Character : QStringLiteral("(1+2)*3+foo")) {
            Counter.Paints.clear();
            QTest::keyClicks(InputBox(), QString(Character));
            // Gives each key's repaints time to arrive before they are counted.
            QTest::qWait(20);
            for (QWidget* Box : Boxes)
                QVERIFY2(Counter.Paints[Box] <= 1, qPrintable(Box->parentWidget()->objectName()));
            StatusPaints += Counter.Paints[StatusBox()];
        }
        // The status box did repaint at some point, so the count above is known to reach the
        // widgets.
        QVERIFY(StatusPaints > 0);
    }

    // Shift+Enter breaks the line as Enter does, never with an invisible U+2028.
    void shiftEnterBreaksTheLine() {
        InputBox()->setPlainText(QStringLiteral("1+"));
        InputBox()->moveCursor(QTextCursor::End);
        // Shift+Return with the caret at the end of "1+".
        QTest::keyClick(InputBox(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(InputBox(), QStringLiteral("2"));
        // A plain "\n" lets the second line join the expression, so the result is 3.
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("1+\n2"));
        QCOMPARE(ResultBox()->toPlainText(), QStringLiteral("3"));
    }

    // A companion's shortcut opens it with the keyboard; pressed in the main window while the
    // companion is open, it brings the keyboard back to the companion; pressed in the companion,
    // it hides it. The menu item shows and hides as its check says.
    void companionShortcuts_data() {
        // Each companion's shortcut and the menu item that shows and hides it.
        QTest::addColumn<QString>("Key");
        QTest::addColumn<QString>("Name");
        QTest::newRow("chart") << "Ctrl+G"
                               << "Chart1";
        QTest::newRow("functions") << "Ctrl+F"
                                   << "ViewFunctions1";
        QTest::newRow("favorites") << "Ctrl+O"
                                   << "OrganizeFavorites1";
        QTest::newRow("history") << "Ctrl+K"
                                 << "ViewHistory1";
    }
    void companionShortcuts() {
        QFETCH(QString, Key);
        QFETCH(QString, Name);
        QTest::keySequence(InputBox(), QKeySequence(Key));
        // Activation is asynchronous, so QTRY waits until the companion has taken over.
        QTRY_VERIFY(QApplication::activeWindow() != Main.get());
        QWidget* Companion = QApplication::activeWindow();
        QVERIFY(Companion != nullptr && Item(Name)->isChecked());
        // The main window's handle counts as active while a companion is.
        Main->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Main.get());
        // Pressed in the main window while the companion is open, the shortcut moves activation
        // back to the companion instead of hiding it.
        QTest::keySequence(InputBox(), QKeySequence(Key));
        QTRY_COMPARE(QApplication::activeWindow(), Companion);
        QVERIFY(Companion->isVisible() && Item(Name)->isChecked());
        // The key goes to the companion's focus widget, or to the companion itself if nothing has
        // focus.
        QWidget* Focus =
            QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : Companion;
        QTest::keySequence(Focus, QKeySequence(Key));
        QVERIFY(!Companion->isVisible());
        QVERIFY(!Item(Name)->isChecked());
        // The menu item shows the companion again.
        Item(Name)->trigger();
        QVERIFY(Companion->isVisible());
        // The main window's handle counts as active while a companion is.
        Main->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Main.get());
        // Triggered while the companion is shown, the item hides it.
        Item(Name)->trigger();
        QVERIFY(!Companion->isVisible());
    }

    // The end of the program closes every window; the companions open then come back with the
    // next start.
    void openCompanionsComeBack() {
        // All four companions open at once.
        const QStringList Names = {"Chart1", "ViewFunctions1", "OrganizeFavorites1",
                                   "ViewHistory1"};
        for (const QString& Name : Names)
            Item(Name)->trigger();
        // Closing every top-level window, as the end of the program does, must not clear the
        // stored open state.
        Main->close();
        for (QWidget* Window : QApplication::topLevelWidgets())
            Window->close();
        // Closing the window writes the settings, with each companion recorded as open.
        const std::string Stored = CloseWindow();
        for (const char* Key :
             {"Chart=1", "OrganizeFavorites=1", "ViewFunctions=1", "ViewHistory=1"})
            QVERIFY2(Stored.find(Key) != std::string::npos, Key);
        OpenWindow(Stored);
        for (const QString& Name : Names)
            QVERIFY2(Item(Name)->isChecked(), qPrintable(Name));
        int Shown = 0;
        for (const QWidget* Window : QApplication::topLevelWidgets())
            Shown += Window != Main.get() && Window->isVisible() ? 1 : 0;
        // All four companions reappear as separate windows beside the main one.
        QCOMPARE(Shown, 4);
    }

    // The definitions window is a companion like the others: Use and Append put a stored
    // definition into the input, the command's check follows the window, and its position is
    // kept in a section of its own.
    void definitionsWindow() {
        CloseWindow();
        // A settings file with one stored definition, r := 2.
        OpenWindow("[Definitions]\nCount=1\nName0=r\nText0=r := 2\nValue0=2\n");
        Item(QStringLiteral("ViewDefinitions1"))->trigger();
        // The definitions window is a child of the main window, named fDefinitions.
        auto* Window = Main->findChild<TfTableForm*>(QStringLiteral("fDefinitions"));
        QVERIFY(Window != nullptr && Window->isVisible());
        QVERIFY(Item(QStringLiteral("ViewDefinitions1"))->isChecked());
        auto* Grid = Window->findChild<QTableView*>();
        // Use and Append act on the selected row, so the first row is selected.
        Grid->setCurrentIndex(Grid->model()->index(0, 0));
        // Finds a popup command by its caption without the '&' mnemonic marker.
        const auto Run = [&](const QString& Caption) {
            for (QAction* Action :
                 Window->findChild<QMenu*>(QStringLiteral("PopupMenu"))->actions())
                if (QString(Action->text()).remove(u'&') == Caption)
                    Action->trigger();
        };
        InputBox()->setPlainText(QStringLiteral("7"));
        // Use replaces the input with the definition's text.
        Run(QStringLiteral("Use"));
        QCOMPARE(InputText(), QStringLiteral("r := 2"));
        // Appended on a line of its own, as favorites and history entries are.
        InputBox()->setPlainText(QStringLiteral("s := 1"));
        Run(QStringLiteral("Append"));
        QCOMPARE(InputText(), QStringLiteral("s := 1\nr := 2"));
        Window->hide();
        // Hiding the window clears its command's check.
        QVERIFY(!Item(QStringLiteral("ViewDefinitions1"))->isChecked());
        // The window's position is saved under a section named after it.
        QVERIFY(CloseWindow().find("[fDefinitions]") != std::string::npos);
        // Opens a new window so that cleanup has one to close.
        OpenWindow({});
    }

    void windowNamesForScreenReaders() {
        QCOMPARE(Main->windowTitle(), QStringLiteral("Tallix Calculator"));
        QCOMPARE(Main->accessibleName(), QStringLiteral("Tallix Calculator"));
        // Each box's accessible name equals its object name.
        for (const char* Name : {"Input", "EditErrors", "EditStatus", "EditResult"})
            QCOMPARE(Main->findChild<QWidget*>(Name)->accessibleName(), QString::fromLatin1(Name));
    }
};

// Creates the application and runs each private slot with its data rows. The moc include is needed
// because Q_OBJECT sits in a .cpp file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
