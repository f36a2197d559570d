// SPDX-License-Identifier: GPL-3.0-or-later
// Highlighting of the input box: the pair colours, the bracket table, the error and bracket
// looks read back from the box's formatting, and what highlighting leaves untouched.
#include "uColors.h"
#include "uDriver.h"
#include "uHighlight.h"
#include "uNamespace.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace {

// Columns are zero-based, with the end excluded: {0, 2, 3} covers only position 2 of the first
// line.
struct TMsg {
    uint32_t Line;
    uint32_t X0;
    uint32_t X1;
    const char16_t* Text;
};

// Each entry is added as an error with 0 as its first argument.
TParserMessages MakeMessages(std::initializer_list<TMsg> List) {
    TParserMessages Messages;
    for (const TMsg& M : List)
        Messages.Add(0, M.Line, M.X0, M.X1, M.Text, mlError);
    return Messages;
}

// The box's active text colour, from which the pair colours and the grey are derived.
QRgb TextColor(const QTextEdit& Input) {
    return Input.palette().color(QPalette::Active, QPalette::Text).rgb();
}

QColor BaseColor(const QTextEdit& Input) {
    return Input.palette().color(QPalette::Active, QPalette::Base);
}

// The grey of error ranges, computed from the same palette so the looks can be compared exactly.
QRgb GrayColor(const QTextEdit& Input) {
    return GreyedText(QColor(TextColor(Input)), BaseColor(Input)).rgb();
}

QRgb PairColor(const QTextEdit& Input, int32_t I) {
    return ReadableOn(QColor(BracketColor(I, TextColor(Input))), BaseColor(Input)).rgb();
}

// One letter per position of the box: "." as typed, "g" grey, "s" grey and struck out, a
// digit the bold colour of that pair, "\n" a line break. "?" is any other look, "!" two
// looks at one position, ">" a format beyond its line.
QString Looks(const QTextEdit& Input) {
    QString Result;
    // One block per line of the box, with "\n" written between blocks.
    for (QTextBlock Block = Input.document()->begin(); Block.isValid(); Block = Block.next()) {
        if (Block != Input.document()->begin())
            Result += u'\n';
        // A block's length includes its line separator, so one less gives the visible characters.
        QString Line(Block.length() - 1, u'.');
        // Only the layout's additional formats are read, not formats stored in the text.
        for (const QTextLayout::FormatRange& Range : Block.layout()->formats()) {
            const QTextCharFormat& F = Range.format;
            const QRgb Color = F.foreground().color().rgb();
            QChar Look = u'?';
            if (Color == GrayColor(Input) && !F.fontStrikeOut() && F.fontWeight() <= QFont::Normal)
                Look = u'g';
            else if (Color == GrayColor(Input) && F.fontStrikeOut() &&
                     F.fontWeight() <= QFont::Normal)
                Look = u's';
            // Only pairs 0 to 9 are tried; a bold colour of any later pair stays "?".
            for (int32_t I = 0; I < 10 && Look == u'?'; ++I) {
                if (Color == PairColor(Input, I) && !F.fontStrikeOut() &&
                    F.fontWeight() == QFont::Bold)
                    Look = QChar(u'0' + I);
            }
            // A range outside its line adds ">" after the line's text instead of being placed.
            if (Range.start < 0 || Range.start + Range.length > Line.size()) {
                Result += u'>';
                continue;
            }
            for (int32_t P = Range.start; P < Range.start + Range.length; ++P) {
                // Overlapping formats would leave the look to the drawing order.
                Line[P] = Line[P] == u'.' ? Look : u'!';
            }
        }
        Result += Line;
    }
    return Result;
}

} // namespace

// Lets TParserMessages be a QTest data column.
Q_DECLARE_METATYPE(TParserMessages)

class HighlightTest : public QObject {
    Q_OBJECT

public:
    // QTEST_MAIN calls this before the application object is created.
    static void initMain();

private slots:
    void spectrum_data();
    void spectrum();
    void pairColors();
    void bracketTable_data();
    void bracketTable();
    void tableLimit();
    void looks_data();
    void looks();
    void engineMessages_data();
    void engineMessages();
    void switches_data();
    void switches();
    void leavesTextHistoryAndNotifications();
    void repaintsOnce();
    void readableOnEveryPalette_data();
    void readableOnEveryPalette();
};

