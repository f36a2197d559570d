// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped dictionaries against the texts the desktop program shows: every text of the
// windows, menus, hints, dialogs and run-time lines must have a translation in each language,
// and each entry must come out of the dictionary as written.
#include "MainWindowSupport.h"
#include "uAbout.h"
#include "uCommon.h"
#include "uDictionary.h"
#include "uFunctions.h"
#include "uIntegerDialog.h"
#include "uMenuPictures.h"
#include "uMessageHistory.h"
#include "uMsg.h"
#include "uOptionDialog.h"
#include "uOutputFormat.h"
#include "uToolBar.h"
#include "uVersionInfo.h"
#include "ufHistory.h"
#include "ufTableForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <algorithm>

namespace {

// The directory of the dictionaries, one *.csv file per language.
const QString LanguagesDir = QStringLiteral(LANGUAGES_DIR);

// Texts that read the same in every language: the product's name, the time formats and
// symbols.
const QSet<QString> StayTheSame = {QStringLiteral("Tallix"),   QStringLiteral("SS"),
                                   QStringLiteral("M:SS"),     QStringLiteral("H:MM:SS"),
                                   QStringLiteral("HH:MM:SS"), QStringLiteral("x")};

// Texts of the program's frame that these windows do not show: the common menu, the option
// dialog, the update check and the message window.
QStringList FrameTexts() {
    // Captions as written, accelerator marks and all; AddText strips them later.
    QStringList Texts = {QStringLiteral("Exit"),
                         QStringLiteral("Language"),
                         QStringLiteral("Global Options..."),
                         QStringLiteral("Sounds..."),
                         QStringLiteral("View Options File"),
                         QStringLiteral("Log"),
                         QStringLiteral("View Log File"),
                         QStringLiteral("View All Log Files"),
                         QStringLiteral("Logging Level"),
                         QStringLiteral("Confirmation"),
                         QStringLiteral("Debug"),
                         QStringLiteral("Information"),
                         QStringLiteral("Warning"),
                         QStringLiteral("Error"),
                         QStringLiteral("Fatal Error"),
                         QStringLiteral("None"),
                         QStringLiteral("Web Homepage"),
                         QStringLiteral("Local Homepage"),
                         QStringLiteral("View Messages..."),
                         QStringLiteral("View Parameters..."),
                         QStringLiteral("Check For Update..."),
                         QStringLiteral("About..."),
                         QStringLiteral("Global Options"),
                         QStringLiteral("Start Menu Icon"),
                         QStringLiteral("Desktop Icon"),
                         QStringLiteral("Quick Launch Icon"),
                         QStringLiteral("Run After Start Up"),
                         QStringLiteral("Show Splash Screen When Application Starts"),
                         QStringLiteral("Window Background Texture"),
                         QStringLiteral("Window Background Color"),
                         QStringLiteral("Automatically Check For Update"),
                         QStringLiteral("Check For Update Days Period"),
                         QStringLiteral("You are using newer version"),
                         QStringLiteral("that version"),
                         QStringLiteral("on the web!"),
                         QStringLiteral("New version"),
                         QStringLiteral("is available."),
                         QStringLiteral("Your version is"),
                         QStringLiteral("Do you want to download it?"),
                         QStringLiteral("You are using the latest version"),
                         QStringLiteral("can not receive project version from"),
                         QStringLiteral("The reply is not a version number"),
                         QStringLiteral("Cannot guard against a second start of the program"),
                         QStringLiteral("Default"),
                         QStringLiteral("Add Favorite Name"),
                         QStringLiteral("OK"),
                         QStringLiteral("Cancel"),
                         QStringLiteral("Clear the whole history?")};
    // Adds the caption of every button, from 0 to MsgButtonCount - 1.
    for (int Button = 0; Button < MsgButtonCount; ++Button)
        Texts += QString::fromStdU16String(
            std::u16string(MsgButtonCaption(static_cast<TMsgButton>(Button))));
    // Adds level captions from mlConfirmation up to, but not including, mlNone; "None" is already
    // listed above.
    for (int Level = mlConfirmation; Level < mlNone; ++Level)
        Texts += QString::fromStdU16String(
            std::u16string(MessageLevelCaption(static_cast<TMessageLevel>(Level))));
    return Texts;
}

// "&&" stands for a literal ampersand. It is parked as \x01, single marks are dropped, then it is
// put back. "Save &As && Close" becomes "Save As & Close".
QString WithoutAccelerators(QString Text) {
    Text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    Text.remove(u'&');
    return Text.replace(u'\x01', u'&');
}

// A colour "#efefef", an address, the copyright line and Qt's version show as they are.
bool IsNameOrAddress(const QString& Piece) {
    return Piece.startsWith(u'#') || Piece.contains(QStringLiteral("://")) ||
           Piece.startsWith(u'\u00a9') || Piece.startsWith(QStringLiteral("Qt "));
}

// The pieces a text is read in: its lines, and the parts of the status line.
void AddText(QSet<QString>& Texts, const QString& Text) {
    // Splits on line breaks and on ';'. Each piece is stripped of marks and trimmed. Only pieces
    // with an ASCII letter are kept, so numbers, symbols and empty pieces drop out; the set
    // removes duplicates.
    for (const QString& Line : Text.split(QRegularExpression(QStringLiteral("[\n;]")))) {
        const QString Piece = WithoutAccelerators(Line).trimmed();
        if (Piece.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))) &&
            !StayTheSame.contains(Piece) && !IsNameOrAddress(Piece))
            Texts.insert(Piece);
    }
}

