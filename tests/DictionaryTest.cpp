// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary: reading its files, the languages and the stored choice, the translation of
// one text and of a window.
#include "FileSupport.h"
#include "uCSVFile.h"
#include "uDIniFile.h"
#include "uDictionary.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// "Once" shows a second translation: "Once more more". "Greet" makes a text for "Once".
const std::string CzechEntries = "# entries\n"
                                 "Copy,kopírovat\n"
                                 "\"Copy Chart\";\"kopírovat graf\"\n"
                                 "X\tIks\n"
                                 "Edit,éditer\n"
                                 "message,zpráva\n"
                                 "Paste\n"
                                 ",nothing\n"
                                 "Once,Once more\n"
                                 "Greet,\"Hi, Once again!\"\n"
                                 "Default,Výchozí\n";

// Joins the fields with '|' so that a split line compares as one QString; an empty field leaves
// two bars side by side, so {"a", "", "b", ""} reads "a||b|".
QString Joined(const std::vector<std::u16string>& Fields) {
    QStringList Texts;
    for (const std::u16string& Field : Fields)
        Texts += QString::fromStdU16String(Field);
    return Texts.join(u'|');
}

// Lists each action's text with "*" after a checked one, joined by '|', e.g.
// "&English*|&Czech|&German".
QString MenuText(const QMenu& Menu) {
    QStringList Items;
    for (const QAction* Item : Menu.actions())
        Items += Item->text() + (Item->isChecked() ? QStringLiteral("*") : QString());
    return Items.join(u'|');
}

} // namespace

// Qt Test runs each private slot as a test and calls init before every one of them, so each test
// gets its own temporary folder holding fresh Czech.csv and German.csv files.
class DictionaryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> Folder;

    // Builds a path inside the temporary folder; it stays valid only while Folder lives, which is
    // until the next init replaces it.
    std::string Path(const char* Name) const {
        return Folder->filePath(QString::fromLatin1(Name)).toStdString();
    }
    // The languages folder is passed with a trailing '/'.
    std::u16string Languages() const { return (Folder->path() + u'/').toStdU16String(); }
    // A dictionary over Czech.csv and German.csv with Czech chosen.
    std::unique_ptr<TDictionary> Czech() {
        // "Czech" is given where RWLanguage passes the system language, so Czech is also the
        // default. Index 0 is Czech, the first language file; -1 stands for English.
        auto Result = std::make_unique<TDictionary>(Languages(), u"Czech");
        Result->SetLanguageIndex(0);
        return Result;
    }