// Hue runs round six 255-step edges of the colour cube (red, yellow, green, cyan, blue, magenta)
// with a period of 1530, so 1530 is red again and −1 wraps to 1529. 1530 + 638 is 510 + 128: green
// with blue at 128.
void HighlightTest::spectrum_data() {
    QTest::addColumn<int32_t>("Hue");
    QTest::addColumn<QColor>("Expected");
    const auto Row = [](int32_t Hue, int R, int G, int B) {
        QTest::addRow("%d", Hue) << Hue << QColor(R, G, B);
    };
    Row(0, 255, 0, 0);
    Row(255, 255, 255, 0);
    Row(256, 254, 255, 0);
    Row(510, 0, 255, 0);
    Row(511, 0, 255, 1);
    Row(765, 0, 255, 255);
    Row(766, 0, 254, 255);
    Row(1020, 0, 0, 255);
    Row(1021, 1, 0, 255);
    Row(1275, 255, 0, 255);
    Row(1276, 255, 0, 254);
    Row(1529, 255, 0, 1);
    Row(1530, 255, 0, 0);
    Row(1530 + 638, 0, 255, 128);
    Row(-1, 255, 0, 1);
}

void HighlightTest::spectrum() {
    QFETCH(int32_t, Hue);
    QFETCH(QColor, Expected);
    QCOMPARE(QColor(SpectrumColor(Hue)), Expected);
}

void HighlightTest::pairColors() {
    // MixColors averages each channel, rounding down: (10+1)/2 = 5, (200+0)/2 = 100, (255+254)/2 =
    // 254.
    QCOMPARE(QColor(MixColors(qRgb(10, 200, 255), qRgb(1, 0, 254))), QColor(5, 100, 254));
    const QRgb Black = qRgb(0, 0, 0);
    // Pair 0 mixes the text colour with red at hue 0: (127,0,0) on black text, (255,127,127) on
    // white.
    QCOMPARE(QColor(BracketColor(0, Black)), QColor(127, 0, 0));
    QCOMPARE(QColor(BracketColor(0, qRgb(255, 255, 255))), QColor(255, 127, 127));
    // Hues of the first twelve pairs in index order; each pair's colour is the text colour mixed
    // with its spectrum colour.
    const int32_t Hues[] = {0, 510, 1020, 255, 765, 1275, 638, 1148, 128, 893, 1403, 383};
    for (int32_t I = 0; I < 12; ++I) {
        QCOMPARE(QColor(BracketColor(I, Black)), QColor(MixColors(Black, SpectrumColor(Hues[I]))));
    }
}

// Pairs as "open-close" positions plus 1, in the order of the openings.
void HighlightTest::bracketTable_data() {
    // Positions are 1-based, and a closing position of 0 marks an opening that never closes. Each
    // of CR LF, a lone CR and a lone LF counts as one position, while LF followed by CR counts as
    // two.
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QString>("Pairs");
    QTest::newRow("kinds do not matter") << "(1+[2)]"
                                         << "1-7 4-6";
    QTest::newRow("unclosed outer") << "((1)"
                                    << "1-0 2-4";
    QTest::newRow("closing alone") << "1)"
                                   << "";
    QTest::newRow("closing first") << ")(1}"
                                   << "2-4";
    QTest::newRow("braces") << "{[()]}"
                            << "1-6 2-5 3-4";
    QTest::newRow("LF is one position") << "(1\n+2)"
                                        << "1-6";
    QTest::newRow("CR LF is one position") << "(1\r\n+2)"
                                           << "1-6";
    QTest::newRow("lone CR is one position") << "(1\r\r+2)"
                                             << "1-7";
    QTest::newRow("LF CR is two breaks") << "(1\n\r+2)"
                                         << "1-7";
}

void HighlightTest::bracketTable() {
    QFETCH(QString, Text);
    QFETCH(QString, Pairs);
    TBracketTable Table;
    // The table starts filled with 7s, so entries left unwritten would show up unless
    // FindBracketPairs zeroes them.
    Table.fill({7, 7, 7});
    FindBracketPairs(Text.toStdU16String(), qRgb(0, 0, 0), Table);
    QStringList Found;
    for (int32_t I = 0; I < BracketTableSize && Table[I].PosOpen != 0; ++I) {
        Found << QString("%1-%2").arg(Table[I].PosOpen).arg(Table[I].PosClose);
        // An entry's colour follows its index, which is the order of the openings.
        QCOMPARE(QColor(Table[I].Color), QColor(BracketColor(I, qRgb(0, 0, 0))));
    }
    QCOMPARE(Found.join(u' '), Pairs);
    for (int32_t I = static_cast<int32_t>(Found.size()); I < BracketTableSize; ++I) {
        QCOMPARE(Table[I].PosOpen, 0);
        QCOMPARE(Table[I].PosClose, 0);
    }
}