void AddMenu(QSet<QString>& Texts, const QMenu& Menu) {
    // A submenu's title is taken here, through the recursive call, rather than as an item's text.
    AddText(Texts, Menu.title());
    for (const QAction* Item : Menu.actions()) {
        if (const QMenu* Submenu = Item->menu())
            AddMenu(Texts, *Submenu);
        else
            AddText(Texts, Item->text());
    }
}

// What a window shows of itself and of its controls.
void AddWindow(QSet<QString>& Texts, const QWidget& Window) {
    AddText(Texts, Window.windowTitle());
    // findChildren searches recursively, so controls nested in layouts and panels count too.
    for (const QWidget* Control : Window.findChildren<QWidget*>()) {
        AddText(Texts, Control->toolTip());
        if (const auto* Label = qobject_cast<const QLabel*>(Control))
            AddText(Texts, Label->text());
        if (const auto* Button = qobject_cast<const QAbstractButton*>(Control))
            AddText(Texts, Button->text());
        if (const auto* View = qobject_cast<const QAbstractItemView*>(Control)) {
            // The model is checked on each pass, and only horizontal headers are read.
            for (int Column = 0; View->model() != nullptr && Column < View->model()->columnCount();
                 ++Column)
                AddText(Texts, View->model()->headerData(Column, Qt::Horizontal).toString());
        }
    }
}

QStringList Languages() {
    QStringList Names = QDir(LanguagesDir).entryList({QStringLiteral("*.csv")}, QDir::Files);
    // Drops ".csv": "German.csv" becomes "German".
    for (QString& Name : Names)
        Name.chop(4);
    return Names;
}

std::unique_ptr<TDictionary> DictionaryOf(const QString& Language) {
    // The directory is passed with a trailing '/', together with the language's name.
    auto Result = std::make_unique<TDictionary>((LanguagesDir + u'/').toStdU16String(),
                                                Language.toStdU16String());
    return Result;
}

// The text's words are entries that read the same in the language ("Options" in French).
bool KeptByEntries(const TDictionary& Dictionary, QString Text) {
    // Each entry whose two sides match is removed as a whole word, ignoring case. The entry is
    // escaped so its symbols match literally, and the \b marks keep "Option" from eating part of
    // "Options". The text counts as kept once no ASCII letter is left.
    for (const TDictEntry& Entry : Dictionary.Entries()) {
        if (Entry.En == Entry.Other)
            Text.remove(QRegularExpression(
                QStringLiteral("\\b") +
                    QRegularExpression::escape(QString::fromStdU16String(Entry.En)) +
                    QStringLiteral("\\b"),
                QRegularExpression::CaseInsensitiveOption));
    }
    return !Text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

bool IsSmall(QChar C) {
    // ASCII only: an accented small letter counts as not small.
    return C >= u'a' && C <= u'z';
}

} // namespace

class LanguagesTest : public TMainWindowTestBase {
    Q_OBJECT

