// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a new user first sees it: its size at a fresh start in every shipped
// language, and its pictures at each pixel density on a light and a dark palette.
#include "MainWindowSupport.h"
#include "uColors.h"
#include "uCommon.h"
#include "uDictionary.h"
#include "uMenuPictures.h"
#include "uToolBar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

const QString Languages = QStringLiteral(LANGUAGES_DIR "/");
const QString Pictures = QStringLiteral(GRAPHICS_DIR "Images/");

// Pictures of text, which need the contrast of text.
const QStringList TextPictures = {"SyntaxHighlight1", "UseThousandSeparator1", "Normal1", "ext1",
                                  "ChangePrecision1", "RomanNumerals1"};

QPalette DarkPalette() {
    QPalette Palette = QApplication::style()->standardPalette();
    for (const auto& [Role, Color] : {std::pair{QPalette::Window, QColor(0x35, 0x35, 0x35)},
                                      {QPalette::Button, QColor(0x35, 0x35, 0x35)},
                                      {QPalette::Base, QColor(0x2a, 0x2a, 0x2a)},
                                      {QPalette::WindowText, QColor(Qt::white)},
                                      {QPalette::ButtonText, QColor(Qt::white)},
                                      {QPalette::Text, QColor(Qt::white)}})
        Palette.setColor(Role, Color);
    return Palette;
}

// How many pixels of Picture, laid on Background, stand out from it by at least Contrast; and
// how many it covers at all.
std::pair<int, int> InkPixels(const QPixmap& Picture, const QColor& Background, double Contrast) {
    QImage Canvas(Picture.size(), QImage::Format_ARGB32);
    Canvas.fill(Background);
    QPainter(&Canvas).drawImage(0, 0, Picture.toImage().convertToFormat(QImage::Format_ARGB32));
    const QImage Alpha = Picture.toImage().convertToFormat(QImage::Format_ARGB32);
    int Ink = 0;
    int Covered = 0;
    for (int Y = 0; Y < Canvas.height(); ++Y)
        for (int X = 0; X < Canvas.width(); ++X) {
            Covered += qAlpha(Alpha.pixel(X, Y)) >= 128;
            Ink += ContrastRatio(QColor(Canvas.pixel(X, Y)), Background) >= Contrast;
        }
    return {Ink, Covered};
}

// Pixels where two pictures of one size differ plainly.
int Differences(const QImage& A, const QImage& B) {
    int Count = 0;
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X) {
            const QRgb P = A.pixel(X, Y);
            const QRgb Q = B.pixel(X, Y);
            Count += std::abs(qAlpha(P) - qAlpha(Q)) + std::abs(qGray(P) - qGray(Q)) > 64;
        }
    return Count;
}

// A text box shows Lines whole lines of its font.
template <typename TBox>
bool ShowsLines(const TBox& Box, int Lines) {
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
        Common->AddItems(Main->Anchors());
        LoadMenuPictures(*Main->menuBar(), Pictures);
        BuildToolBar(*Main->Anchors().ToolPanel, ToolMenus(*Main->menuBar(), Main->Anchors().Help));
        TranslateWindow(*Main);
        Main->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
    }

    std::unique_ptr<TCommonMenu> Common;

