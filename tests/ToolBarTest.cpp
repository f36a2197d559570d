// SPDX-License-Identifier: GPL-3.0-or-later
// The menu pictures found by item name and the tool bar made from the main window's menu:
// which commands get buttons, their names and hints, the rows they wrap into, and the state
// they take from the menu.
#include "WindowParts.h"
#include "uDriver.h"
#include "uGoniometricFunctions.h"
#include "uMain.h"
#include "uMenuPictures.h"
#include "uNamespace.h"
#include "uToolBar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// GRAPHICS_DIR is supplied from outside this file. Every window build copies the pictures from
// here into the test's own temporary folder.
const QString ShippedPictures = QStringLiteral(GRAPHICS_DIR "Images/");

// Writes a solid red square of Size × Size pixels. The check fails the running test if the PNG
// cannot be saved.
void WritePicture(const QString& File, int Size) {
    QImage Picture(Size, Size, QImage::Format_ARGB32);
    Picture.fill(Qt::red);
    QVERIFY(Picture.save(File));
}

// The buttons of the shipped pictures, in menu order, with a separator before each menu.
const QStringList ShippedBar = {"Undo1I",
                                "Redo1I",
                                "AvailableFunctionList1I",
                                "AddToFavorites1I",
                                "Copy2I",
                                "Paste1I",
                                "SyntaxHighlight1I",
                                "HighlightBrackets1I",
                                "Common1Bevel",
                                "ResultToInput1I",
                                "UseWindowsFormat1I",
                                "UseThousandSeparator1I",
                                "Rad1I",
                                "Grad1I",
                                "Cycle1I",
                                "Deg1I",
                                "Result1Bevel",
                                "CopyResult1I",
                                "Normal1I",
                                "Bin2I",
                                "Oct2I",
                                "Dec2I",
                                "Hex2I",
                                "Custom1I",
                                "Time1I",
                                "RomanNumerals1I",
                                "ext1I",
                                "ChangePrecision1I",
                                "Options1Bevel",
                                "CopyChart1I"};

} // namespace

// Each test function, and each data row, gets a new temporary folder from init(). The window made
// by Build() in that folder is destroyed by cleanup() before the folder is removed.
class ToolBarTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> Folder;
    std::unique_ptr<TfMain> Main;

    // The trailing slash lets callers append a bare file name.
    QString Pictures() const { return Folder->path() + u'/'; }
    // The window as the program makes it, with the shipped pictures and a few that no button
    // may use: an excluded command, a submenu and a Help item.
    void Build(const std::function<void(TfMain&)>& Before = {}, bool Shown = false) {
        // Copies every shipped PNG into the test's folder, so the bar is built from the same
        // pictures the program uses.
        for (const QString& Name : QDir(ShippedPictures).entryList({"*.png"}))
            QVERIFY(QFile::copy(ShippedPictures + Name, Pictures() + Name));
        // These extra pictures match an item name that is left out of the bar: ViewErrors, Base
        // and About. ShippedBar has no button for any of them, so a picture alone does not earn a
        // button.
        for (const char* Name : {"ViewErrors", "Base", "About"})
            WritePicture(Pictures() + QLatin1String(Name) + QStringLiteral(".png"), 16);
        Main = std::make_unique<TfMain>();
        // Exit and About are added here with object names that pictures could match, before
        // pictures are loaded.
        QAction* Exit1 = Main->Anchors().File->addAction(QStringLiteral("Exit"));
        Exit1->setObjectName(QStringLiteral("Exit1"));
        QAction* About = Main->Anchors().Help->addAction(QStringLiteral("About..."));
        About->setObjectName(QStringLiteral("About"));
        // Before runs ahead of loading the pictures and building the bar. Items it hides or
        // changes are therefore already in that state when the buttons are chosen.
        if (Before)
            Before(*Main);
        // With Shown, the window is exposed and sized before the bar exists. This tests that the
        // boxes below are placed again once the bar is built.
        if (Shown) {
            Main->show();
            QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
            // The design size, narrower than the bar.
            Main->resize(499, 253 + Main->menuBar()->height());
        }
        // Pictures are put on the menu items first, and the bar is then built from the menus. This
        // is the order the window uses, and it is why buttons such as Normal1I carry an icon.
        LoadMenuPictures(*Main->menuBar(), Pictures());
        // The Help menu is passed in separately. Its About item gets no button, even though
        // About.png exists.
        BuildToolBar(*Main->Anchors().ToolPanel, ToolMenus(*Main->menuBar(), Main->Anchors().Help));
        Main->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
    }
    // Direct children come back in creation order, so the list also checks the order of buttons
    // and separators.
    QStringList Bar() const {
        QStringList Names;
        for (const QWidget* Control : Main->Anchors().ToolPanel->findChildren<QWidget*>(
                 QString(), Qt::FindDirectChildrenOnly))
            Names.append(Control->objectName());
        return Names;
    }
    QTextEdit* InputBox() const { return Box<QTextEdit>(*Main, QStringLiteral("Input")); }
    // qFatal stops the whole run on a missing control, instead of letting a null pointer reach the
    // checks.
    template <typename T = QWidget>
    T* Control(const QString& Name) const {
        auto* Found = Main->Anchors().ToolPanel->findChild<T*>(Name);
        if (Found == nullptr)
            qFatal("no tool bar control %s", qPrintable(Name));
        return Found;
    }