    // The "View Functions" window, as its command shows it.
    TfFunctions& FunctionList() const {
        // The command is checkable; triggering it while checked would uncheck it, so it is
        // triggered only when unchecked.
        QAction& View = *Item(QStringLiteral("ViewFunctions1"));
        if (!View.isChecked())
            View.trigger();
        auto* Found = Main->findChild<TfFunctions*>(QStringLiteral("fFunctions"));
        // qFatal ends the whole run, since the later steps need this window.
        if (Found == nullptr)
            qFatal("View Functions showed no window");
        return *Found;
    }
    // The dialog of "Custom...", once the command opened it.
    TIntegerDialog& BaseDialog() const {
        auto* Found = Main->findChild<TIntegerDialog*>(QStringLiteral("NumericBaseDialog"));
        if (Found == nullptr)
            qFatal("Custom... opened no dialog");
        return *Found;
    }

    // Every text of the program's windows, as they show in English.
    QSet<QString> ShownTexts() {
        QSet<QString> Texts;
        // A fresh folder on each call, so settings written by one collection never reach the next.
        Folder = std::make_unique<QTemporaryDir>();
        // A stored value, whose group the function list shows.
        OpenWindow("[Definitions]\nCount=1\nName0=r\nText0=r := 3\nValue0=3\n");
        // Pictures, tool bar and common menu are added before reading, so their items and hints
        // are present.
        LoadMenuPictures(*Main->menuBar(), QStringLiteral(GRAPHICS_DIR "Images/"));
        BuildToolBar(*Main->Anchors().ToolPanel, ToolMenus(*Main->menuBar(), Main->Anchors().Help));
        TCommonMenu Common;
        Common.AddItems(Main->Anchors());
        // Expects every top-level action of the menu bar to carry a menu.
        for (const QAction* Top : Main->menuBar()->actions())
            AddMenu(Texts, *Top->menu());
        for (QWidget* Target :
             {static_cast<QWidget*>(InputBox()), static_cast<QWidget*>(ResultBox())}) {
            // Each popup is read, then closed before the next one opens.
            QMenu* Popup = ContextMenu(*Target);
            AddMenu(Texts, *Popup);
            Popup->close();
        }
        AddWindow(Texts, *Main);
        // The status and hints are read in three states: empty input, the error of "1+", and the
        // valid "1+2".
        AddText(Texts, StatusBox()->text());
        AddText(Texts, ErrorsBox()->toolTip());
        InputBox()->setPlainText(QStringLiteral("1+"));
        AddText(Texts, StatusBox()->text());
        AddText(Texts, ErrorsBox()->toolTip());
        AddText(Texts, InputBox()->toolTip());
        InputBox()->setPlainText(QStringLiteral("1+2"));
        AddText(Texts, ErrorsBox()->toolTip());
        // Each word draws its own reply into the result box.
        for (const char16_t* Greeting : {u"hello", u"thanks", u"tallix"}) {
            InputBox()->setPlainText(QString::fromUtf16(Greeting));
            AddText(Texts, ResultBox()->toPlainText());
        }
        // A long duration: "1 week;4 days;13:46:40".
        Main->findChild<QAction*>(QStringLiteral("DaysHHMMSS1"))->trigger();
        Main->findChild<QAction*>(QStringLiteral("Time1"))->trigger();
        InputBox()->setPlainText(QStringLiteral("1000000+31536000"));
        AddText(Texts, ResultBox()->toPlainText());
        // Five units and more: "5 years;5 weeks;5 days;0:00:00".
        InputBox()->setPlainText(QStringLiteral("5*31536000+5*604800+5*86400"));
        AddText(Texts, ResultBox()->toPlainText());
        Main->findChild<QAction*>(QStringLiteral("Normal1"))->trigger();
        // Queued before the command opens its modal dialog. The timer fires inside the dialog's
        // event loop, reads it and rejects it, so trigger() returns. Texts is captured by
        // reference, which holds because the lambda runs before this function goes on.
        QTimer::singleShot(0, this, [&Texts] {
            QWidget* Dialog = QApplication::activeModalWidget();
            QVERIFY(Dialog != nullptr);
            AddWindow(Texts, *Dialog);
            static_cast<QDialog*>(Dialog)->reject();
        });
        // The dialog of this command is the one the queued lambda reads.
        Item(QStringLiteral("AddToFavorites1"))->trigger();
        Item(QStringLiteral("OrganizeFavorites1"))->trigger();
        auto& Favorites = *Main->findChild<QWidget*>(QStringLiteral("fTableForm"));
        AddWindow(Texts, Favorites);
        AddMenu(Texts, *Favorites.findChild<QMenu*>(QStringLiteral("PopupMenu")));
        Main->findChild<QAction*>(QStringLiteral("Chart1"))->trigger();
        AddWindow(Texts, *Main->findChild<QWidget*>(QStringLiteral("fChart")));
        Main->findChild<QAction*>(QStringLiteral("Custom1"))->trigger();
        AddWindow(Texts, BaseDialog());
        BaseDialog().close();
        AddWindow(Texts, FunctionList());
        Item(QStringLiteral("ViewHistory1"))->trigger();
        auto& History = *Main->findChild<QWidget*>(QStringLiteral("fHistory"));
        AddWindow(Texts, History);
        AddMenu(Texts, *History.findChild<QMenu*>(QStringLiteral("PopupMenu")));
        // The status of a narrowed table has words of its own.
        History.findChild<QLineEdit*>(QStringLiteral("EditFilter"))->setText(QStringLiteral("x"));
        AddWindow(Texts, History);
        History.findChild<QLineEdit*>(QStringLiteral("EditFilter"))->clear();
        // A second function window opens under the name "fFunctions_1".
        Main->findChild<QAction*>(QStringLiteral("AvailableFunctionList1"))->trigger();
        auto* Completion = Main->findChild<TfFunctions*>(QStringLiteral("fFunctions_1"));
        AddWindow(Texts, *Completion);
        Completion->close();
        // The model stays readable after the window was closed; column 2 of each row is collected.
        const QAbstractItemModel& CompletionModel =
            *Completion->findChild<QTableView*>(QStringLiteral("DViewFunctions"))->model();
        for (int Row = 0; Row < CompletionModel.rowCount(); ++Row)
            AddText(Texts, CompletionModel.data(CompletionModel.index(Row, 2)).toString());
        const QAbstractItemModel* ListedModel =
            FunctionList().findChild<QTableView*>(QStringLiteral("DViewFunctions"))->model();
        const TFunctionsModel& Listed = *static_cast<const TFunctionsModel*>(ListedModel);
        // Only rows with a stored key are read, from column 0.
        for (int Row = 0; Row < Listed.rowCount(); ++Row)
            if (TStoredFunctions::IsStoredKey(Listed.KeyIndexes()[static_cast<size_t>(Row)]))
                AddText(Texts, Listed.index(Row, 0).data().toString());
        // Each option's default value, as the option dialog is built with one value per option.
        std::vector<QVariant> Values;
        for (const TOption& Option : Common.Options())
            Values.push_back(DefaultValue(Option));
        // A temporary dialog, read without ever being shown.
        AddWindow(Texts, TOptionDialog(nullptr, QStringLiteral("Global Options"), Common.Options(),
                                       Values));
        AddWindow(Texts,
                  TfAbout(nullptr,
                          {QStringLiteral("Tallix"), QStringLiteral("Tallix Calculator"),
                           QStringLiteral("1.0"), QStringLiteral("Orvane"),
                           QStringLiteral("https://example.org/"), QString::fromUtf16(License)}));
        AddWindow(Texts, TfMessages(nullptr));
        for (const QString& Text : FrameTexts())
            AddText(Texts, Text);
        CloseWindow();
        // The main window keeps the program's title.
        Texts.remove(QStringLiteral("Tallix Calculator"));
        return Texts;
    }

private slots:
    // Runs once, before the first test.
    void initTestCase() { InitEngine(); }

