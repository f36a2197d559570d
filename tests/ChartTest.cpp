// SPDX-License-Identifier: GPL-3.0-or-later
// The function chart: the points and the axis range drawn for an input, and the chart
// window as the main window's commands drive it.
#include "MainWindowSupport.h"
#include "uChart.h"
#include "uChartData.h"
#include "uDIniFile.h"
#include "uDriver.h"
#include "uError.h"
#include "uEvaluate.h"
#include "uFloatPolicy.h"
#include "uMain.h"
#include "uNamespace.h"
#include "uQtText.h"
#include "uUpdate.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

namespace {

QString PointText(double X, double Y) {
    return QString::number(X) + u':' + QString::number(Y);
}

// "-2:0 0:0 1:1", infinities and NaN as "inf", "-inf" and "nan".
QString PointsText(const std::vector<TChartPoint>& Points) {
    QStringList Texts;
    for (const TChartPoint& Point : Points)
        Texts << PointText(Point.X, Point.Y);
    return Texts.join(u' ');
}

QString PointsText(const QList<QPointF>& Points) {
    QStringList Texts;
    for (const QPointF& Point : Points)
        Texts << PointText(Point.x(), Point.y());
    return Texts.join(u' ');
}

TChartData SampleInput(const QString& Input, int32_t Width, TFloatPolicy Policy) {
    const TCalculation Calculation = Calculate(Input.toStdU16String(), {.FloatPolicy = Policy});
    TChartData Data;
    const TPreparedExpression Prepared(Calculation.Expression, Calculation.Context);
    SampleChart(
        Width, [&](int32_t X) { return SampleExpression(Prepared, X); }, Data);
    return Data;
}

bool QtChartsLoaded() {
    std::ifstream Maps("/proc/self/maps");
    std::stringstream Text;
    Text << Maps.rdbuf();
    return Text.str().find("libQt6Charts") != std::string::npos;
}

} // namespace

Q_DECLARE_METATYPE(TFloatPolicy)

class ChartTest : public TMainWindowTestBase {
    Q_OBJECT

    TfChart* Chart() const { return Main->findChild<TfChart*>(); }
    void SetInput(const QString& Text) { InputBox()->setPlainText(Text); }

private slots:
    void initTestCase() { InitEngine(); }

    void init() { Folder = std::make_unique<QTemporaryDir>(); }

    void cleanup() {
        if (Main != nullptr)
            CloseWindow();
    }