// Openings past the table are matched but not coloured, and the pairs around them stay right.
void HighlightTest::tableLimit() {
    // The text is Depth openings, "1", Depth closings and then "+(2)". The outermost pair opens at
    // 1 and closes at 2·Depth + 1; the last entry mirrors its opening at BracketTableSize.
    const int32_t Depth = BracketTableSize + 76;
    const QString Text =
        QString(Depth, u'(') + u'1' + QString(Depth, u')') + QStringLiteral("+(2)");
    TBracketTable Table;
    FindBracketPairs(Text.toStdU16String(), qRgb(0, 0, 0), Table);
    QCOMPARE(Table[0].PosOpen, 1);
    QCOMPARE(Table[0].PosClose, 2 * Depth + 1);
    QCOMPARE(Table[BracketTableSize - 1].PosOpen, BracketTableSize);
    QCOMPARE(Table[BracketTableSize - 1].PosClose, 2 * Depth + 2 - BracketTableSize);

    QTextEdit Input;
    Input.setPlainText(Text);
    // Errors off and brackets on.
    HighlightInput(Input, {}, false, true);
    const QString Shown = Looks(Input);
    // Exactly the two brackets of each stored pair are coloured. The deeper brackets and the "1"
    // between them stay plain, and so does "+(2)", since the table is already full when it is
    // reached.
    QCOMPARE(Shown.size() - Shown.count(u'.'), 2 * BracketTableSize);
    QCOMPARE(Shown.mid(BracketTableSize, 2 * (Depth - BracketTableSize) + 1),
             QString(2 * (Depth - BracketTableSize) + 1, u'.'));
    QCOMPARE(Shown.right(4), QString("...."));
}

void HighlightTest::looks_data() {
    QTest::addColumn<QString>("Text");
    QTest::addColumn<TParserMessages>("Messages");
    QTest::addColumn<QString>("Expected");
    // The message text chooses the look: "Line too long, unused chars" strikes through and other
    // texts turn grey. With the same start the last message listed wins; a later start draws over
    // an earlier one whichever is listed first; and bracket colours draw over both.
    const char16_t* Unused = u"Line too long, unused chars";
    QTest::newRow("plain") << "1+2+3" << TParserMessages() << ".....";
    QTest::newRow("grey") << "1+2+3" << MakeMessages({{0, 2, 3, u"Error"}}) << "..g..";
    QTest::newRow("struck") << "1+2+3" << MakeMessages({{0, 2, 5, Unused}}) << "..sss";
    QTest::newRow("past the end") << "1+2+3" << MakeMessages({{0, 3, 90, u"x"}}) << "...gg";
    QTest::newRow("starts after the end") << "1+2+3" << MakeMessages({{0, 5, 6, u"x"}}) << ".....";
    QTest::newRow("empty span") << "1+2+3" << MakeMessages({{0, 1, 1, u"x"}}) << ".....";
    QTest::newRow("no such line") << "1+2+3" << MakeMessages({{1, 0, 1, u"x"}}) << ".....";
    QTest::newRow("second line") << "12\n34" << MakeMessages({{1, 1, 2, u"x"}}) << "..\n.g";
    QTest::newRow("from a line break on")
        << "12\n34" << MakeMessages({{0, 2, 4, u"x"}}) << "..\ng.";
    QTest::newRow("column past its line")
        << "12\n34" << MakeMessages({{0, 3, 4, u"x"}}) << "..\n..";
    QTest::newRow("third line") << "1\n\n2+3" << MakeMessages({{2, 1, 3, Unused}}) << ".\n\n.ss";
    QTest::newRow("same start, last wins")
        << "1+2+3" << MakeMessages({{0, 1, 3, Unused}, {0, 1, 2, u"x"}}) << ".gs..";
    QTest::newRow("same start, last wins, reversed")
        << "1+2+3" << MakeMessages({{0, 1, 2, u"x"}, {0, 1, 3, Unused}}) << ".ss..";
    QTest::newRow("later start draws over")
        << "1+2+3" << MakeMessages({{0, 0, 4, u"x"}, {0, 1, 2, Unused}}) << "gsgg.";
    QTest::newRow("later start draws over, listed first")
        << "1+2+3" << MakeMessages({{0, 1, 2, Unused}, {0, 0, 4, u"x"}}) << "gsgg.";
    QTest::newRow("brackets over marks")
        << "(1)+[2" << MakeMessages({{0, 0, 6, Unused}}) << "0s0s1s";
    QTest::newRow("brackets on two lines") << "(1\n+[2)]" << TParserMessages() << "0.\n.1.10";
    QTest::newRow("set with CR LF")
        << "(1\r\n+[2)]" << MakeMessages({{1, 2, 3, u"x"}}) << "0.\n.1g10";
}