    // On failure the missing texts are listed per language, ready to be added.
    void EveryShownTextIsTranslated() {
        const QSet<QString> Texts = ShownTexts();
        // The menus must have been read at all, or an empty set would pass.
        QVERIFY(Texts.contains(QStringLiteral("Available Function List...")));
        ExpectTranslations(Texts);
    }

    // Whatever the windows ask the dictionary for, as they are used in a language.
    void EveryTextAskedForIsTranslated() {
        QSet<QString> Asked;
        // As the program makes it: the first language, with the unit words of durations.
        CreateDictionary();
        // Gets each line the program asks the dictionary for, split in the same way as the shown
        // texts.
        Dictionary->OnTranslate = [&Asked](std::u16string_view Line) {
            AddText(Asked, QString::fromStdU16String(std::u16string(Line)));
        };
        // The returned set is not used; only what the hook recorded counts.
        ShownTexts();
        // Cleared before the dictionary goes, so the hook that refers to Asked is never called
        // later.
        Dictionary->OnTranslate = nullptr;
        FreeDictionary();
        QVERIFY(Asked.contains(QStringLiteral("Cancel")));
        // "days" comes only from the unit words of durations, so its presence shows they were
        // asked for.
        QVERIFY(Asked.contains(QStringLiteral("days")));
        ExpectTranslations(Asked);
    }