    void expression_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("width");
        QTest::addColumn<TFloatPolicy>("policy");
        QTest::addColumn<QString>("points");
        QTest::addColumn<double>("minY");
        QTest::addColumn<double>("maxY");
        const auto Mask = TFloatPolicy::Mask;
        const auto Raise = TFloatPolicy::Raise;
        // The closing step adds the last point again when it ends no run.
        QTest::newRow("line") << "x" << 5 << Mask << "-2:-2 -1:-1 0:0 1:1 2:2 2:2" << -2.0 << 2.0;
        QTest::newRow("even width") << "x" << 4 << Mask << "-2:-2 -1:-1 0:0 1:1 1:1" << -2.0 << 1.0;
        QTest::newRow("one column") << "x" << 1 << Mask << "0:0 0:0" << 0.0 << 0.0;
        QTest::newRow("no column") << "x" << 0 << Mask << "0:inf" << -1.0 << 1.0;
        QTest::newRow("sine") << "sin(x/20)*50" << 5 << Mask
                              << "-2:-4.99167 -1:-2.49896 0:0 1:2.49896 2:4.99167 2:4.99167"
                              << -4.99167 << 4.99167;
        QTest::newRow("constant") << "5" << 5 << Mask << "-2:5 2:5" << 2.5 << 10.0;
        QTest::newRow("zero") << "0" << 5 << Mask << "-2:0 2:0" << 0.0 << 0.0;
        QTest::newRow("negative constant") << "-3" << 5 << Mask << "-2:-3 2:-3" << -6.0 << -1.5;
        QTest::newRow("empty input") << "" << 3 << Mask << "-1:0 1:0" << 0.0 << 0.0;
        QTest::newRow("step") << "x>0" << 5 << Mask << "-2:0 0:0 1:1 2:1" << 0.0 << 1.0;
        QTest::newRow("pole") << "1/x" << 5 << Mask << "-2:-0.5 -1:-1 0:inf 1:1 2:0.5 2:0.5" << -1.0
                              << 1.0;
        // NaN left of 0: the run before it is the start value +inf, closed at x - 1.
        QTest::newRow("logarithm")
            << "ln(x)" << 5 << Mask << "-1:inf 0:-inf 1:0 2:0.693147 2:0.693147" << -1.0 << 1.0;
        QTest::newRow("logarithm with errors")
            << "ln(x)" << 5 << Raise << "1:0 2:0.693147 2:0.693147" << 0.0 << 0.693147;
        QTest::newRow("errors everywhere") << "ln(-1-x*x)" << 5 << Raise << "2:inf" << -1.0 << 1.0;
        QTest::newRow("NaN everywhere") << "ln(-1-x*x)" << 5 << Mask << "2:nan" << -1.0 << 1.0;
    }

    void expression() {
        QFETCH(QString, input);
        QFETCH(int, width);
        QFETCH(TFloatPolicy, policy);
        QFETCH(QString, points);
        QFETCH(double, minY);
        QFETCH(double, maxY);
        const TChartData Data = SampleInput(input, width, policy);
        QCOMPARE(PointsText(Data.Points), points);
        QCOMPARE(QString::number(Data.MinY), QString::number(minY));
        QCOMPARE(QString::number(Data.MaxY), QString::number(maxY));
    }

    // Samples given as a list: "nan", "inf" or "err" (the sample throws) besides numbers.
    void runs_data() {
        QTest::addColumn<QString>("samples");
        QTest::addColumn<QString>("points");
        QTest::addColumn<double>("minY");
        QTest::addColumn<double>("maxY");
        QTest::newRow("run in the middle") << "1 2 2 2 3"
                                           << "-2:1 -1:2 1:2 2:3 2:3" << 1.0 << 3.0;
        QTest::newRow("run at the end") << "1 2 2"
                                        << "-1:1 0:2 1:2" << 1.0 << 2.0;
        QTest::newRow("NaN extends the run") << "1 nan 1 2"
                                             << "-2:1 0:1 1:2 1:2" << 1.0 << 2.0;
        // Each NaN is taken as the least value; the next number replaces it.
        QTest::newRow("NaN last") << "1 2 nan"
                                  << "-1:1 0:2 1:nan" << -1.0 << 1.0;
        QTest::newRow("error is a hole") << "1 err 3"
                                         << "-1:1 1:3 1:3" << 1.0 << 3.0;
        QTest::newRow("error inside a run") << "2 2 err 2 5"
                                            << "-2:2 1:2 2:5 2:5" << 2.0 << 5.0;
        QTest::newRow("error last") << "1 2 err"
                                    << "-1:1 0:2" << 1.0 << 2.0;
        // The error leaves y at +inf, so the run before it is not closed.
        QTest::newRow("error after a run") << "1 1 err"
                                           << "-1:1" << 0.5 << 2.0;
        QTest::newRow("infinities") << "inf 1 -inf"
                                    << "-1:inf 0:1 1:-inf 1:-inf" << -1.0 << 1.0;
    }

    void runs() {
        QFETCH(QString, samples);
        QFETCH(QString, points);
        QFETCH(double, minY);
        QFETCH(double, maxY);
        const QStringList Values = samples.split(u' ');
        TChartData Data;
        SampleChart(
            static_cast<int32_t>(Values.size()),
            [&](int32_t X) {
                const QString& Value = Values[X + Values.size() / 2];
                if (Value == u"err")
                    throw EError("no value");
                if (Value == u"nan")
                    return std::numeric_limits<double>::quiet_NaN();
                return Value.toDouble();
            },
            Data);
        QCOMPARE(PointsText(Data.Points), points);
        QCOMPARE(Data.MinY, minY);
        QCOMPARE(Data.MaxY, maxY);
    }

    void wide_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<double>("minY");
        QTest::addColumn<double>("maxY");
        QTest::newRow("odd") << "x" << 459 << 460 << "-229:-229"
                             << "229:229" << -229.0 << 229.0;
        QTest::newRow("even") << "x" << 460 << 461 << "-230:-230"
                              << "229:229" << -230.0 << 229.0;
        QTest::newRow("constant") << "5" << 459 << 2 << "-229:5"
                                  << "229:5" << 2.5 << 10.0;
        QTest::newRow("sine") << "sin(x/20)*50" << 459 << 460 << "-229:44.9257"
                              << "229:-44.9257" << -49.9996 << 49.9996;
    }

    void wide() {
        QFETCH(QString, input);
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(double, minY);
        QFETCH(double, maxY);
        const TChartData Data = SampleInput(input, width, TFloatPolicy::Mask);
        QCOMPARE(static_cast<int>(Data.Points.size()), count);
        QCOMPARE(PointText(Data.Points.front().X, Data.Points.front().Y), first);
        QCOMPARE(PointText(Data.Points.back().X, Data.Points.back().Y), last);
        QCOMPARE(QString::number(Data.MinY), QString::number(minY));
        QCOMPARE(QString::number(Data.MaxY), QString::number(maxY));
    }

    void viewChartTogglesTheWindow() {
        OpenWindow({});
        QVERIFY(Chart() == nullptr);
        // Qt Charts comes with the first chart, not with the main window.
        QVERIFY(!QtChartsLoaded());
        SetInput(QStringLiteral("5"));
        Item(QStringLiteral("Chart1"))->trigger();
        TfChart* Window = Chart();
        QVERIFY(Window != nullptr);
        QVERIFY(QtChartsLoaded());
        QVERIFY(QTest::qWaitForWindowExposed(Window));
        QVERIFY(Item(QStringLiteral("Chart1"))->isChecked());
        QCOMPARE(Window->size(), QSize(459, 325));
        QCOMPARE(Window->windowTitle(), QStringLiteral("Chart 459×325"));
        QCOMPARE(Window->Chart->accessibleName(), QStringLiteral("Chart"));
        QCOMPARE(PointsText(Window->Plot->Points()), QStringLiteral("-229:5 229:5"));
        const TChartAxis Left = Window->Plot->Axis(Qt::Vertical);
        QCOMPARE(Left.Title, QStringLiteral("5"));
        QCOMPARE(Left.Min, 2.5);
        QCOMPARE(Left.Max, 10.0);
        QCOMPARE(Window->Plot->Axis(Qt::Horizontal).Title, QStringLiteral("x"));

        // Escape in the chart hides it, and so does Ctrl+G; the command shows the same window
        // again.
        Window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Window));
        QTest::keyClick(Window->Chart, Qt::Key_Escape);
        QVERIFY(!Window->isVisible());
        QVERIFY(!Item(QStringLiteral("Chart1"))->isChecked());
        Item(QStringLiteral("Chart1"))->trigger();
        QCOMPARE(Chart(), Window);
        QVERIFY(Window->isVisible());
        Window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Window));
        QTest::keyClick(Window->Chart, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(!Window->isVisible());
        QVERIFY(!Item(QStringLiteral("Chart1"))->isChecked());
    }

    void everyEvaluationRedraws() {
        OpenWindow({});
        Item(QStringLiteral("Chart1"))->trigger();
        Item(QStringLiteral("Chart1"))->trigger();
        TfChart* Window = Chart();
        QVERIFY(!Window->isVisible());
        SetInput(QStringLiteral("x"));
        // The evaluation ran before the drawing, with x as the last drawing left it.
        QCOMPARE(ResultBox()->toPlainText(), QStringLiteral("229"));
        QCOMPARE(Window->Plot->Points().size(), 460);
        const TChartAxis Left = Window->Plot->Axis(Qt::Vertical);
        QCOMPARE(Left.Min, -229.0);
        QCOMPARE(Left.Max, 229.0);
        QCOMPARE(Left.Title, QStringLiteral("x"));

        Window->show();
        Window->resize(200, 100);
        QCOMPARE(Window->windowTitle(), QStringLiteral("Chart 200×100"));
        QCOMPARE(Window->Plot->Points().size(), 201);
        const TChartAxis Bottom = Window->Plot->Axis(Qt::Horizontal);
        QCOMPARE(Bottom.Min, -100.0);
        QCOMPARE(Bottom.Max, 99.0);
    }

    // Each input follows the one before it, as typing would: a range 10^k times wider than
    // the last must not bring 10^k ticks. Steep, singular, constant and huge-range inputs at a
    // full-HD width each give a range the axis can draw and a handful of ticks.
    void anyInputDrawsWithFewTicks() {
        OpenWindow({});
        SetInput(QString());
        Item(QStringLiteral("Chart1"))->trigger();
        TfChart* Window = Chart();
        Window->resize(1920, 600);
        const QStringList Inputs = {QStringLiteral("x*x"),      QStringLiteral("1"),
                                    QStringLiteral("x"),        QStringLiteral("exp(x)"),
                                    QStringLiteral("x"),        QStringLiteral("1/x"),
                                    QStringLiteral("tan(x)"),   QStringLiteral("10^x"),
                                    QStringLiteral("0"),        QStringLiteral("x*1e305"),
                                    QStringLiteral("x*7e305"),  QStringLiteral("1e15+x/100"),
                                    QStringLiteral("5e-324*x"), QStringLiteral("1e-300*x"),
                                    QStringLiteral("ln(x)"),    QStringLiteral("sqrt(-1-x*x)"),
                                    QStringLiteral("1/0"),      QStringLiteral("-1/0*x"),
                                    QStringLiteral("x^1000"),   QStringLiteral("exp(exp(x))"),
                                    QStringLiteral("1e4930*x"), QStringLiteral("fact(x)"),
                                    QStringLiteral("x*x")};
        for (const QString& Input : Inputs) {
            SetInput(Input);
            // Laid out and painted, as the screen would show it.
            Window->grab();
            QCOMPARE(Window->windowTitle(), QStringLiteral("Chart 1920×600"));
            for (const Qt::Orientation Direction : {Qt::Horizontal, Qt::Vertical}) {
                const TChartAxis Axis = Window->Plot->Axis(Direction);
                QVERIFY2(std::isfinite(Axis.Min) && std::isfinite(Axis.Max) && Axis.Min < Axis.Max,
                         qPrintable(Input));
                QVERIFY2(Axis.Ticks >= 2 && Axis.Ticks <= 20,
                         qPrintable(Input + u' ' + QString::number(Axis.Ticks)));
            }
        }
        QCOMPARE(ResultBox()->toPlainText(), QStringLiteral("919681"));
    }

    // A pasted page of terms costs seconds when sampled at every column: the window draws it
    // between key presses, keeping the last whole picture until the new one is complete.
    void aHugeExpressionIsDrawnInSlices() {
        OpenWindow({});
        SetInput(QStringLiteral("x"));
        Item(QStringLiteral("Chart1"))->trigger();
        TfChart* Window = Chart();
        Window->resize(1920, 600);
        QCOMPARE(Window->Plot->Points().size(), 1921);
        QString Huge = QStringLiteral("x");
        while (Huge.size() + 2 <= 65535)
            Huge += QStringLiteral("+x");
        SetInput(Huge);
        QCOMPARE(Window->Plot->Axis(Qt::Vertical).Title, Huge);
        QCOMPARE(Window->Plot->Axis(Qt::Vertical).Max, 959.0);
        QTRY_COMPARE_WITH_TIMEOUT(Window->Plot->Axis(Qt::Vertical).Max, 959.0 * 32768, 120000);
        QCOMPARE(Window->Plot->Points().size(), 1921);
        // Typing on starts the drawing again from the new expression.
        SetInput(QStringLiteral("x*2"));
        QCOMPARE(Window->Plot->Axis(Qt::Vertical).Max, 1918.0);
    }

    void copyChart() {
        OpenWindow({});
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        Item(QStringLiteral("CopyChart1"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

        Item(QStringLiteral("Chart1"))->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(Chart()));
        Item(QStringLiteral("CopyChart1"))->trigger();
        const QImage Picture = QGuiApplication::clipboard()->image();
        QCOMPARE(Picture.size(), Chart()->Chart->size() * Chart()->devicePixelRatio());

        // Ctrl+C in the chart window copies it too.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        Chart()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Chart()));
        QTest::keyClick(Chart()->Chart, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());
    }

    void positionIsStoredAndTheWindowReopens() {
        OpenWindow({});
        Item(QStringLiteral("Chart1"))->trigger();
        Chart()->resize(300, 200);
        const std::string Settings = CloseWindow();
        QVERIFY(Settings.find("[fChart]") != std::string::npos);
        QVERIFY(Settings.find("Width=300") != std::string::npos);
        QVERIFY(Settings.find("Chart=1") != std::string::npos);

        OpenWindow(Settings);
        QVERIFY(Chart() != nullptr);
        QVERIFY(Chart()->isVisible());
        QCOMPARE(Chart()->size(), QSize(300, 200));
        QVERIFY(Item(QStringLiteral("Chart1"))->isChecked());
    }

    // Whatever else reads or evaluates a text leaves the window's calculation as it was:
    // its chart still draws what was typed, and the status line shows its figures.
    void windowCalculationIsUnchanged_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("update check's version comparison") << "version";
        QTest::newRow("settings file ReadFloat") << "settings";
        QTest::newRow("a second calculation") << "calculate";
        QTest::newRow("the chart's sampling") << "chart";
    }

    void windowCalculationIsUnchanged() {
        QFETCH(QString, action);
        OpenWindow("[Test]\nValue=2*(3+4)\n");
        SetInput("x*x+((1)");
        const auto Snapshot = [this] {
            const TCalculation& Calculation = Main->Calculation();
            return StatusBox()->text() + u'|' + ToQString(Calculation.Messages.ToString()) + u'|' +
                   QString::number(SampleExpression(
                       TPreparedExpression(Calculation.Expression, Calculation.Context), 3));
        };
        const QString Before = Snapshot();
        QVERIFY(Before.endsWith(QStringLiteral("|10")));
        if (action == "version") {
            QCOMPARE(CompareVersion(u"1.10.2", u"1.9"), 1);
        } else if (action == "settings") {
            QCOMPARE(static_cast<double>(MainIniFile->ReadFloat(u"Test", u"Value", 0)), 14.0);
        } else if (action == "calculate") {
            QCOMPARE(Calculate(u"(5)").Value, TVector{5});
        } else {
            Item("Chart1")->trigger();
            Chart()->resize(120, 80);
            Chart()->Draw();
        }
        QCOMPARE(Snapshot(), Before);
    }
};

QTEST_MAIN(ChartTest)
#include "ChartTest.moc"
