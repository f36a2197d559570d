// SPDX-License-Identifier: GPL-3.0-or-later
// The option dialog: one named editor per option, values edited in place only on confirmation.
#include "uOptionDialog.h"
#include "uShownText.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <array>

namespace {

// Tests the option dialog and the OptionCaption helper. The table holds one option of each editor
// type, and the dialog's editors are reached by position, so Editor(i) matches Options[i].
// Defaults produces the starting values. EditAndClose queues a zero-delay timer before
// ExecuteOptionDialog starts its modal loop, so its edits run inside that loop once the dialog is
// the active modal widget; calling them in the other order would block. The numeric columns of the
// table read as default, lowest and highest, as the spin box maximum of 365 confirms.
const std::array<TOption, 5> Options{{
    {u"StartMenuIcon"_qs, TOptionType::vsCheck, 1, 0, 0, {}},
    {u"CheckForUpdateDaysPeriod"_qs, TOptionType::vsInteger, 14, 0, 365, {}},
    {u"WindowBackgroundColor"_qs, TOptionType::vsColor, 0xC0C0C0, 0, 0xFFFFFF, {}},
    {u"Name"_qs, TOptionType::vsString, 0, 0, 0, u"NoName"_qs},
    {u"Text"_qs, TOptionType::vsStrings, 0, 0, 0, u"NoText"_qs},
}};

// Gives one value per option in table order, the same vector layout that Values() returns and that
// ExecuteOptionDialog edits.
std::vector<QVariant> Defaults() {
    std::vector<QVariant> Values;
    for (const TOption& Option : Options)
        Values.push_back(DefaultValue(Option));
    return Values;
}

} // namespace

// Each private slot is one test. captions_data supplies the rows that captions fetches.
class OptionDialogTest : public QObject {
    Q_OBJECT

    // Once the dialog is open: edits every editor as a user would, then confirms or cancels.
    void EditAndClose(bool Confirm) {
        // A zero timeout is only delivered once an event loop runs, which here is the dialog's own
        // modal loop.
        QTimer::singleShot(0, this, [Confirm] {
            auto* Dialog = qobject_cast<TOptionDialog*>(QApplication::activeModalWidget());
            QVERIFY(Dialog != nullptr);
            // Space toggles the check box from its default of checked to unchecked, which gives
            // the 0 in the confirming test.
            QTest::keyClick(Dialog->Editor(0), Qt::Key_Space);
            auto* Days = static_cast<QSpinBox*>(Dialog->Editor(1));
            // Selecting all first makes the typed digits replace the default 14 instead of being
            // added to it.
            Days->selectAll();
            // The box refuses what lies beyond its range: "999" stays "99".
            QTest::keyClicks(Days, u"999"_qs);
            auto* Name = static_cast<QLineEdit*>(Dialog->Editor(3));
            Name->selectAll();
            QTest::keyClicks(Name, u"Circle"_qs);
            // The multi-line text is set directly, because typing into it would need key presses
            // for each line break.
            static_cast<QPlainTextEdit*>(Dialog->Editor(4))->setPlainText(u"pi*r^2\nr=2"_qs);
            // Enter confirms the dialog and Escape cancels it; the two tests below check what each
            // one does to the values.
            QTest::keyClick(Dialog, Confirm ? Qt::Key_Enter : Qt::Key_Escape);
        });
    }

private slots:
    // Words are split before each capital that starts a new word, while a run of capitals stays
    // together, as in "ViewHTML".
    void captions_data() {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Caption");
        QTest::newRow("camel") << u"StartMenuIcon"_qs << u"Start Menu Icon"_qs;
        QTest::newRow("one word") << u"Name"_qs << u"Name"_qs;
        QTest::newRow("capitals in a row") << u"ViewHTML"_qs << u"View HTML"_qs;
    }
    void captions() {
        QFETCH(QString, Name);
        QFETCH(QString, Caption);
        QCOMPARE(OptionCaption(Name), Caption);
    }

    void editorsCarryTheOptionsAndTheirNames() {
        // Building the dialog without running it lets the editors and Values() be inspected
        // directly.
        TOptionDialog Dialog(nullptr, u"Global Options"_qs, Options, Defaults());
        QCOMPARE(Dialog.windowTitle(), u"Global Options"_qs);
        for (size_t i = 0; i < Options.size(); ++i)
            QCOMPARE(Dialog.Editor(static_cast<int>(i))->objectName(), Options[i].Name);
        QVERIFY(qobject_cast<QCheckBox*>(Dialog.Editor(0))->isChecked());
        QCOMPARE(qobject_cast<QSpinBox*>(Dialog.Editor(1))->maximum(), 365);
        // The color editor is a button whose label is the value as lowercase "#rrggbb".
        QCOMPARE(qobject_cast<QPushButton*>(Dialog.Editor(2))->text(), u"#c0c0c0"_qs);
        QCOMPARE(Dialog.Values(), Defaults());
        // Tab leaves the multi-line box instead of typing into it.
        QVERIFY(qobject_cast<QPlainTextEdit*>(Dialog.Editor(4))->tabChangesFocus());
    }

    void confirmingStoresTheEditedValues() {
        std::vector<QVariant> Values = Defaults();
        EditAndClose(true);
        QVERIFY(ExecuteOptionDialog(nullptr, u"Edit"_qs, Options, Values));
        // Toggling turned the check box off (0), typing was capped at 99, the color was not
        // touched, and the name and text were replaced.
        const std::vector<QVariant> Expected{0, 99, 0xC0C0C0, u"Circle"_qs, u"pi*r^2\nr=2"_qs};
        QCOMPARE(Values, Expected);
    }

    void cancellingKeepsTheValues() {
        std::vector<QVariant> Values = Defaults();
        EditAndClose(false);
        QVERIFY(!ExecuteOptionDialog(nullptr, u"Edit"_qs, Options, Values));
        // The editors were changed before Escape, but the caller's vector is left as it was.
        QCOMPARE(Values, Defaults());
    }

    // The program's translation of windows is applied as the dialog opens.
    void opensTranslated() {
        // The hook wraps the title and every label in angle brackets, so the test can see that it
        // ran.
        SetShownTranslation(nullptr, [](QWidget& Window) {
            Window.setWindowTitle(u"<"_qs + Window.windowTitle() + u">"_qs);
            for (QLabel* Label : Window.findChildren<QLabel*>())
                Label->setText(u"<"_qs + Label->text() + u">"_qs);
        });
        QString Title;
        QString EditorName;
        // The captures by reference are valid because the lambda runs during ExecuteOptionDialog,
        // while these locals are still alive.
        QTimer::singleShot(0, this, [&Title, &EditorName] {
            QWidget* Dialog = QApplication::activeModalWidget();
            Title = Dialog->windowTitle();
            EditorName = Dialog->findChild<QWidget*>(u"StartMenuIcon"_qs)->accessibleName();
            QTest::keyClick(Dialog, Qt::Key_Escape);
        });
        std::vector<QVariant> Values = Defaults();
        ExecuteOptionDialog(nullptr, u"Edit"_qs, Options, Values);
        // The hook is removed before the comparisons, so a failing QCOMPARE, which returns early,
        // cannot leave it set for later slots.
        SetShownTranslation(nullptr, nullptr);
        QCOMPARE(Title, u"<Edit>"_qs);
        // A screen reader names each editor by its label as shown, not by the option's key.
        QCOMPARE(EditorName, u"<Start Menu Icon>"_qs);
    }
};

QTEST_MAIN(OptionDialogTest)
#include "OptionDialogTest.moc"