    // Every menu, in English and in each language, the companions' context menus among them:
    // each item has a letter of its own for the keyboard.
    void EveryMenuItemHasItsOwnLetter_data() {
        // File is the first caption of the menu bar, accelerator included.
        QTest::addColumn<QString>("Language");
        QTest::addColumn<QString>("File");
        QTest::newRow("English") << "English"
                                 << "&File";
        QTest::newRow("Czech") << "Czech"
                               << "&Soubor";
        QTest::newRow("French") << "French"
                                << "&Fichier";
        QTest::newRow("German") << "German"
                                << "&Datei";
    }
    void EveryMenuItemHasItsOwnLetter() {
        QFETCH(QString, Language);
        QFETCH(QString, File);
        Folder = std::make_unique<QTemporaryDir>();
        // The settings file names Language while the dictionary is built for Czech; the check of
        // the first caption shows which of the two decides.
        WriteFile(IniFileName().toStdString(),
                  "[Options]\nLanguage=" + Language.toStdString() + "\n");
        IniFile = std::make_unique<TDIniFile>(IniFileName().toStdU16String());
        MainIniFile = IniFile.get();
        Dictionary = new TDictionary((LanguagesDir + u'/').toStdU16String(), u"Czech");
        Main = std::make_unique<TfMain>();
        TCommonMenu Common;
        Common.AddItems(Main->Anchors());
        // Translated before History and Favorites open, so those windows come up already
        // translated.
        TranslateWindow(*Main);
        Item(QStringLiteral("ViewHistory1"))->trigger();
        Item(QStringLiteral("OrganizeFavorites1"))->trigger();
        // findChildren also finds the companion windows' context menus.
        const QList<QMenu*> Menus = Main->findChildren<QMenu*>();
        // Guards against the menus not having been built.
        QVERIFY(Menus.size() > 20);
        for (const QMenu* Menu : Menus) {
            QSet<QChar> Letters;
            for (const QAction* Item : Menu->actions()) {
                if (Item->isSeparator())
                    continue;
                const QString Text = Item->text();
                const QString Where = Menu->objectName() + QStringLiteral(": ") + Text;
                // Mark is the first '&' followed by something other than '&'.
                const qsizetype Mark = Text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
                // No '&' may follow the mark. With no mark, Mark + 1 is 0, so a caption without a
                // mark must have no '&' at all.
                QVERIFY2(Text.indexOf(u'&', Mark + 1) < 0, qPrintable(Where));
                // Only a caption whose every letter is taken ("HH:MM:SS" after "H:MM:SS") has
                // none; the arrow keys still reach it.
                if (Mark < 0) {
                    for (const QChar C : Text)
                        QVERIFY2(!C.isLetterOrNumber() || Letters.contains(C.toLower()),
                                 qPrintable(Where));
                    continue;
                }
                // Letters are compared in lower case and recorded in item order, so an item
                // without a mark is checked only against the items before it.
                QVERIFY2(!Letters.contains(Text[Mark + 1].toLower()), qPrintable(Where));
                Letters.insert(Text[Mark + 1].toLower());
            }
        }
        QStringList Bar;
        for (const QAction* Top : Main->menuBar()->actions())
            Bar += Top->text();
        QCOMPARE(Bar.first(), File);
        // The top-level captions are all distinct.
        QCOMPARE(Bar.size(), QSet<QString>(Bar.begin(), Bar.end()).size());

        // Torn down in reverse order: window, then dictionary, then the settings file.
        Main.reset();
        FreeDictionary();
        MainIniFile = nullptr;
        IniFile.reset();
    }