void HighlightTest::looks() {
    QFETCH(QString, Text);
    QFETCH(TParserMessages, Messages);
    QFETCH(QString, Expected);
    QTextEdit Input;
    Input.setPlainText(Text);
    // Both kinds of highlighting switched on.
    HighlightInput(Input, Messages, true, true);
    QCOMPARE(Looks(Input), Expected);
}

void HighlightTest::engineMessages_data() {
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QString>("Expected");
    QTest::newRow("unused part") << "1, 5"
                                 << ".s..";
    QTest::newRow("unused part on the second line") << "2\n*3 4"
                                                    << ".\n...s";
    QTest::newRow("undeclared identifier") << "2+x1"
                                           << "..gg";
    QTest::newRow("unclosed bracket") << "(1+2"
                                      << "0...";
}

// The spans the parser reports for the box's own text land on the characters they name.
void HighlightTest::engineMessages() {
    QFETCH(QString, Text);
    QFETCH(QString, Expected);
    // The functions are registered first so that Calculate can resolve names in the box's text; an
    // unclosed bracket shows only its pair colour.
    RegisterFunctions();
    QTextEdit Input;
    Input.setPlainText(Text);
    const TCalculation Calculation = Calculate(Input.toPlainText().toStdU16String());
    HighlightInput(Input, Calculation.Messages, true, true);
    QCOMPARE(Looks(Input), Expected);
}

void HighlightTest::switches_data() {
    QTest::addColumn<bool>("Errors");
    QTest::addColumn<bool>("Brackets");
    QTest::addColumn<QString>("Expected");
    QTest::newRow("both") << true << true << "0gg0ss";
    QTest::newRow("errors") << true << false << "ggggss";
    QTest::newRow("brackets") << false << true << "0..0..";
    QTest::newRow("none") << false << false << "......";
}

// Switching a kind off takes its colouring away at once, whatever was shown before.
void HighlightTest::switches() {
    QFETCH(bool, Errors);
    QFETCH(bool, Brackets);
    QFETCH(QString, Expected);
    const TParserMessages Messages =
        MakeMessages({{0, 0, 4, u"x"}, {0, 4, 6, u"Line too long, unused chars"}});
    QTextEdit Input;
    Input.setPlainText("(12)34");
    // Each target setting is applied after both kinds were on and after both were off, so the
    // result must not depend on what was shown before.
    for (const bool Before : {true, false}) {
        HighlightInput(Input, Messages, Before, Before);
        HighlightInput(Input, Messages, Errors, Brackets);
        QCOMPARE(Looks(Input), Expected);
    }
}

void HighlightTest::leavesTextHistoryAndNotifications() {
    QTextEdit Input;
    Input.setPlainText("(1+2)\n+3, 4");
    // Typing "x" over positions 2 to 8 makes an undo step, then positions 1 to 4 are selected
    // before any highlighting is done.
    QTextCursor Cursor = Input.textCursor();
    Cursor.setPosition(2);
    Cursor.setPosition(8, QTextCursor::KeepAnchor);
    Input.setTextCursor(Cursor);
    QTest::keyClicks(&Input, "x");
    Cursor.setPosition(1);
    Cursor.setPosition(4, QTextCursor::KeepAnchor);
    Input.setTextCursor(Cursor);
    const QString Text = Input.toPlainText();
    const int32_t UndoSteps = Input.document()->availableUndoSteps();
    QVERIFY(Input.document()->isUndoAvailable());
    QSignalSpy TextChanged(&Input, &QTextEdit::textChanged);
    QSignalSpy ContentsChanged(Input.document(), &QTextDocument::contentsChanged);
    QSignalSpy ContentsChange(Input.document(), &QTextDocument::contentsChange);
    QSignalSpy Modified(Input.document(), &QTextDocument::modificationChanged);
    // Clearing the flag can itself emit modificationChanged, so that spy is emptied afterwards.
    Input.document()->setModified(false);
    Modified.clear();

    const TParserMessages Messages = MakeMessages({{0, 1, 3, u"unused chars"}});
    for (const bool On : {true, false}) {
        // Turning highlighting on or off must leave the text, the undo and redo counts, the
        // selection and every change signal untouched.
        HighlightInput(Input, Messages, On, On);
        QCOMPARE(Input.toPlainText(), Text);
        QCOMPARE(Input.document()->availableUndoSteps(), UndoSteps);
        QCOMPARE(Input.document()->availableRedoSteps(), 0);
        QCOMPARE(TextChanged.count(), 0);
        QCOMPARE(ContentsChanged.count(), 0);
        QCOMPARE(ContentsChange.count(), 0);
        QCOMPARE(Modified.count(), 0);
        QCOMPARE(Input.textCursor().anchor(), 1);
        QCOMPARE(Input.textCursor().position(), 4);
    }
    // The typed edit is still the most recent undo step, so one undo brings back the original
    // text.
    Input.undo();
    QCOMPARE(Input.toPlainText(), QString("(1+2)\n+3, 4"));
}