private slots:
    // German.csv holds only the "Default" entry, which the language menu uses for its default mark
    // ("Standard"). MainIniFile is cleared so that a dictionary has no options file unless a test
    // sets one, as RWLanguage does for the dictionary's lifetime.
    void init() {
        Folder = std::make_unique<QTemporaryDir>();
        WriteFile(Path("Czech.csv"), CzechEntries);
        WriteFile(Path("German.csv"), "Default,Standard\n");
        MainIniFile = nullptr;
    }

    // Comma, semicolon and tab all separate fields. Quotes group separators and are dropped, a
    // doubled quote inside quotes is one literal quote, a quote in mid-field still opens a quoted
    // stretch, and an unterminated quote runs to the end of the line.
    void SplitCSVLine_data() {
        QTest::addColumn<QString>("Line");
        QTest::addColumn<QString>("Fields");
        QTest::newRow("all three separate") << "a,b;c\td"
                                            << "a|b|c|d";
        QTest::newRow("empty fields") << "a,,b,"
                                      << "a||b|";
        QTest::newRow("quoted separators") << "\"a,b\";\"c;d\""
                                           << "a,b|c;d";
        QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",x"
                                       << "say \"hi\"|x";
        QTest::newRow("quote inside a field") << "ab\"c;d\"e,f"
                                              << "abc;de|f";
        QTest::newRow("quoted empty") << "\"\",x"
                                      << "|x";
        QTest::newRow("unterminated quote") << "\"a;b"
                                            << "a;b";
    }
    // The :: picks the free SplitCSVLine rather than this slot of the same name.
    void SplitCSVLine() {
        QFETCH(QString, Line);
        QFETCH(QString, Fields);
        QCOMPARE(Joined(::SplitCSVLine(Line.toStdU16String())), Fields);
    }

    // Lines starting with '#' and empty lines are skipped, and both "\r\n" and "\n" end a line.
    // The encoding comes from the bytes: a UTF-8 mark, a UTF-16LE mark, or plain bytes read as
    // ANSI, where 0xE9 becomes é. A line of one space is not empty, so it yields one field.
    void CSVFileReadsLines_data() {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<QString>("Lines");
        QTest::newRow("comments and empty lines")
            << QByteArray("# head\r\n\r\nCopy,kop\xC3\xADrovat\r\n#x;y\nPaste;Vlo\xC5\xBEit")
            << "Copy|kopírovat/Paste|Vložit";
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF"
                                                       "a,\xC3\xA9")
                                         << "a|é";
        QTest::newRow("ANSI") << QByteArray("a,\xE9") << "a|é";
        // The length 8 is passed because the literal holds zero bytes; without it the QByteArray
        // constructor would stop at the first zero.
        QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE"
                                                "a\0,\0\xE9\0",
                                                8)
                                  << "a|é";
        QTest::newRow("blank line is a field") << QByteArray(" \n") << " ";
    }
    // Each line read is joined by '|' and the lines by '/', so one string shows both the fields
    // and the line breaks.
    void CSVFileReadsLines() {
        QFETCH(QByteArray, Bytes);
        QFETCH(QString, Lines);
        WriteFile(Path("t.csv"), Bytes.toStdString());
        TCSVFile File;
        QVERIFY(File.Open(QString::fromStdString(Path("t.csv")).toStdU16String()));
        std::vector<std::u16string> Fields;
        QStringList Read;
        while (File.ReadLine(Fields))
            Read += Joined(Fields);
        QCOMPARE(Read.join(u'/'), Lines);
    }

    // Only whole words are replaced. A letter, an underscore, a slash or a character above 127
    // beside the word blocks the match, but a digit does not. The first letter of the line takes a
    // capital, even beyond ASCII ("Éditer"), while other places keep the entry's small letter. "&"
    // is dropped and "&&" becomes "&". "Copy Chart" wins over "Copy", and "messages" is another
    // word than "message". Greet's replacement still holds "Once", which that entry then replaces,
    // but the "Once" that the Once entry itself puts in is not replaced again.
    void Translate_data() {
        QTest::addColumn<QString>("Line");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("line starts with a capital") << "Copy"
                                                    << "Kopírovat";
        QTest::newRow("line starts small") << "copy"
                                           << "kopírovat";
        QTest::newRow("accelerator dropped") << "&Copy"
                                             << "Kopírovat";
        QTest::newRow("doubled accelerator") << "R&&D &Copy"
                                             << "R&D kopírovat";
        QTest::newRow("not at the start") << "Do Copy"
                                          << "Do kopírovat";
        QTest::newRow("after a bracket") << "(Copy)"
                                         << "(kopírovat)";
        QTest::newRow("digit is no letter") << "Copy2"
                                            << "Kopírovat2";
        QTest::newRow("inside a word") << "CopyResult"
                                       << "CopyResult";
        QTest::newRow("underscore is a letter") << "x_Copy"
                                                << "x_Copy";
        QTest::newRow("after a slash") << "a/Copy"
                                       << "a/Copy";
        QTest::newRow("beside a character above 127") << "éCopy Copyé"
                                                      << "éCopy Copyé";
        QTest::newRow("phrase before its word") << "Copy Chart"
                                                << "Kopírovat graf";
        QTest::newRow("every occurrence") << "Copy copy"
                                          << "Kopírovat kopírovat";
        QTest::newRow("one letter alone") << "X"
                                          << "Iks";
        QTest::newRow("one letter in a word") << "XX"
                                              << "XX";
        QTest::newRow("capital beyond ASCII") << "Edit"
                                              << "Éditer";
        QTest::newRow("plural is another word") << "1 message, 2 messages"
                                                << "1 zpráva, 2 messages";
        QTest::newRow("replacement not searched again") << "Once"
                                                        << "Once more";
        QTest::newRow("later entries see a replacement") << "Greet"
                                                         << "Hi, Once more again!";
        QTest::newRow("line without a translation") << "Paste"
                                                    << "Paste";
        QTest::newRow("empty") << ""
                               << "";
    }
    // Czech() makes a new dictionary for every row, so each row reads the file anew.
    void Translate() {
        QFETCH(QString, Line);
        QFETCH(QString, Expected);
        QCOMPARE(Czech()->Translate(Line), Expected);
    }

    // Nothing is read until the first Translate. Eight of the file's lines count: the comment line
    // is skipped, "Paste" has no translation and ",nothing" has no text to find.
    void LinesWithoutBothTextsAreNoEntries() {
        auto Dictionary = Czech();
        QCOMPARE(Dictionary->Loaded(), TLoaded::loNo);
        Dictionary->Translate(QStringLiteral("x"));
        QCOMPARE(Dictionary->Loaded(), TLoaded::loYes);
        QCOMPARE(Dictionary->EntryCount(), 8);
    }

    // With English chosen, the text comes back untouched, accelerator included, and no file is
    // read. TranslateText gives the same result while no process-wide dictionary is set.
    void EnglishKeepsTheText() {
        auto Dictionary = Czech();
        Dictionary->SetLanguageIndex(-1);
        QCOMPARE(Dictionary->Translate(QStringLiteral("&Copy")), QStringLiteral("&Copy"));
        QCOMPARE(Dictionary->Loaded(), TLoaded::loNo);
        QCOMPARE(TranslateText(QStringLiteral("&Copy")), QStringLiteral("&Copy"));
    }

    // The file goes after the dictionary is made but before it is first read, so the read finds no
    // entries, yet the "&" is still removed.
    void AnUnreadableFileStillDropsAccelerators() {
        auto Dictionary = Czech();
        QVERIFY(QFile::remove(QString::fromStdString(Path("Czech.csv"))));
        QCOMPARE(Dictionary->Translate(QStringLiteral("&Copy")), QStringLiteral("Copy"));
        QCOMPARE(Dictionary->EntryCount(), 0);
    }

    // With no language files the dictionary stays English, so the options menu gets no language
    // item and text keeps its "&".
    void NoLanguageFilesNoMenu() {
        QVERIFY(QFile::remove(QString::fromStdString(Path("Czech.csv"))));
        QVERIFY(QFile::remove(QString::fromStdString(Path("German.csv"))));
        TDictionary Dictionary(Languages(), u"Czech");
        QMenu Options;
        Dictionary.CreateLanguageMenu(Options);
        QVERIFY(Options.actions().isEmpty());
        QCOMPARE(Dictionary.Translate(QStringLiteral("&Copy")), QStringLiteral("&Copy"));
    }

    // Every negative index is English, 0 and 1 are the two files, and any index past them is
    // "Unknown".
    void LanguageName() {
        auto Dictionary = Czech();
        QCOMPARE(Dictionary->LanguageName(-5), u"English");
        QCOMPARE(Dictionary->LanguageName(-1), u"English");
        QCOMPARE(Dictionary->LanguageName(0), u"Czech");
        QCOMPARE(Dictionary->LanguageName(1), u"German");
        QCOMPARE(Dictionary->LanguageName(2), u"Unknown");
    }

    // System is the system language given to the constructor, and Stored is the Language value
    // under [Options], where empty means an empty ini file. Default is -2 only for a system
    // language that is neither English nor backed by a file. The default item's mark is in the
    // chosen language: "(Standard)" in German, "(Výchozí)" in Czech, "(Default)" in English.
    // Stored names match in any case and are written back as the file's name, and a stored
    // language without a file falls back to English.
    void RWLanguage_data() {
        QTest::addColumn<QString>("System");
        QTest::addColumn<QByteArray>("Stored");
        QTest::addColumn<int>("Index");
        QTest::addColumn<int>("Default");
        QTest::addColumn<QString>("Menu");
        QTest::addColumn<QByteArray>("Written");
        QTest::newRow("system language without a file")
            << "English (United States)" << QByteArray() << -1 << -2 << "&English*|&Czech|&German"
            << QByteArray("Language=English");
        QTest::newRow("system language with a file")
            << "German" << QByteArray() << 1 << 1 << "&English|&Czech|&German (Standard)*"
            << QByteArray("Language=German");
        QTest::newRow("English system")
            << "English" << QByteArray() << -1 << -1 << "&English (Default)*|&Czech|&German"
            << QByteArray("Language=English");
        QTest::newRow("stored choice in any case")
            << "German" << QByteArray("czech") << 0 << 1 << "&English|&Czech*|&German (Výchozí)"
            << QByteArray("Language=Czech");
        QTest::newRow("stored language without a file")
            << "german" << QByteArray("Klingon") << -1 << 1 << "&English*|&Czech|&German (Default)"
            << QByteArray("Language=English");
    }
    // The inner scope ends the dictionary while MainIniFile still points at the ini object.
    // MainIniFile is then cleared before that object goes out of scope, and only after both are
    // gone is the file read for the written choice.
    void RWLanguage() {
        QFETCH(QString, System);
        QFETCH(QByteArray, Stored);
        QFETCH(int, Index);
        QFETCH(int, Default);
        QFETCH(QString, Menu);
        QFETCH(QByteArray, Written);
        const std::string IniName = Path("Tallix.ini");
        WriteFile(IniName, Stored.isEmpty() ? std::string()
                                            : "[Options]\nLanguage=" + Stored.toStdString() + "\n");
        {
            TDIniFile Ini(QString::fromStdString(IniName).toStdU16String());
            MainIniFile = &Ini;
            {
                TDictionary Dictionary(Languages(), System.toStdU16String());
                QCOMPARE(Dictionary.LanguageIndex(), Index);
                QCOMPARE(Dictionary.DefaultLanguageIndex(), Default);
                QMenu Options;
                Dictionary.CreateLanguageMenu(Options);
                // CreateLanguageMenu adds exactly one "&Language" submenu to Options, and
                // LanguageMenuItem returns that submenu.
                QCOMPARE(Options.actions().size(), 1);
                QCOMPARE(Options.actions().constFirst()->text(), QStringLiteral("&Language"));
                QCOMPARE(MenuText(*Dictionary.LanguageMenuItem()), Menu);
            }
            MainIniFile = nullptr;
        }
        QVERIFY2(ReadFile(IniName).find(Written.toStdString()) != std::string::npos,
                 ReadFile(IniName).c_str());
    }

    // Reading the choice again checks its item; a choice in the menu takes effect while
    // nothing is loaded, and at the next start once a dictionary is in use. The default mark
    // is in the language of the menu's making.
    void ChoosingInTheMenu() {
        auto Dictionary = Czech();
        Dictionary->SetLanguageIndex(-1);
        QMenu Options;
        Dictionary->CreateLanguageMenu(Options);
        QMenu& Language = *Dictionary->LanguageMenuItem();
        QCOMPARE(MenuText(Language), QStringLiteral("&English*|&Czech (Default)|&German"));
        QCOMPARE(Dictionary->Translate(QStringLiteral("Copy")), QStringLiteral("Copy"));
        // Action 0 is English, so 1 is Czech and 2 is German. Nothing has been loaded yet, so
        // choosing Czech takes effect at once.
        Language.actions()[1]->trigger();
        QCOMPARE(Dictionary->LanguageIndex(), 0);
        QCOMPARE(MenuText(Language), QStringLiteral("&English|&Czech (Default)*|&German"));
        QCOMPARE(Dictionary->Translate(QStringLiteral("Copy")), QStringLiteral("Kopírovat"));
        // Czech is now loaded, so the German choice leaves translation in Czech.
        Language.actions()[2]->trigger();
        QCOMPARE(Dictionary->Translate(QStringLiteral("Copy")), QStringLiteral("Kopírovat"));
        Dictionary->RWLanguage(false);
        QCOMPARE(MenuText(Language), QStringLiteral("&English|&Czech (Default)*|&German"));
    }

    // release hands the dictionary to the process-wide Dictionary pointer, so FreeDictionary is
    // what must end it and leave the pointer null. TranslateText is checked in both its u16string
    // and QString forms.
    void TheProcessWideDictionary() {
        QCOMPARE(TranslateText(u"Copy"), u"Copy");
        Dictionary = Czech().release();
        QCOMPARE(TranslateText(u"Copy"), u"Kopírovat");
        QCOMPARE(TranslateText(QStringLiteral("Copy")), QStringLiteral("Kopírovat"));
        FreeDictionary();
        QVERIFY(Dictionary == nullptr);
    }

    // Only the main window keeps its title "Copy"; any other window gets its title translated.
    void TranslateForm_data() {
        QTest::addColumn<bool>("Main");
        QTest::addColumn<QString>("Title");
        QTest::newRow("a window") << false << "Kopírovat";
        QTest::newRow("the main window") << true << "Copy";
    }
    // Each text once, however many ways lead to it: "Once" would read "Once more more". The
    // tool button shows its action's hint.
    void TranslateForm() {
        QFETCH(bool, Main);
        QFETCH(QString, Title);
        std::unique_ptr<QWidget> Window =
            Main ? std::make_unique<QMainWindow>() : std::make_unique<QWidget>();
        QWidget& Form = *Window;
        Form.setWindowTitle(QStringLiteral("Copy"));
        auto* Label = new QLabel(QStringLiteral("&Copy"), &Form);
        Label->setToolTip(QStringLiteral("Once"));
        auto* Check = new QCheckBox(QStringLiteral("Once"), &Form);
        auto* Group = new QGroupBox(QStringLiteral("Copy Chart"), &Form);
        auto* Button = new QPushButton(QStringLiteral("Once"), Group);
        auto* Combo = new QComboBox(&Form);
        Combo->addItems({QStringLiteral("Copy"), QStringLiteral("Once")});
        Combo->setCurrentIndex(1);
        auto* Model = new QStandardItemModel(0, 2, &Form);
        Model->setHorizontalHeaderLabels({QStringLiteral("Once"), QStringLiteral("Copy")});
        auto* Table = new QTableView(&Form);
        Table->setModel(Model);
        auto* Bar = new QMenuBar(&Form);
        QMenu* Top = Bar->addMenu(QStringLiteral("&Once"));
        QMenu* Sub = Top->addMenu(QStringLiteral("Copy"));
        QAction* Item = Sub->addAction(QStringLiteral("Once"));
        QAction* Hinted = Top->addAction(QStringLiteral("Copy"));
        Hinted->setToolTip(QStringLiteral("Once"));
        auto* Tool = new QToolButton(&Form);
        Tool->setDefaultAction(Item);
        Tool->setToolTip(QStringLiteral("Copy"));
        auto* Owned = new QWidget(&Form, Qt::Window);
        Owned->setWindowTitle(QStringLiteral("Copy"));
        auto* OwnedLabel = new QLabel(QStringLiteral("Copy"), Owned);

        // The dictionary from Czech() ends with this statement, but the texts it set on the
        // widgets remain.
        Czech()->TranslateForm(Form);
        QCOMPARE(Form.windowTitle(), Title);
        QCOMPARE(Label->text(), QStringLiteral("Kopírovat"));
        QCOMPARE(Label->toolTip(), QStringLiteral("Once more"));
        QCOMPARE(Check->text(), QStringLiteral("Once more"));
        QCOMPARE(Group->title(), QStringLiteral("Kopírovat graf"));
        QCOMPARE(Button->text(), QStringLiteral("Once more"));
        QCOMPARE(Combo->itemText(0), QStringLiteral("Kopírovat"));
        QCOMPARE(Combo->itemText(1), QStringLiteral("Once more"));
        QCOMPARE(Combo->currentIndex(), 1);
        QCOMPARE(Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Once more"));
        QCOMPARE(Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Kopírovat"));
        // Each menu item gets a letter again, the first free word initial of its menu.
        QCOMPARE(Top->title(), QStringLiteral("&Once more"));
        QCOMPARE(Sub->title(), QStringLiteral("&Kopírovat"));
        // The submenu beside it already holds K, and Kopírovat has no other word initial, so this
        // item falls to its second letter, o.
        QCOMPARE(Hinted->text(), QStringLiteral("K&opírovat"));
        QCOMPARE(Item->text(), QStringLiteral("&Once more"));
        QCOMPARE(Hinted->toolTip(), QStringLiteral("Once more"));
        QCOMPARE(Tool->toolTip(), QStringLiteral("Once more"));
        QCOMPARE(Owned->windowTitle(), QStringLiteral("Copy"));
        QCOMPARE(OwnedLabel->text(), QStringLiteral("Copy"));
    }

    // Both the whole-window and the single-widget translation leave the texts, "&" included, when
    // English is chosen.
    void EnglishLeavesTheWindow() {
        QWidget Form;
        Form.setWindowTitle(QStringLiteral("&Copy"));
        auto* Label = new QLabel(QStringLiteral("&Copy"), &Form);
        auto Dictionary = Czech();
        Dictionary->SetLanguageIndex(-1);
        Dictionary->TranslateForm(Form);
        Dictionary->TranslateComponent(*Label);
        QCOMPARE(Form.windowTitle(), QStringLiteral("&Copy"));
        QCOMPARE(Label->text(), QStringLiteral("&Copy"));
    }
};

// QTEST_MAIN creates the application and runs the slots of DictionaryTest. The .moc include
// supplies the Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(DictionaryTest)
#include "DictionaryTest.moc"