    // Texts whose English means something else elsewhere keep their own meaning: the time a
    // history entry was made is no duration, a favorite's text is not "in words".
    void TextsOfTheirOwnMeaning_data() {
        QTest::addColumn<QString>("Language");
        QTest::addColumn<QString>("History");
        QTest::addColumn<QString>("Time");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("New");
        QTest::newRow("English") << "English"
                                 << "History"
                                 << "Time"
                                 << "Text"
                                 << "New";
        QTest::newRow("Czech") << "Czech"
                               << "Historie"
                               << "Čas"
                               << "Text"
                               << "Nová";
        QTest::newRow("French") << "French"
                                << "Historique"
                                << "Heure"
                                << "Texte"
                                << "Nouveau";
        QTest::newRow("German") << "German"
                                << "Verlauf"
                                << "Zeit"
                                << "Text"
                                << "Neu";
    }
    void TextsOfTheirOwnMeaning() {
        QFETCH(QString, Language);
        ChooseLanguage(Language);
        Main = std::make_unique<TfMain>();
        TranslateWindow(*Main);
        // The menu item shows the same word that "Time" gives on its own.
        QCOMPARE(WithoutAccelerators(Item(QStringLiteral("Time1"))->text()),
                 TranslateText(QStringLiteral("Time")));

        Item(QStringLiteral("ViewHistory1"))->trigger();
        auto* History = Main->findChild<QWidget*>(QStringLiteral("fHistory"));
        // QTEST compares with the row's "History" column.
        QTEST(History->windowTitle(), "History");
        // As a screen reader names the window.
        QTEST(QAccessible::queryAccessibleInterface(History)->text(QAccessible::Name), "History");
        // Header of column 2, the time an entry was made.
        QTEST(History->findChild<QTableView*>()->model()->headerData(2, Qt::Horizontal).toString(),
              "Time");
        Item(QStringLiteral("OrganizeFavorites1"))->trigger();
        auto* Favorites = Main->findChild<QWidget*>(QStringLiteral("fTableForm"));
        QTEST(
            Favorites->findChild<QTableView*>()->model()->headerData(1, Qt::Horizontal).toString(),
            "Text");
        QString Placeholder;
        // The same queued-lambda scheme as in ShownTexts: the placeholder is read while the modal
        // dialog runs.
        QTimer::singleShot(0, this, [&Placeholder] {
            QWidget* Dialog = QApplication::activeModalWidget();
            QVERIFY(Dialog != nullptr);
            Placeholder = Dialog->findChild<QLineEdit*>()->placeholderText();
            static_cast<QDialog*>(Dialog)->reject();
        });
        Item(QStringLiteral("AddToFavorites1"))->trigger();
        QTEST(Placeholder, "New");

        Main.reset();
        ForgetLanguage();
    }

