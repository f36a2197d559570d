// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop message window: the level's caption, the buttons asked for, the one chosen.
#include "uMessageHistory.h"
#include "uMessageWindow.h"
#include "uQtText.h"
#include "uShownText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>

// These metatype declarations let QTest::addColumn and QFETCH hold the level and button types in
// data tables.
Q_DECLARE_METATYPE(TMessageLevel)
Q_DECLARE_METATYPE(TMsgButton)

class MessageWindowTest : public QObject {
    Q_OBJECT

    // What the window showed, read while it is open.
    QString FTitle;
    // The box's main text, compared as given, with no translation or elision expected for short
    // texts.
    QString FText;
    // Button captions in the order the box lists them; the tests sort them before comparing, so
    // the box's layout order does not matter.
    QStringList FButtons;

    // Once the window is open: notes what it shows, then presses the button with Caption,
    // Escape when Caption is empty, or Enter for "Enter".
    void AnswerWith(const QString& Caption) {
        // A zero-delay single shot runs only once an event loop spins, which here is the modal
        // loop of the box opened next. AnswerWith must therefore be called before the blocking
        // call that shows the box.
        QTimer::singleShot(0, this, [this, Caption] {
            // While the message window is open, the box is the active modal widget.
            auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(Box != nullptr);
            FTitle = Box->windowTitle();
            FText = Box->text();
            // Cleared so that captions from an earlier answer do not pile up.
            FButtons.clear();
            for (QAbstractButton* Button : Box->buttons())
                FButtons << Button->text();
            // Return presses the default button; the data rows expect the first button, or No for
            // a destructive question. Escape presses the escape button, which the rows expect to
            // be the last one.
            if (Caption.isEmpty() || Caption == QStringLiteral("Enter")) {
                QTest::keyClick(Box, Caption.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
                return;
            }
            // Captions are matched exactly, "&" mnemonics included; a caption that matches no
            // button clicks nothing and leaves the box open.
            for (QAbstractButton* Button : Box->buttons()) {
                if (Button->text() == Caption)
                    Button->click();
            }
        });
    }

private slots:
    // Each row: level, buttons asked for, the caption to press (empty means Escape), and the
    // expected title, captions and answer. An empty button set is expected to show a single OK.
    void answers_data() {
        QTest::addColumn<TMessageLevel>("Level");
        QTest::addColumn<TMsgButtons>("Buttons");
        QTest::addColumn<QString>("Press");
        QTest::addColumn<QString>("Title");
        QTest::addColumn<QStringList>("Shown");
        QTest::addColumn<TMsgButton>("Answer");
        // Shared by the three error rows, which differ only in how the box is answered.
        const TMsgButtons RetryIgnore = MsgButtons({TMsgButton::Retry, TMsgButton::Ignore});
        QTest::newRow("information") << mlInformation << MsgButtons({TMsgButton::Ok}) << "OK"
                                     << "Information" << QStringList{"OK"} << TMsgButton::Ok;
        QTest::newRow("no buttons gives OK") << mlWarning << TMsgButtons(0) << "OK"
                                             << "Warning" << QStringList{"OK"} << TMsgButton::Ok;
        QTest::newRow("retry") << mlError << RetryIgnore << "&Retry"
                               << "Error" << QStringList{"&Retry", "&Ignore"} << TMsgButton::Retry;
        QTest::newRow("ignore") << mlError << RetryIgnore << "&Ignore"
                                << "Error" << QStringList{"&Retry", "&Ignore"}
                                << TMsgButton::Ignore;
        QTest::newRow("escape answers with the last button")
            << mlError << RetryIgnore << ""
            << "Error" << QStringList{"&Retry", "&Ignore"} << TMsgButton::Ignore;
        QTest::newRow("confirmation")
            << mlConfirmation
            << MsgButtons({TMsgButton::Yes, TMsgButton::NoToAll, TMsgButton::Cancel})
            << "N&o to All"
            << "Confirm" << QStringList{"&Yes", "N&o to All", "Cancel"} << TMsgButton::NoToAll;
        QTest::newRow("Enter answers with the first button")
            << mlConfirmation << MsgButtons({TMsgButton::Yes, TMsgButton::No}) << "Enter"
            << "Confirm" << QStringList{"&Yes", "&No"} << TMsgButton::Yes;
        QTest::newRow("Enter answers a destructive question with No")
            << mlConfirmation << DestructiveButtons({TMsgButton::Yes, TMsgButton::No}) << "Enter"
            << "Confirm" << QStringList{"&Yes", "&No"} << TMsgButton::No;
        QTest::newRow("fatal error") << mlFatalError << MsgButtons({TMsgButton::Abort}) << "&Abort"
                                     << "Fatal Error" << QStringList{"&Abort"} << TMsgButton::Abort;
    }

    // The text is fixed for all rows, so only the level, buttons and answer vary.
    void answers() {
        QFETCH(TMessageLevel, Level);
        QFETCH(TMsgButtons, Buttons);
        QFETCH(QString, Press);
        AnswerWith(Press);
        // This blocks until the callback set up by AnswerWith presses a button.
        const TMsgButton Answer = ShowMessageWindow(Level, u"File 'a.txt' is locked.", Buttons);
        QTEST(Answer, "Answer");
        QTEST(FTitle, "Title");
        QCOMPARE(FText, QStringLiteral("File 'a.txt' is locked."));
        QFETCH(QStringList, Shown);
        // Both lists are sorted so the check ignores the order in which the platform lays out the
        // buttons.
        std::sort(Shown.begin(), Shown.end());
        FButtons.sort();
        QCOMPARE(FButtons, Shown);
    }

    void reportsGoThroughTheWindow() {
        // Installs the window as the target of reports, so ErrorRetry below opens a box instead of
        // writing to the console.
        InstallMessageWindow();
        AnswerWith(QStringLiteral("&Ignore"));
        // Choosing Ignore makes ErrorRetry return false.
        QVERIFY(!ErrorRetry(u"Cannot copy %1"));
        QCOMPARE(FTitle, QStringLiteral("Error"));
        // Reset before the history checks, so no later report reaches a window that nobody
        // answers.
        MessageWindow = nullptr;
        // No parameters were given, so the "%1" placeholder stays in the recorded text as written.
        QCOMPARE(ShownMessages().back().Text, QStringLiteral("Cannot copy %1"));
        QCOMPARE(ShownMessages().back().Level, mlError);
    }

    // Newest last, with the level's caption; a long run keeps only the latest messages.
    void messagesWindowListsTheShownMessages() {
        // After MaxShownMessages + 1 fillers and two more messages, the history is three over its
        // limit. It keeps only the latest MaxShownMessages, so the warning and the fatal error end
        // up last.
        ClearShownMessages();
        for (size_t i = 0; i <= MaxShownMessages; ++i)
            RecordShownMessage(mlInformation, u"filler");
        RecordShownMessage(mlWarning, u"Forcing close file 'a.txt'.");
        RecordShownMessage(mlFatalError, u"Out of memory\nwhile reading");
        QCOMPARE(ShownMessages().size(), MaxShownMessages);
        // A parentless window is built from the current history; its list is found by the
        // accessible name "Messages".
        TfMessages Window(nullptr);
        QTreeWidget* List = nullptr;
        for (auto* Candidate : Window.findChildren<QTreeWidget*>())
            if (Candidate->accessibleName() == QStringLiteral("Messages"))
                List = Candidate;
        QVERIFY(List != nullptr);
        QCOMPARE(List->topLevelItemCount(), static_cast<int>(MaxShownMessages));
        const QTreeWidgetItem* Last = List->topLevelItem(List->topLevelItemCount() - 1);
        const QTreeWidgetItem* BeforeLast = List->topLevelItem(List->topLevelItemCount() - 2);
        // Columns are time stamp, level caption and text. The text's line break is shown as a
        // single space.
        QCOMPARE(BeforeLast->text(1), QStringLiteral("Warning"));
        QCOMPARE(BeforeLast->text(2), QStringLiteral("Forcing close file 'a.txt'."));
        QCOMPARE(Last->text(1), QStringLiteral("Fatal Error"));
        QCOMPARE(Last->text(2), QStringLiteral("Out of memory while reading"));
        // The newest entry is made current, so it is the one in view.
        QCOMPARE(List->currentItem(), Last);
        QVERIFY(
            QDateTime::fromString(Last->text(0), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
        // The window must be exposed before the key goes to the list; Escape on the list is
        // expected to hide the whole window.
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        QTest::keyClick(List, Qt::Key_Escape);
        QVERIFY(!Window.isVisible());
        // Cleared again so other tests start from an empty history.
        ClearShownMessages();
    }

    // A report of any length shows as a box of bounded size.
    void elidesLongTexts_data() {
        // A line is kept to MaxMessageLineLength UTF-16 units. A longer line keeps
        // MaxMessageLineLength - 1 units plus an ellipsis, so its length stays at the limit.
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Shown");
        // U+2026, the single-character ellipsis.
        const QString Ellipsis(QChar(0x2026));
        const QString Full(MaxMessageLineLength, u'a');
        QStringList Lines;
        // MaxMessageLines short lines "0", "1", …, exactly at the line limit.
        for (size_t Index = 0; Index < MaxMessageLines; ++Index)
            Lines << QString::number(Index);
        QTest::newRow("short") << "File 'a.txt' is locked."
                               << "File 'a.txt' is locked.";
        QTest::newRow("line at the limit") << Full << Full;
        QTest::newRow("line one longer") << Full + u"b"_qs << Full.left(Full.size() - 1) + Ellipsis;
        // 10 << 20 is 10,485,760 characters, cut to the same length as a line one over the limit.
        QTest::newRow("10 MB line")
            << QString(10 << 20, u'x') << QString(MaxMessageLineLength - 1, u'x') + Ellipsis;
        // MaxMessageLineLength - 2 letters plus two emoji come to MaxMessageLineLength + 2 units.
        // Keeping MaxMessageLineLength - 1 units would split the first surrogate pair, so the cut
        // falls before the pair.
        QTest::newRow("not between the halves of a pair")
            << QString(MaxMessageLineLength - 2, u'a') + u"\U0001F600\U0001F600"_qs
            << QString(MaxMessageLineLength - 2, u'a') + Ellipsis;
        QTest::newRow("lines at the limit") << Lines.join(u'\n') << Lines.join(u'\n');
        // One line too many keeps the first MaxMessageLines - 1 lines; the ellipsis takes the last
        // line.
        QTest::newRow("one line more")
            << Lines.join(u'\n') + u"\nlast"_qs
            << QStringList(Lines.mid(0, MaxMessageLines - 1)).join(u'\n') + u"\n"_qs + Ellipsis;
        // Each line is cut on its own, and the line break between them survives.
        QTest::newRow("each line cut") << Full + u"b\n"_qs + Full + u"c"_qs
                                       << Full.left(Full.size() - 1) + Ellipsis + u"\n"_qs +
                                              Full.left(Full.size() - 1) + Ellipsis;
    }
    void elidesLongTexts() {
        QFETCH(QString, Text);
        QFETCH(QString, Shown);
        // View turns the QString into the view ElidedMessageText takes.
        const QString Elided = QString::fromStdU16String(ElidedMessageText(View(Text)));
        QCOMPARE(Elided, Shown);
        // Eliding an already elided text must change nothing, so the result is stable under
        // repeated elision.
        QCOMPARE(QString::fromStdU16String(ElidedMessageText(View(Elided))), Shown);
    }

    // A huge report opens at once in a box that fits the screen; history keeps it elided.
    void hugeReportFitsTheScreen() {
        // The 10 MB parameter makes a single line far past MaxMessageLineLength. The single shot
        // records the box's size and closes it with Escape.
        InstallMessageWindow();
        QSize Size;
        QTimer::singleShot(0, this, [&Size] {
            QWidget* Box = QApplication::activeModalWidget();
            QVERIFY(Box != nullptr);
            Size = Box->size();
            QTest::keyClick(Box, Qt::Key_Escape);
        });
        QElapsedTimer Timer;
        Timer.start();
        Warning(u"Illegal %1 command line parameter.", {std::u16string(10 << 20, u'x')});
        MessageWindow = nullptr;
        // The 2000 ms limit checks that the huge text does not slow the box's opening.
        QVERIFY2(Timer.elapsed() < 2000, qPrintable(QString::number(Timer.elapsed())));
        const QSize Screen = QApplication::primaryScreen()->availableSize();
        // The bound allows 200 pixels beyond half the screen width for the box's frame and icon.
        QVERIFY2(Size.width() <= Screen.width() / 2 + 200 && Size.height() <= Screen.height(),
                 qPrintable(u"%1x%2"_qs.arg(Size.width()).arg(Size.height())));
        QVERIFY(Size.width() > 200);
        // The history keeps the elided text, not the 10 MB one.
        QCOMPARE(ShownMessages().back().Text.size(), qsizetype(MaxMessageLineLength));
    }

    // Notices do not wait and do not stack: one box, each text once, the highest level.
    void noticesShareOneBox() {
        // Notices need a shown parent, and their box is looked up among the parent's children.
        QWidget Parent;
        Parent.show();
        ClearShownMessages();
        // One hundred copies of the same warning appear once in the box, but each copy is still
        // recorded, so the history holds 101 entries.
        for (int Index = 0; Index < 100; ++Index)
            ShowNotice(Parent, mlWarning, u"Illegal '-Bogus' command line parameter.");
        ShowNotice(Parent, mlInformation, u"Parameter\tDescription");
        const QList<QMessageBox*> Boxes = Parent.findChildren<QMessageBox*>();
        QCOMPARE(Boxes.size(), 1);
        QMessageBox& Box = *Boxes.front();
        QVERIFY(Box.isVisible());
        // A notice does not block: the box is not modal and no modal widget is active.
        QVERIFY(!Box.isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // The title follows the highest level shown so far, so the later Information leaves it at
        // Warning.
        QCOMPARE(Box.windowTitle(), u"Warning"_qs);
        QCOMPARE(Box.text(),
                 u"Illegal '-Bogus' command line parameter.\nParameter\tDescription"_qs);
        QCOMPARE(ShownMessages().size(), size_t(101));
        Box.close();
        // QTRY waits because closing the box removes it only once events are processed.
        QTRY_VERIFY(Parent.findChildren<QMessageBox*>().isEmpty());
        // Once the old box is gone, a new notice opens a fresh box with only its own text and
        // level.
        ShowNotice(Parent, mlError, u"again");
        QTRY_COMPARE(Parent.findChildren<QMessageBox*>().size(), 1);
        QCOMPARE(Parent.findChildren<QMessageBox*>().front()->text(), u"again"_qs);
        QCOMPARE(Parent.findChildren<QMessageBox*>().front()->windowTitle(), u"Error"_qs);
        ClearShownMessages();
    }

    // The captions are shown translated; the report's own text, which names files, is not.
    void captionsPassThroughTheTranslation() {
        SetShownTranslation(
            [](std::u16string_view Text) { return u"<" + std::u16string(Text) + u">"; }, nullptr);
        // The caption to press is the translated one, brackets included.
        AnswerWith(QStringLiteral("<&Ignore>"));
        QCOMPARE(ShowMessageWindow(mlError, u"Copy",
                                   MsgButtons({TMsgButton::Retry, TMsgButton::Ignore})),
                 TMsgButton::Ignore);
        QCOMPARE(FTitle, QStringLiteral("<Error>"));
        QCOMPARE(FText, QStringLiteral("Copy"));
        FButtons.sort();
        QCOMPARE(FButtons, QStringList({QStringLiteral("<&Ignore>"), QStringLiteral("<&Retry>")}));
        // The translation is reset so that later tests see plain captions.
        SetShownTranslation(nullptr, nullptr);
    }
};

// Creates the QApplication the boxes need; the moc include is required because the Q_OBJECT class
// is defined in this .cpp.
QTEST_MAIN(MessageWindowTest)
#include "MessageWindowTest.moc"
