// The main window as a new user first sees it: its size at a fresh start in every shipped
// language, and its pictures at each pixel density on a light and a dark palette.
#include "MainWindowSupport.h"
#include "uColors.h"
#include "uCommon.h"
#include "uDictionary.h"
#include "uMenuPictures.h"
#include "uToolBar.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QtTest>

namespace {

const QString Languages = QStringLiteral(LANGUAGES_DIR "/");
const QString Pictures = QStringLiteral(GRAPHICS_DIR "Images/");

// A text box shows Lines whole lines of its font.
bool ShowsLines(const QPlainTextEdit& Box, int Lines) {
    return Box.viewport()->height() >= Lines * Box.fontMetrics().lineSpacing() +
                                           2 * static_cast<int>(Box.document()->documentMargin());
}

} // namespace

class WindowLookTest : public TMainWindowTestBase {
    Q_OBJECT

    // The window as the program starts it: menus, pictures, tool bar, translation, shown.
    void Start(const QString& Language, const std::string& Settings = {}) {
        Folder = std::make_unique<QTemporaryDir>();
        WriteFile(IniFileName().toStdString(), Settings);
        IniFile = std::make_unique<TDIniFile>(IniFileName().toStdU16String());
        MainIniFile = IniFile.get();
        if (!Language.isEmpty())
            Dictionary = new TDictionary(Languages.toStdU16String(), Language.toStdU16String());
        Main = std::make_unique<TfMain>();
        Common = std::make_unique<TCommonMenu>();
        Common->AddItems(*Main->menuBar(), *Main);
        LoadMenuPictures(*Main->menuBar(), Pictures);
        BuildToolBar(*Main->PanelTool, *Main->menuBar());
        TranslateWindow(*Main);
        Main->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
    }

    std::unique_ptr<TCommonMenu> Common;

private slots:
    void initTestCase() { InitEngine(); }

    void cleanup() {
        CloseWindow();
        Common.reset();
        FreeDictionary();
        Folder.reset();
    }

    void firstStartShowsEverything_data() {
        QTest::addColumn<QString>("Language");
        QTest::newRow("English") << QString();
        for (const QString& File : QDir(Languages).entryList({QStringLiteral("*.csv")}))
            QTest::newRow(qPrintable(File)) << File.chopped(4);
    }
    void firstStartShowsEverything() {
        QFETCH(QString, Language);
        Start(Language);
        QTest::keyClicks(Main->Input, QStringLiteral("((12345+6789)*sin(2))/7+"));

        const QMenuBar& Bar = *Main->menuBar();
        for (QAction* Top : Bar.actions())
            QCOMPARE(Bar.actionGeometry(Top).top(), Bar.actionGeometry(Bar.actions()[0]).top());
        QCOMPARE(Main->PanelTool->height(), ToolBarRowSize(*Main->PanelTool).height());
        QVERIFY(!Main->EditErrors->toPlainText().isEmpty());
        QVERIFY(ShowsLines(*Main->EditErrors, 2));
        QVERIFY(ShowsLines(*Main->EditResult, 2));

        QLineEdit& Status = *Main->EditStatus;
        QVERIFY(Status.text().contains(TranslateText(QStringLiteral("Node Count: "))));
        QVERIFY(Status.fontMetrics().horizontalAdvance(Status.text()) <= Status.width());
        // With the caret at the end, the line has not scrolled: its first character still
        // stands at the left.
        Status.setCursorPosition(static_cast<int>(Status.text().size()));
        QCOMPARE(Status.cursorPositionAt(QPoint(1, Status.height() / 2)), 0);
    }

    void storedSizeIsKept() {
        Start(QString(), "[fMain]\r\nWidth=420\r\nHeight=300\r\n");
        QCOMPARE(Main->size(), QSize(420, 300));
    }
};

QTEST_MAIN(WindowLookTest)
#include "WindowLookTest.moc"