    // Czech has one form for 1, one for 2 to 4 and one for 5 and more; the other languages
    // the same plural for all.
    void LongDurationsInEachLanguage_data() {
        QTest::addColumn<QString>("Language");
        QTest::addColumn<qint64>("Days");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("Czech 1 day") << "Czech" << qint64(1) << "1 den";
        QTest::newRow("Czech 2 days") << "Czech" << qint64(2) << "2 dny";
        QTest::newRow("Czech 5 days") << "Czech" << qint64(5) << "5 dní";
        QTest::newRow("Czech 4 weeks") << "Czech" << qint64(28) << "4 týdny";
        QTest::newRow("Czech 5 weeks") << "Czech" << qint64(35) << "5 týdnů";
        // With 365-day years and 7-day weeks: 1095 + 56 + 6 = 1157 days.
        QTest::newRow("Czech 3 years 8 weeks 6 days")
            << "Czech" << qint64(3 * 365 + 8 * 7 + 6) << "3 roky; 8 týdnů; 6 dní";
        QTest::newRow("Czech 1 year 1 week 1 day")
            << "Czech" << qint64(365 + 7 + 1) << "1 rok; 1 týden; 1 den";
        QTest::newRow("Czech 5 years") << "Czech" << qint64(5 * 365) << "5 let";
        QTest::newRow("Czech 22 years") << "Czech" << qint64(22 * 365) << "22 let";
        QTest::newRow("French") << "French" << qint64(5 * 365 + 2 * 7 + 5)
                                << "5 ans; 2 semaines; 5 jours";
        QTest::newRow("German") << "German" << qint64(365 + 5 * 7 + 2)
                                << "1 Jahr; 5 Wochen; 2 Tage";
        QTest::newRow("English") << "English" << qint64(5 * 365 + 7 + 5)
                                 << "5 years; 1 week; 5 days";
    }
    void LongDurationsInEachLanguage() {
        QFETCH(QString, Language);
        QFETCH(qint64, Days);
        QFETCH(QString, Expected);
        ChooseLanguage(Language);
        const std::u16string Text =
            MillisecondsToText(diDHMSD, 0, ofIO, Days * 86400000, TranslateUnitWord);
        ForgetLanguage();
        // Units are joined with "; ", and the zero remainder ends the text as "0:00:00".
        QCOMPARE(QString::fromStdU16String(Text), Expected + QStringLiteral("; 0:00:00"));
    }

private:
    // The dictionary as the program makes it, over a settings file that chose Language.
    void ChooseLanguage(const QString& Language) {
        // A fresh folder and settings file each time; CreateDictionary then reads the language
        // from it.
        Folder = std::make_unique<QTemporaryDir>();
        WriteFile(IniFileName().toStdString(),
                  "[Options]\nLanguage=" + Language.toStdString() + "\n");
        IniFile = std::make_unique<TDIniFile>(IniFileName().toStdU16String());
        MainIniFile = IniFile.get();
        CreateDictionary();
    }
    void ForgetLanguage() {
        // Frees the dictionary before the settings pointer is cleared and the file released.
        FreeDictionary();
        MainIniFile = nullptr;
        IniFile.reset();
    }

    void ExpectTranslations(const QSet<QString>& Texts) {
        QStringList Missing;
        // One dictionary per *.csv file in the directory.
        for (const QString& Language : Languages()) {
            auto Dictionary = DictionaryOf(Language);
            QStringList Untranslated;
            for (const QString& Text : Texts) {
                // A text is missing when translation leaves it unchanged and its words are not
                // entries that read the same.
                if (Dictionary->Translate(Text) == Text && !KeptByEntries(*Dictionary, Text))
                    Untranslated += Text;
            }
            std::sort(Untranslated.begin(), Untranslated.end());
            for (const QString& Text : Untranslated)
                Missing += Language + QStringLiteral(": \"") + Text + u'"';
        }
        // A single failure lists every missing text, sorted within each language.
        if (!Missing.isEmpty())
            QFAIL(
                qPrintable(QStringLiteral("texts without a translation:\n") + Missing.join(u'\n')));
    }

private slots:

    // A shorter phrase applied first, or a later entry that matches inside a translation,
    // would spoil an entry's own text.
    void EachEntryComesOutAsWritten() {
        QStringList Spoiled;
        const QStringList Names = Languages();
        // At least three dictionary files must be present, or the loop proves little.
        QVERIFY(Names.size() >= 3);
        for (const QString& Language : Names) {
            auto Dictionary = DictionaryOf(Language);
            // A sanity check that the dictionary loaded at all.
            QVERIFY(Dictionary->Translate(QStringLiteral("Copy")) != QStringLiteral("Copy"));
            for (const TDictEntry& Entry : Dictionary->Entries()) {
                const QString En = QString::fromStdU16String(Entry.En);
                QString Expected = QString::fromStdU16String(Entry.Other);
                // A key's entry is taken whole, as it is written.
                const bool Keyed = En.startsWith(u'@');
                // Translation keeps the source's capital: when En starts with anything but a-z and
                // Other starts with a different character, that character is expected in upper
                // case, so "Copy" = "kopieren" must give "Kopieren".
                if (!Keyed && Expected.front() != En.front() && !IsSmall(En.front()))
                    Expected.front() = Expected.front().toUpper();
                const QString Got =
                    QString::fromStdU16String(Keyed ? Dictionary->TranslateKeyed(Entry.En, u"")
                                                    : Dictionary->Translate(Entry.En));
                if (Got != Expected)
                    Spoiled += Language + QStringLiteral(": \"") + En +
                               QStringLiteral("\" gives \"") + Got + QStringLiteral("\", not \"") +
                               Expected + u'"';
            }
        }
        if (!Spoiled.isEmpty())
            QFAIL(qPrintable(Spoiled.join(u'\n')));
    }