// The box is drawn once for a whole re-colouring, not once per coloured range.
void HighlightTest::repaintsOnce() {
    struct TPaintCounter : QObject {
        int32_t Paints = 0;
        // Counts paint events on the viewport and returns false so painting still happens.
        bool eventFilter(QObject*, QEvent* Event) override {
            Paints += Event->type() == QEvent::Paint;
            return false;
        }
    } Counter;
    QTextEdit Input;
    Input.setPlainText("((1)+[2]) + {3, 4}\n(5)");
    Input.show();
    // Pending paints from showing the box are handled before the counter is installed, so only the
    // re-colouring is counted.
    QVERIFY(QTest::qWaitForWindowExposed(&Input));
    QCoreApplication::processEvents();
    Input.viewport()->installEventFilter(&Counter);
    HighlightInput(Input, MakeMessages({{0, 14, 18, u"unused chars"}}), true, true);
    QCoreApplication::processEvents();
    QCOMPARE(Counter.Paints, 1);
}

void HighlightTest::readableOnEveryPalette_data() {
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("base");
    // Light and dark bases, including ones where the text itself reads poorly, such as black text
    // on a dark base.
    QTest::newRow("light") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("light grey box") << QColor(0, 0, 0) << QColor(239, 239, 239);
    QTest::newRow("dark") << QColor(255, 255, 255) << QColor(45, 45, 45);
    QTest::newRow("dark, black text") << QColor(Qt::black) << QColor(30, 30, 30);
    QTest::newRow("dark blue") << QColor(220, 220, 200) << QColor(0, 0, 80);
}

// Errors stay readable and plainly fainter than the text; every pair's colour reads on the
// box and keeps its hue, as the pair colours on white keep it exactly.
void HighlightTest::readableOnEveryPalette() {
    QFETCH(QColor, text);
    QFETCH(QColor, base);
    QTextEdit Input;
    QPalette Palette = Input.palette();
    Palette.setColor(QPalette::Text, text);
    Palette.setColor(QPalette::Base, base);
    Input.setPalette(Palette);
    // Seven nested pairs around "1+foo", with "foo" at columns 9 to 12 marked as an error.
    Input.setPlainText(QStringLiteral("(((((((1+foo)))))))"));
    HighlightInput(Input, MakeMessages({{0, 9, 12, u"Undeclared identifier 'foo'"}}), true, true);
    QCOMPARE(Looks(Input), QStringLiteral("0123456..ggg6543210"));

    const QColor Grey(GrayColor(Input));
    // The grey must reach ReadableContrast and, unless the text itself falls short of it, have
    // under half the text's contrast.
    QVERIFY2(ContrastRatio(Grey, base) >= ReadableContrast, qPrintable(Grey.name()));
    QVERIFY(ContrastRatio(text, base) < ReadableContrast ||
            ContrastRatio(Grey, base) < ContrastRatio(text, base) / 2);
    // Every pair colour must read on the base. Its hue must stay within 3 degrees, measured the
    // short way round the 360-degree wheel, and a colour that already reads is shown unchanged.
    for (int32_t I = 0; I < 7; ++I) {
        const QColor Wanted(BracketColor(I, text.rgb()));
        const QColor Shown(PairColor(Input, I));
        QVERIFY2(ContrastRatio(Shown, base) >= ReadableContrast,
                 qPrintable(Wanted.name() + u' ' + Shown.name()));
        if (Wanted.hslSaturation() > 0) {
            const int Turn = qAbs(Shown.hslHue() - Wanted.hslHue());
            QVERIFY2(qMin(Turn, 360 - Turn) <= 3, qPrintable(Wanted.name() + u' ' + Shown.name()));
        }
        if (ContrastRatio(Wanted, base) >= ReadableContrast)
            QCOMPARE(Shown, Wanted);
    }
}

// The box must exist without a display, as on a build machine.
void HighlightTest::initMain() {
    // The offscreen platform is set only when none is chosen, so an explicit QT_QPA_PLATFORM still
    // applies.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Creates the application and runs every private slot; the moc include supplies the Q_OBJECT code
// for this class.
QTEST_MAIN(HighlightTest)
#include "HighlightTest.moc"