private slots:
    void initTestCase() { InitEngine(); }

    // In the program's order: the dictionary writes its choice into the settings file, so it
    // goes before the file does.
    void cleanup() {
        Main.reset();
        Common.reset();
        FreeDictionary();
        MainIniFile = nullptr;
        IniFile.reset();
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
        QTest::keyClicks(InputBox(), QStringLiteral("((12345+6789)*sin(2))/7+"));

        const QMenuBar& Bar = *Main->menuBar();
        for (QAction* Top : Bar.actions())
            QCOMPARE(Bar.actionGeometry(Top).top(), Bar.actionGeometry(Bar.actions()[0]).top());
        QCOMPARE(Main->Anchors().ToolPanel->height(),
                 ToolBarRowSize(*Main->Anchors().ToolPanel).height());
        QVERIFY(!ErrorsBox()->toPlainText().isEmpty());
        QVERIFY(ShowsLines(*InputBox(), 3));
        QVERIFY(ShowsLines(*ErrorsBox(), 2));
        QVERIFY(ShowsLines(*ResultBox(), 2));
        // At a fractional density every frame line lies on whole device pixels, where it is
        // drawn, and the tool bar ends inside the window.
        const qreal Ratio = Main->devicePixelRatio();
        const auto Whole = [Ratio](int Logical) {
            return std::abs(Logical * Ratio - std::round(Logical * Ratio)) < 0.01;
        };
        for (const QWidget* Box :
             {static_cast<QWidget*>(InputBox()), static_cast<QWidget*>(ErrorsBox()),
              static_cast<QWidget*>(StatusBox()), static_cast<QWidget*>(ResultBox())}) {
            const QRect Bounds(Box->mapTo(Main.get(), QPoint(0, 0)), Box->size());
            QVERIFY2(Whole(Bounds.left()) && Whole(Bounds.top()) &&
                         Whole(Bounds.left() + Bounds.width()) &&
                         Whole(Bounds.top() + Bounds.height()),
                     qPrintable(Box->accessibleName()));
        }
        const QWidget& Panel = *Main->Anchors().ToolPanel;
        QVERIFY(Panel.childrenRect().right() < Main->width());
        // Scaled to the screen, as far as it goes.
        const QSize Screen = Main->screen()->availableGeometry().size();
        QVERIFY(Main->width() >= std::min(Screen.width(), Screen.width() * 2 / 5));
        QVERIFY(Main->height() >= std::min(Screen.height(), Screen.height() * 9 / 20));

        QLineEdit& Status = *StatusBox();
        QVERIFY(Status.text().contains(TranslateText(QStringLiteral("Node Count: "))));
        QVERIFY(Status.fontMetrics().horizontalAdvance(Status.text()) <= Status.width());
        // With the caret at the end, the line has not scrolled: its first character still
        // stands at the left.
        Status.setCursorPosition(static_cast<int>(Status.text().size()));
        QCOMPARE(Status.cursorPositionAt(QPoint(1, Status.height() / 2)), 0);
    }

    // Every picture stands out from the tool bar on a light and a dark palette, at each
    // density, drawn for it rather than blown up.
    void picturesReadOnEitherPalette_data() {
        QTest::addColumn<bool>("Dark");
        QTest::addColumn<qreal>("Density");
        for (const bool Dark : {false, true})
            for (const qreal Density : {1.0, 1.5, 2.0})
                QTest::addRow("%s %g", Dark ? "dark" : "light", Density) << Dark << Density;
    }
    void picturesReadOnEitherPalette() {
        QFETCH(bool, Dark);
        QFETCH(qreal, Density);
        QApplication::setPalette(Dark ? DarkPalette() : QApplication::style()->standardPalette());
        Start(QString());
        const QColor Background = Main->Anchors().ToolPanel->palette().color(QPalette::Window);
        const QList<QAction*> Items = Main->findChildren<QAction*>();
        int Pictures = 0;
        std::array<int, 2> Differing = {0, 0};
        int AllCovered = 0;
        for (const QAction* Item : Items) {
            if (Item->icon().isNull())
                continue;
            ++Pictures;
            const QPixmap Picture = Item->icon().pixmap(QSize(16, 16), Density);
            QCOMPARE(Picture.size(), QSize(16, 16) * Density);
            const double Contrast =
                TextPictures.contains(Item->objectName()) ? ReadableContrast : 3.0;
            const auto [Ink, Covered] = InkPixels(Picture, Background, Contrast);
            QVERIFY2(
                Ink >= qRound(8 * Density * Density),
                qPrintable(Item->objectName() +
                           QStringLiteral(": %1 of %2 pixels stand out").arg(Ink).arg(Covered)));
            // Pictures of straight lines look alike blown up; the whole set may not.
            if (Density == 2.0) {
                const QImage Small = Item->icon()
                                         .pixmap(QSize(16, 16), 1.0)
                                         .toImage()
                                         .convertToFormat(QImage::Format_ARGB32);
                const QImage Large = Picture.toImage().convertToFormat(QImage::Format_ARGB32);
                for (const auto Mode : {Qt::FastTransformation, Qt::SmoothTransformation})
                    Differing[Mode] +=
                        Differences(Large, Small.scaled(32, 32, Qt::IgnoreAspectRatio, Mode));
                AllCovered += Covered;
            }
        }
        for (const int Count : Differing)
            QVERIFY(Count >= AllCovered / 10);
        QVERIFY(Pictures >= 27);
        // The tool bar as this screen shows it.
        const QPixmap Shot = Main->Anchors().ToolPanel->grab();
        QCOMPARE(Shot.devicePixelRatio(), Main->devicePixelRatio());
        for (const QWidget* Button : Main->Anchors().ToolPanel->findChildren<QWidget*>()) {
            // A pressed button has a ground of its own.
            const auto* Tool = qobject_cast<const QToolButton*>(Button);
            if (Tool == nullptr || !Tool->isEnabled() || Tool->isChecked())
                continue;
            const qreal Scale = Shot.devicePixelRatio();
            const QRect Area(Button->pos() * Scale, Button->size() * Scale);
            const auto [Ink, Covered] = InkPixels(Shot.copy(Area), Background, 3.0);
            QVERIFY2(Ink >= qRound(4 * Scale * Scale),
                     qPrintable(Button->objectName() +
                                QStringLiteral(": %1 of %2").arg(Ink).arg(Covered)));
        }
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    void storedSizeIsKept() {
        Start(QString(), "[fMain]\r\nWidth=420\r\nHeight=300\r\n");
        QCOMPARE(Main->size(), QSize(420, 300));
    }
};

QTEST_MAIN(WindowLookTest)
#include "WindowLookTest.moc"