private slots:
    // The functions are registered once, before any window is made.
    void initTestCase() { RegisterFunctions(); }

    void init() { Folder = std::make_unique<QTemporaryDir>(); }

    // The window goes first, then the folder with the picture files it loaded.
    void cleanup() {
        Main.reset();
        Folder.reset();
    }

    // The rows show the lookup rule. The item name loses its trailing digits, the whole rest is
    // tried, and then it is cut back before its last capital, again and again. Digits inside a
    // word stay with it, so "Extended80bit" has only one cut, which leaves nothing. A name with no
    // capital is tried whole, and a match must start at the name's beginning. An empty name finds
    // nothing.
    void pictureLookup_data() {
        QTest::addColumn<QStringList>("Files");
        QTest::addColumn<QString>("Item");
        QTest::addColumn<QString>("Found");
        QTest::newRow("whole name")
            << QStringList{"HighlightBrackets", "Highlight"} << "HighlightBrackets1"
            << "HighlightBrackets";
        QTest::newRow("cut before the last capital")
            << QStringList{"Highlight"} << "HighlightBrackets1"
            << "Highlight";
        QTest::newRow("cut through several capitals") << QStringList{"Days"} << "DaysHHMMSS1"
                                                      << "Days";
        QTest::newRow("only the trailing number goes")
            << QStringList{"Extended80bit", "Extended"} << "Extended80bit1"
            << "Extended80bit";
        QTest::newRow("digits inside go with their word")
            << QStringList{"Extended"} << "Extended80bit1"
            << "";
        QTest::newRow("longer number") << QStringList{"Copy"} << "Copy12"
                                       << "Copy";
        QTest::newRow("no capital") << QStringList{"ext"} << "ext1"
                                    << "ext";
        QTest::newRow("no capital, no file") << QStringList{"e"} << "ext1"
                                             << "";
        QTest::newRow("nothing fits") << QStringList{"Result"} << "CopyResult1"
                                      << "";
        QTest::newRow("no name") << QStringList{"Copy"} << ""
                                 << "";
    }

    // A name that is not found must come back as a null QString, not as a path.
    void pictureLookup() {
        QFETCH(QStringList, Files);
        QFETCH(QString, Item);
        QFETCH(QString, Found);
        for (const QString& File : Files)
            WritePicture(Pictures() + File + QStringLiteral(".png"), 16);
        QCOMPARE(MenuPictureFile(Pictures(), Item),
                 Found.isEmpty() ? QString() : Pictures() + Found + QStringLiteral(".png"));
    }

    // Three rules are checked here. An item in a submenu gets its picture. An item with its own
    // icon keeps it. A menu's own action gets nothing, even when Input.png matches its name. The
    // 48-pixel Copy.png still shows as a single 16 × 16 size.
    void picturesGoToItemsWithoutOne() {
        WritePicture(Pictures() + QStringLiteral("Copy.png"), 48);
        WritePicture(Pictures() + QStringLiteral("Input.png"), 16);
        QMenuBar Bar;
        QMenu* Input1 = Bar.addMenu(QStringLiteral("Input"));
        Input1->menuAction()->setObjectName(QStringLiteral("Input1"));
        QMenu* Sub = Input1->addMenu(QStringLiteral("More"));
        QAction* Copy1 = Sub->addAction(QStringLiteral("Copy"));
        Copy1->setObjectName(QStringLiteral("Copy1"));
        QAction* Copy2 = Input1->addAction(QStringLiteral("Copy"));
        Copy2->setObjectName(QStringLiteral("Copy2"));
        QPixmap Own(16, 16);
        Own.fill(Qt::blue);
        Copy2->setIcon(Own);
        LoadMenuPictures(Bar, Pictures());
        QCOMPARE(Copy1->icon().availableSizes(), QList<QSize>{QSize(16, 16)});
        QCOMPARE(Copy2->icon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::blue));
        QVERIFY(Input1->menuAction()->icon().isNull());
    }

    // At least 60 files are expected. Each base name, taken before any "@" or ".", must have 16-,
    // 24- and 32-pixel files for the plain, @1.5x and @2x densities, all with alpha.
    void shippedPicturesAreSmallAndReadable() {
        const QStringList Names = QDir(ShippedPictures).entryList({"*.png"});
        QVERIFY(Names.size() >= 60);
        for (const QString& Name : Names) {
            // Each picture is drawn for three densities.
            const QString Base = Name.section(u'@', 0, 0).section(u'.', 0, 0);
            for (const auto& [Suffix, Size] :
                 {std::pair{"", 16}, std::pair{"@1.5x", 24}, std::pair{"@2x", 32}}) {
                const QImage Picture(ShippedPictures + Base + QLatin1String(Suffix) +
                                     QStringLiteral(".png"));
                QVERIFY2(Picture.size() == QSize(Size, Size), qPrintable(Name + Suffix));
                QVERIFY2(Picture.hasAlphaChannel(), qPrintable(Name));
            }
        }
    }

    // Buttons are 22 × 22. Separators are 7 × 22 vertical-line frames named after their menu with
    // "Bevel".
    void buttonsFollowTheMenu() {
        Build();
        QCOMPARE(Bar(), ShippedBar);
        QCOMPARE(Control("Undo1I")->size(), QSize(22, 22));
        QCOMPARE(Control("Common1Bevel")->size(), QSize(7, 22));
        QCOMPARE(Control<QFrame>("Common1Bevel")->frameShape(), QFrame::VLine);
        QVERIFY(!Control<QToolButton>("Normal1I")->icon().isNull());
    }

    // When every item of the Input menu is hidden, that menu leaves neither buttons nor a
    // separator, so the bar starts at the next menu's first button. A hidden single item also gets
    // no button.
    void hiddenItemsAndFirstMenuGetNoButtonOrSeparator() {
        Build([](TfMain& Window) {
            for (QAction* Item : TopMenu(Window, QStringLiteral("Input1"))->actions())
                Item->setVisible(false);
            Command(Window, QStringLiteral("ext1"))->setVisible(false);
        });
        QVERIFY(Bar().startsWith(QStringLiteral("ResultToInput1I")));
        QVERIFY(!Bar().contains(QStringLiteral("ext1I")));
    }

    // The rows show how a hint is made. "&" markers are removed, "&&" becomes a single "&", and a
    // "&" at the end is dropped. A shortcut, if the item has one, is added in parentheses.
    void hints_data() {
        QTest::addColumn<QString>("Caption");
        QTest::addColumn<QKeySequence>("Shortcut");
        QTest::addColumn<QString>("Hint");
        QTest::newRow("shortcut") << "Available Function List..." << QKeySequence("Ctrl+Space")
                                  << "Available Function List... (Ctrl+Space)";
        QTest::newRow("none") << "Copy" << QKeySequence() << "Copy";
        QTest::newRow("markers") << "&Add to Fa&vorites" << QKeySequence("Ctrl+S")
                                 << "Add to Favorites (Ctrl+S)";
        QTest::newRow("doubled marker") << "Fish && &Chips" << QKeySequence() << "Fish & Chips";
        QTest::newRow("marker at the end") << "Odd&" << QKeySequence() << "Odd";
    }

    void hints() {
        QFETCH(QString, Caption);
        QFETCH(QKeySequence, Shortcut);
        QAction Item(Caption);
        Item.setShortcut(Shortcut);
        QTEST(ToolBarHint(Item), "Hint");
    }

    // Triggering a checkable command leaves its hint as it was. A new caption gives a new hint,
    // again without the marker.
    void buttonHintsStayAfterChanges() {
        Build();
        QCOMPARE(Control("Undo1I")->toolTip(), QStringLiteral("Undo (Alt+Backspace)"));
        QCOMPARE(Control("UseThousandSeparator1I")->toolTip(),
                 QStringLiteral("|- Use Thousand Separator (Ctrl+T)"));
        Command(*Main, QStringLiteral("UseThousandSeparator1"))->trigger();
        Command(*Main, QStringLiteral("Copy2"))->setText(QStringLiteral("&Copy Input"));
        QCOMPARE(Control("UseThousandSeparator1I")->toolTip(),
                 QStringLiteral("|- Use Thousand Separator (Ctrl+T)"));
        QCOMPARE(Control("Copy2I")->toolTip(), QStringLiteral("Copy Input"));
    }

    // A screen reader names a button by its caption, and the two "Copy" buttons apart by their
    // menus, also after a caption changes.
    void buttonNames() {
        // Copy2 and CopyResult1 share the caption "Copy". Their accessible names tell them apart
        // by adding the menu's title in parentheses. A changed caption changes the name.
        Build();
        QCOMPARE(Control("Undo1I")->accessibleName(), QStringLiteral("Undo"));
        QCOMPARE(Control("Copy2I")->accessibleName(), QStringLiteral("Copy (Input)"));
        QCOMPARE(Control("CopyResult1I")->accessibleName(), QStringLiteral("Copy (Result)"));
        Command(*Main, QStringLiteral("CopyResult1"))->setText(QStringLiteral("&Kopieren"));
        QCOMPARE(Control("CopyResult1I")->accessibleName(), QStringLiteral("Kopieren (Result)"));
    }

    // 27 buttons × 22 plus 3 separators × 7 makes 615, so CopyChart1I, the last button, sits at
    // 615 - 22 = 593. At width 200, the first row holds 8 buttons (176) and a separator (183), and
    // the next button would end at 205, so it wraps. The rows end up holding 8 buttons, 7 buttons,
    // 9 buttons, and then 1 button followed by the last two controls. At width 10, each of the 30
    // controls takes a row of its own, which puts the 9th control at y = 176.
    void rows_data() {
        QTest::addColumn<int>("Width");
        QTest::addColumn<int>("Rows");
        QTest::addColumn<QStringList>("Names");
        QTest::addColumn<QList<QPoint>>("Places");
        // 27 buttons and 3 separators take 615 pixels in one row.
        QTest::newRow("wide") << 700 << 1 << QStringList{"Common1Bevel", "CopyChart1I"}
                              << QList<QPoint>{{176, 0}, {593, 0}};
        QTest::newRow("exactly wide enough")
            << 615 << 1 << QStringList{"CopyChart1I"} << QList<QPoint>{{593, 0}};
        QTest::newRow("narrow") << 200 << 4
                                << QStringList{"Common1Bevel", "ResultToInput1I",   "Normal1I",
                                               "ext1I",        "ChangePrecision1I", "CopyChart1I"}
                                << QList<QPoint>{{176, 0},  {0, 22}, {0, 44},
                                                 {176, 44}, {0, 66}, {29, 66}};
        QTest::newRow("narrower than a button")
            << 10 << 30 << QStringList{"Undo1I", "Redo1I", "Common1Bevel"}
            << QList<QPoint>{{0, 0}, {0, 22}, {0, 176}};
    }

    // The panel takes the central widget's width. Its height must be a whole number of 22-pixel
    // rows.
    void rows() {
        QFETCH(int, Width);
        QFETCH(QStringList, Names);
        QFETCH(QList<QPoint>, Places);
        Build();
        Main->centralWidget()->resize(Width, 400);
        QCOMPARE(Main->Anchors().ToolPanel->width(), Width);
        QTEST(Main->Anchors().ToolPanel->height() / 22, "Rows");
        QCOMPARE(Main->Anchors().ToolPanel->height() % 22, 0);
        for (qsizetype Index = 0; Index < Names.size(); ++Index)
            QCOMPARE(Control(Names[Index])->pos(), Places[Index]);
        // The boxes below move with the tool bar's height.
        QCOMPARE(InputBox()->y(), Main->Anchors().ToolPanel->height() + InputBox()->x());
    }

    // In the 499-pixel window the bar takes two rows, 44 pixels. The input box at 52 is those 44
    // plus the 8-pixel gap that matches its x. The error box follows directly below it.
    void boxesMoveWhenTheBarIsBuiltOnAShownWindow() {
        Build({}, true);
        // 615 pixels of buttons wrap into two rows in the window's 499.
        QCOMPARE(Main->Anchors().ToolPanel->height(), 44);
        QVERIFY(Control("Undo1I")->isVisible());
        QCOMPARE(InputBox()->y(), 52);
        QCOMPARE(Box<QPlainTextEdit>(*Main, QStringLiteral("EditErrors"))->y(),
                 InputBox()->y() + InputBox()->height());
    }

    // After a narrow width wraps the bar, widening it again must give back a single 22-pixel row,
    // with the input box at 22 + 8.
    void panelShrinksBackWhenWidened() {
        Build();
        Main->centralWidget()->resize(200, 400);
        Main->centralWidget()->resize(800, 400);
        QCOMPARE(Main->Anchors().ToolPanel->height(), 22);
        QCOMPARE(InputBox()->y(), 30);
        QCOMPARE(Box<QPlainTextEdit>(*Main, QStringLiteral("EditErrors"))->y(),
                 InputBox()->y() + InputBox()->height());
    }

    // Button state mirrors the menu items in both directions. Undo is enabled once text is typed,
    // and clicking it removes the "2". A checked toggle is checked on both sides. Deg and Rad
    // exclude each other, as do Hex and Dec, and Hex shows the result "1" in base 16. Hiding an
    // item hides its button, and showing it brings the button back.
    void stateFollowsTheItems() {
        Build();
        auto* Undo = Control<QToolButton>("Undo1I");
        QVERIFY(!Undo->isEnabled());
        QVERIFY(!Control("Redo1I")->isEnabled());
        QTest::keyClicks(InputBox(), QStringLiteral("12"));
        QVERIFY(Undo->isEnabled());
        QTest::mouseClick(Undo, Qt::LeftButton);
        QCOMPARE(InputBox()->toPlainText(), QStringLiteral("1"));
        QVERIFY(Control("Redo1I")->isEnabled());

        QVERIFY(Control<QToolButton>("UseWindowsFormat1I")->isChecked());
        QVERIFY(!Control<QToolButton>("UseThousandSeparator1I")->isChecked());
        QTest::mouseClick(Control("UseThousandSeparator1I"), Qt::LeftButton);
        QVERIFY(Command(*Main, QStringLiteral("UseThousandSeparator1"))->isChecked());
        QVERIFY(Control<QToolButton>("UseThousandSeparator1I")->isChecked());

        QTest::mouseClick(Control("Deg1I"), Qt::LeftButton);
        QVERIFY(Command(*Main, QStringLiteral("Deg1"))->isChecked());
        QVERIFY(Control<QToolButton>("Deg1I")->isChecked());
        QVERIFY(!Control<QToolButton>("Rad1I")->isChecked());

        QTest::mouseClick(Control("Hex2I"), Qt::LeftButton);
        QCOMPARE(Box<QPlainTextEdit>(*Main, QStringLiteral("EditResult"))->toPlainText(),
                 QStringLiteral("1\n(16)"));
        QVERIFY(Control<QToolButton>("Hex2I")->isChecked());
        QVERIFY(!Control<QToolButton>("Dec2I")->isChecked());

        Command(*Main, QStringLiteral("ResultToInput1"))->setVisible(false);
        QVERIFY(!Control("ResultToInput1I")->isVisible());
        Command(*Main, QStringLiteral("ResultToInput1"))->setVisible(true);
        QVERIFY(Control("ResultToInput1I")->isVisible());
    }
};

QTEST_MAIN(ToolBarTest)
#include "ToolBarTest.moc"