    // The program's steps in their order: the dictionary after the settings file, the
    // Language submenu, then the window translated once its tool bar is built.
    void TheWindowsShowTheChosenLanguage() {
        Folder = std::make_unique<QTemporaryDir>();
        // The setting "german" is lower case, while the dictionary is built for French; the checks
        // below show that German wins.
        WriteFile(IniFileName().toStdString(), "[Options]\nLanguage=german\n");
        IniFile = std::make_unique<TDIniFile>(IniFileName().toStdU16String());
        MainIniFile = IniFile.get();
        Dictionary = new TDictionary((LanguagesDir + u'/').toStdU16String(), u"French");
        Main = std::make_unique<TfMain>();
        LoadMenuPictures(*Main->menuBar(), QStringLiteral(GRAPHICS_DIR "Images/"));
        BuildToolBar(*Main->Anchors().ToolPanel, ToolMenus(*Main->menuBar(), Main->Anchors().Help));
        // The Language submenu is built under Options1 before the window is translated.
        Dictionary->CreateLanguageMenu(*TopMenu(*Main, QStringLiteral("Options1")));
        TranslateWindow(*Main);

        QCOMPARE(Main->windowTitle(), QStringLiteral("Tallix Calculator"));
        QCOMPARE(TopMenu(*Main, QStringLiteral("File1"))->title(), QStringLiteral("&Datei"));
        QCOMPARE(Main->findChild<QAction*>(QStringLiteral("Copy2"))->text(),
                 QStringLiteral("&Kopieren"));
        QCOMPARE(Main->findChild<QWidget*>(QStringLiteral("Copy2I"))->toolTip(),
                 QStringLiteral("Kopieren"));
        QCOMPARE(Main->findChild<QWidget*>(QStringLiteral("ChangePrecision1I"))->toolTip(),
                 QStringLiteral("Genauigkeit ändern (Ctrl+P)"));
        QCOMPARE(ContextMenu(*InputBox())->actions().constFirst()->text(),
                 QStringLiteral("&Rückgängig"));
        const QMenu* Language = Dictionary->LanguageMenuItem();
        QCOMPARE(Language->title(), QStringLiteral("S&prache"));
        QStringList Items;
        // Lists each item in order, marking the checked one with "*".
        for (const QAction* Item : Language->actions())
            Items += WithoutAccelerators(Item->text()) +
                     (Item->isChecked() ? QStringLiteral("*") : QString());
        // Only German is checked, matching the settings file.
        QCOMPARE(Items,
                 QStringList({QStringLiteral("English"), QStringLiteral("Czech"),
                              QStringLiteral("French (Standard)"), QStringLiteral("German*")}));
        QVERIFY(StatusBox()->text().startsWith(QStringLiteral("Rechenzeit: ")));
        auto* Functions = &FunctionList();
        QCOMPARE(Functions->windowTitle(), QStringLiteral("Funktionsliste"));
        QCOMPARE(Functions->findChild<QTableView*>(QStringLiteral("DViewFunctions"))
                     ->model()
                     ->headerData(0, Qt::Horizontal)
                     .toString(),
                 QStringLiteral("Gruppe"));
        Main->findChild<QAction*>(QStringLiteral("Custom1"))->trigger();
        QCOMPARE(BaseDialog().windowTitle(), QStringLiteral("Zahlenbasis"));
        QStringList Buttons;
        for (const QAbstractButton* Button : BaseDialog().findChildren<QAbstractButton*>())
            Buttons += Button->text();
        QVERIFY2(Buttons.contains(QStringLiteral("Schließen")), qPrintable(Buttons.join(u',')));

        // Torn down in reverse order: window, then dictionary, then the settings file.
        Main.reset();
        FreeDictionary();
        MainIniFile = nullptr;
        IniFile.reset();
    }
};

QTEST_MAIN(LanguagesTest)
#include "LanguagesTest.moc"
