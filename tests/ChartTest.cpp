// SPDX-License-Identifier: GPL-3.0-or-later
// The function chart: the points and the axis range drawn for an input, and the chart
// window as the main window's commands drive it.
#include "MainWindowSupport.h"
#include "uChart.h"
#include "uChartData.h"
#include "uChartRangeDialog.h"
#include "uChartView.h"
#include "uDIniFile.h"
#include "uDriver.h"
#include "uError.h"
#include "uEvaluate.h"
#include "uFloatPolicy.h"
#include "uMain.h"
#include "uNamespace.h"
#include "uQtText.h"
#include "uUpdate.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>

namespace {

// QString::number uses its default of six significant digits, so the expected texts hold rounded
// values such as -4.99167 rather than exact doubles.
QString PointText(double X, double Y) {
    return QString::number(X) + u':' + QString::number(Y);
}

// "-2:0 0:0 1:1", infinities and NaN as "inf", "-inf" and "nan".
QString PointsText(const std::vector<TChartPoint>& Points) {
    // The points are joined in their stored order with single spaces, so an expected text also
    // checks their order and any repeated closing point.
    QStringList Texts;
    for (const TChartPoint& Point : Points)
        Texts << PointText(Point.X, Point.Y);
    return Texts.join(u' ');
}

// The same text for the points the chart window actually plotted, so its series can be compared
// with strings written in the sampling tables' form.
QString PointsText(const QList<QPointF>& Points) {
    QStringList Texts;
    for (const QPointF& Point : Points)
        Texts << PointText(Point.x(), Point.y());
    return Texts.join(u' ');
}

// Runs the path the window takes. Calculate reads the input with the given float policy. The
// expression and its context are prepared once. SampleChart then calls the lambda once per column
// and fills Data with the points and the y range. With View left at {}, the columns fall on whole
// x values centred on 0, as the expression and wide tables show.
TChartData SampleInput(const QString& Input, int32_t Width, TFloatPolicy Policy,
                       const TChartView& View = {}) {
    // Only FloatPolicy is set. Mask rows see NaN and infinities as values, while Raise rows see
    // them as errors that leave holes, as the two logarithm rows show.
    const TCalculation Calculation = Calculate(Input.toStdU16String(), {.FloatPolicy = Policy});
    TChartData Data;
    const TPreparedExpression Prepared(Calculation.Expression, Calculation.Context);
    // The lambda holds Prepared by reference, and Prepared lives until SampleChart has returned.
    SampleChart(
        Width, [&](long double X) { return SampleExpression(Prepared, X); }, Data, View);
    return Data;
}

// The chart as a user and a screen reader find it, by its name, and the surface it is drawn on.
QAbstractScrollArea* ChartBox(const TfChart& Window) {
    // The box is looked up by the same name the accessibility checks expect, so these helpers and
    // those checks agree on which widget is the chart.
    return Box<QAbstractScrollArea>(Window, QStringLiteral("Chart"));
}

// A QAbstractScrollArea receives mouse and wheel input through its viewport. The helpers below
// therefore send their events there and give positions in the viewport's coordinates.
QWidget* Surface(const TfChart& Window) {
    return ChartBox(Window)->viewport();
}

void Wheel(const TfChart& Window, QPoint At, int Delta, Qt::KeyboardModifiers Keys = {}) {
    // Delta is the vertical angle delta in eighths of a degree, so 120 is one wheel notch. The
    // pixel delta is left empty, and the global position is mapped from the same local point.
    QWheelEvent Event(At, Surface(Window)->mapToGlobal(At), {}, {0, Delta}, Qt::NoButton, Keys,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Surface(Window), &Event);
}

// A press at From, a move to To and a release there, with one button.
void Drag(const TfChart& Window, Qt::MouseButton Button, QPoint From, QPoint To) {
    QWidget* Target = Surface(Window);
    // Press and release carry the button that changed. A move carries NoButton and reports the
    // pressed button in Held, as Qt's own mouse events do. The release holds nothing.
    const auto Send = [&](QEvent::Type Type, QPoint At, Qt::MouseButtons Held) {
        QMouseEvent Event(Type, At, Target->mapToGlobal(At),
                          Type == QEvent::MouseMove ? Qt::NoButton : Button, Held, {});
        QApplication::sendEvent(Target, &Event);
    };
    Send(QEvent::MouseButtonPress, From, Button);
    // There are two moves, through the midpoint and then to To, so the chart sees movement while
    // the button is down before the release.
    Send(QEvent::MouseMove, (From + To) / 2, Button);
    Send(QEvent::MouseMove, To, Button);
    Send(QEvent::MouseButtonRelease, To, {});
}

TChartRange Shown(const TfChart& Window, Qt::Orientation Axis) {
    // Only the drawn ends are kept, and title and ticks are dropped, so ranges compare directly
    // with QCOMPARE and print through the toString below.
    const TChartAxis Shown = Window.Plotted().Axis(Axis);
    return {Shown.Min, Shown.Max};
}

bool QtChartsLoaded() {
    // On Linux /proc/self/maps lists the files mapped into this process, and the library's name
    // appears there only once it has been loaded. If the file cannot be read, the text stays empty
    // and the result is false.
    std::ifstream Maps("/proc/self/maps");
    std::stringstream Text;
    Text << Maps.rdbuf();
    return Text.str().find("libQt6Charts") != std::string::npos;
}

} // namespace

// Registers the two types so they can be QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(TFloatPolicy)
Q_DECLARE_METATYPE(TChartView)

namespace QTest {
// QCOMPARE prints a TChartRange through this when a comparison fails. With 17 significant digits,
// any two different doubles print differently, so ranges that differ only in a last bit do not
// look alike. qstrdup hands QTest a copy of its own.
template <>
char* toString(const TChartRange& Range) {
    return qstrdup(qPrintable(QString::number(Range.Min, 'g', 17) + u' ' +
                              QString::number(Range.Max, 'g', 17)));
}
} // namespace QTest

// Every test opens the main window through the base class, with OpenWindow taking a settings text
// and CloseWindow returning the one written. Menu commands are reached as actions by name through
// Item.
class ChartTest : public TMainWindowTestBase {
    Q_OBJECT

    TfChart* Chart() const { return Main->findChild<TfChart*>(); }
    // Setting the text is what drives evaluation and drawing. The tests read results right after
    // it without waiting, so both have run by the time setPlainText returns.
    void SetInput(const QString& Text) { InputBox()->setPlainText(Text); }
    // The chart takes the keys, as after a click into it.
    static bool Activate(TfChart& Window) {
        // Key clicks reach the focused widget of the active window, so both are set and both are
        // checked. A false result lets the caller stop before keys land somewhere else.
        QApplication::setActiveWindow(&Window);
        ChartBox(Window)->setFocus();
        return QTest::qWaitForWindowActive(&Window) && ChartBox(Window)->hasFocus();
    }

private slots:
    // Sets up the engine once for every test in the class.
    void initTestCase() { InitEngine(); }

    // Each test gets a fresh temporary folder. Replacing the pointer destroys the previous
    // QTemporaryDir, which removes its folder by default.
    void init() { Folder = std::make_unique<QTemporaryDir>(); }

    void cleanup() {
        // Closes whatever window a test leaves open, so the next test's OpenWindow starts from
        // none.
        if (Main != nullptr)
            CloseWindow();
    }

    void expression_data() {
        // points is the expected PointsText, and minY and maxY are the automatic y range. Widths
        // map to whole x values centred on 0: five columns give -2 to 2, four give -2 to 1 and one
        // gives 0.
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("width");
        QTest::addColumn<TFloatPolicy>("policy");
        QTest::addColumn<QString>("points");
        QTest::addColumn<double>("minY");
        QTest::addColumn<double>("maxY");
        // Mask passes NaN and infinities on as sample values. Raise turns them into errors, so
        // ln(x) loses its NaN columns at -2 and -1 and its -inf at 0.
        const auto Mask = TFloatPolicy::Mask;
        const auto Raise = TFloatPolicy::Raise;
        // The closing step adds the last point again when it ends no run.
        QTest::newRow("line") << "x" << 5 << Mask << "-2:-2 -1:-1 0:0 1:1 2:2 2:2" << -2.0 << 2.0;
        // With an even width, x runs from -2 to 1, and the closing step repeats 1:1.
        QTest::newRow("even width") << "x" << 4 << Mask << "-2:-2 -1:-1 0:0 1:1 1:1" << -2.0 << 1.0;
        QTest::newRow("one column") << "x" << 1 << Mask << "0:0 0:0" << 0.0 << 0.0;
        // With no column, the only point is the start state at x 0 with y +inf, and the range is
        // -1 to 1.
        QTest::newRow("no column") << "x" << 0 << Mask << "0:inf" << -1.0 << 1.0;
        QTest::newRow("sine") << "sin(x/20)*50" << 5 << Mask
                              << "-2:-4.99167 -1:-2.49896 0:0 1:2.49896 2:4.99167 2:4.99167"
                              << -4.99167 << 4.99167;
        // A constant run shrinks to its two ends. In this view its range goes from half to double
        // the value, so 5 gives 2.5 to 10. For a negative value the ends swap, so -3 gives -6 to
        // -1.5. Zero stays 0 to 0.
        QTest::newRow("constant") << "5" << 5 << Mask << "-2:5 2:5" << 2.5 << 10.0;
        QTest::newRow("zero") << "0" << 5 << Mask << "-2:0 2:0" << 0.0 << 0.0;
        QTest::newRow("negative constant") << "-3" << 5 << Mask << "-2:-3 2:-3" << -6.0 << -1.5;
        // The empty input samples as 0 over three columns, -1 to 1.
        QTest::newRow("empty input") << "" << 3 << Mask << "-1:0 1:0" << 0.0 << 0.0;
        // x>0 gives 0 at -2, -1 and 0, then 1 at 1 and 2. Each run is kept by its ends, and since
        // the last column ends a run, no point is repeated.
        QTest::newRow("step") << "x>0" << 5 << Mask << "-2:0 0:0 1:1 2:1" << 0.0 << 1.0;
        // 1/x is +inf at 0. That column stays a point, but the y range comes from the finite
        // values, -1 to 1.
        QTest::newRow("pole") << "1/x" << 5 << Mask << "-2:-0.5 -1:-1 0:inf 1:1 2:0.5 2:0.5" << -1.0
                              << 1.0;
        // NaN left of 0: the run before it is the start value +inf, closed at x - 1.
        QTest::newRow("logarithm")
            << "ln(x)" << 5 << Mask << "-1:inf 0:-inf 1:0 2:0.693147 2:0.693147" << -1.0 << 1.0;
        QTest::newRow("logarithm with errors")
            << "ln(x)" << 5 << Raise << "1:0 2:0.693147 2:0.693147" << 0.0 << 0.693147;
        // Under Raise every column fails, which leaves one point at the last x with the start
        // value +inf and a range of -1 to 1. Under Mask the same input gives NaN at that point
        // instead.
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
        // Both ends are compared as six-digit text, so 50*sin(2/20), about 4.99167, matches
        // whatever precision MaxY was computed in.
        QCOMPARE(QString::number(Data.MinY), QString::number(minY));
        QCOMPARE(QString::number(Data.MaxY), QString::number(maxY));
    }

    // Samples given as a list: "nan", "inf" or "err" (the sample throws) besides numbers.
    void runs_data() {
        QTest::addColumn<QString>("samples");
        QTest::addColumn<QString>("points");
        QTest::addColumn<double>("minY");
        QTest::addColumn<double>("maxY");
        // The three 2s from -1 to 1 are kept only as their ends, -1:2 and 1:2. The final 3 ends no
        // run, so it is repeated.
        QTest::newRow("run in the middle") << "1 2 2 2 3"
                                           << "-2:1 -1:2 1:2 2:3 2:3" << 1.0 << 3.0;
        QTest::newRow("run at the end") << "1 2 2"
                                        << "-1:1 0:2 1:2" << 1.0 << 2.0;
        QTest::newRow("NaN extends the run") << "1 nan 1 2"
                                             << "-2:1 0:1 1:2 1:2" << 1.0 << 2.0;
        // Each NaN is taken as the least value; the next number replaces it.
        QTest::newRow("NaN last") << "1 2 nan"
                                  << "-1:1 0:2 1:nan" << -1.0 << 1.0;
        // The error at 0 leaves no point, so the points jump from -1 to 1, and the closing step
        // repeats 1:3.
        QTest::newRow("error is a hole") << "1 err 3"
                                         << "-1:1 1:3 1:3" << 1.0 << 3.0;
        QTest::newRow("error inside a run") << "2 2 err 2 5"
                                            << "-2:2 1:2 2:5 2:5" << 2.0 << 5.0;
        QTest::newRow("error last") << "1 2 err"
                                    << "-1:1 0:2" << 1.0 << 2.0;
        // The error leaves y at +inf, so the run before it is not closed.
        QTest::newRow("error after a run") << "1 1 err"
                                           << "-1:1" << 0.5 << 2.0;
        // The infinities are kept as points. The range is -1 to 1, not the 0.5 to 2 that the lone
        // run of 1 gets in the row above.
        QTest::newRow("infinities") << "inf 1 -inf"
                                    << "-1:inf 0:1 1:-inf 1:-inf" << -1.0 << 1.0;
    }

    void runs() {
        QFETCH(QString, samples);
        QFETCH(QString, points);
        QFETCH(double, minY);
        QFETCH(double, maxY);
        // One column per sample: the number of samples is the width passed to SampleChart.
        const QStringList Values = samples.split(u' ');
        TChartData Data;
        SampleChart(
            static_cast<int32_t>(Values.size()),
            [&](long double X) {
                // Maps x back to a list index by adding half the count. With five samples, x -2 is
                // index 0 and x 2 is index 4. With three samples, -1 to 1 maps to 0 to 2.
                const QString& Value = Values[static_cast<qsizetype>(X) + Values.size() / 2];
                // A throwing sample is how an evaluation error reaches SampleChart. That column
                // gets no point.
                if (Value == u"err")
                    throw EError("no value");
                if (Value == u"nan")
                    return std::numeric_limits<double>::quiet_NaN();
                return Value.toDouble();
            },
            Data);
        QCOMPARE(PointsText(Data.Points), points);
        // Compared exactly, unlike the expression rows, since these ranges are whole numbers or
        // halves.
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
        // 459 is the window's default width. Its columns run from -229 to 229, and with the
        // closing repeat that makes 460 points.
        QTest::newRow("odd") << "x" << 459 << 460 << "-229:-229"
                             << "229:229" << -229.0 << 229.0;
        // 460 columns run from -230 to 229, giving 461 points.
        QTest::newRow("even") << "x" << 460 << 461 << "-230:-230"
                              << "229:229" << -230.0 << 229.0;
        // A constant over any width is just its two ends.
        QTest::newRow("constant") << "5" << 459 << 2 << "-229:5"
                                  << "229:5" << 2.5 << 10.0;
        // The ends are sin(±229/20)*50. The peaks fall between columns, so the range stays just
        // inside ±50.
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
        // The size is cast because the count column is an int.
        QCOMPARE(static_cast<int>(Data.Points.size()), count);
        QCOMPARE(PointText(Data.Points.front().X, Data.Points.front().Y), first);
        QCOMPARE(PointText(Data.Points.back().X, Data.Points.back().Y), last);
        QCOMPARE(QString::number(Data.MinY), QString::number(minY));
        QCOMPARE(QString::number(Data.MaxY), QString::number(maxY));
    }

    // A zoomed view spreads the columns evenly over its range, ends included, and x ends
    // exactly at the range's end; its automatic y range leaves out infinities and spikes.
    void zoomedSampling_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("width");
        QTest::addColumn<TChartView>("view");
        QTest::addColumn<QString>("points");
        QTest::addColumn<double>("minY");
        QTest::addColumn<double>("maxY");
        // Five columns over -1 to 1 step by (1 - -1)/4 = 0.5. The automatic y range adds 5% of the
        // span on each side: the span is 2, so the range is -1.1 to 1.1. The same margin gives
        // -0.05 to 1.05 for the step row below.
        QTest::newRow("line") << "x" << 5 << ZoomedView({-1, 1}, {})
                              << "-1:-1 -0.5:-0.5 0:0 0.5:0.5 1:1 1:1" << -1.1 << 1.1;
        // A fixed y range is used as given, with no margin.
        QTest::newRow("fixed y") << "x" << 3 << ZoomedView({0, 1}, TChartRange{-5, 7})
                                 << "0:0 0.5:0.5 1:1 1:1" << -5.0 << 7.0;
        // In a zoomed view a constant 4 gets 2 to 6 and a constant 0 gets -1 to 1, unlike the
        // half-to-double ranges of the default view.
        QTest::newRow("constant") << "4" << 4 << ZoomedView({0, 3}, {}) << "0:4 3:4" << 2.0 << 6.0;
        QTest::newRow("zero") << "0" << 4 << ZoomedView({0, 3}, {}) << "0:0 3:0" << -1.0 << 1.0;
        // A run ends at the column before the change, not one unit left of it.
        QTest::newRow("step") << "x>0.5" << 5 << ZoomedView({0, 1}, {}) << "0:0 0.5:0 0.75:1 1:1"
                              << -0.05 << 1.05;
        QTest::newRow("NaN everywhere")
            << "ln(-1-x*x)" << 2 << ZoomedView({0, 0.5}, {}) << "0.5:nan" << -1.0 << 1.0;
        // A single column sits at the middle of the range: 3 for 2 to 4.
        QTest::newRow("one column")
            << "x" << 1 << ZoomedView({2, 4}, {}) << "3:3 3:3" << 1.5 << 4.5;
    }

    void zoomedSampling() {
        QFETCH(QString, input);
        QFETCH(int, width);
        QFETCH(TChartView, view);
        QFETCH(QString, points);
        QFETCH(double, minY);
        QFETCH(double, maxY);
        const TChartData Data = SampleInput(input, width, TFloatPolicy::Mask, view);
        QCOMPARE(PointsText(Data.Points), points);
        QCOMPARE(QString::number(Data.MinY), QString::number(minY));
        QCOMPARE(QString::number(Data.MaxY), QString::number(maxY));
        // LastX is the x of the last column. It is the range's end for two or more columns and the
        // middle for one. The middle is computed as two halves added, which stays finite even for
        // ends near the double limit.
        QCOMPARE(static_cast<double>(*Data.LastX),
                 width > 1 ? view.X.Max : view.X.Min / 2 + view.X.Max / 2);
    }

    // The automatic range of a zoomed view over 1,920 columns: a pole's spikes do not flatten
    // the curve, a steep curve keeps its top.
    void automaticRange_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("least");
        QTest::addColumn<double>("most");
        // tan reaches huge values beside its poles between -5 and 5. A top of at most 30 shows
        // those columns were kept out of the range.
        QTest::newRow("tangent's poles") << "tan(x)" << -5.0 << 5.0 << 1.0 << 30.0;
        QTest::newRow("reciprocal") << "1/x" << -10.0 << 10.0 << 1.0 << 5.0;
        // exp(3) is about 20.0855, so a top of at least 20.09 means the largest value stays inside
        // with a margin above it.
        QTest::newRow("exponential") << "exp(x)" << -3.0 << 3.0 << 20.09 << 25.0;
        // 10^3 = 1000 and, for x^x, 3^3 = 27 are the steep ends that must stay inside the top.
        QTest::newRow("power of ten") << "10^x" << -3.0 << 3.0 << 1000.0 << 1100.0;
        QTest::newRow("sine") << "sin(x)" << 0.0 << 7.0 << 1.0 << 1.2;
        QTest::newRow("x^x") << "x^x" << 0.1 << 3.0 << 27.0 << 30.0;
    }

    void automaticRange() {
        QFETCH(QString, input);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, least);
        QFETCH(double, most);
        const TChartData Data =
            SampleInput(input, 1920, TFloatPolicy::Mask, ZoomedView({from, to}, {}));
        // Symmetric curves are bounded on both sides alike; the others from below by their
        // least value.
        QVERIFY2(Data.MaxY >= least && Data.MaxY <= most, qPrintable(QString::number(Data.MaxY)));
        QVERIFY(Data.MinY < Data.MaxY);
        // The bottom may not lie further below zero than the largest allowed top lies above it.
        QVERIFY(Data.MinY >= -most);
    }

    // Ranges that cannot be shown as they are are clamped, never made unreadable.
    void clampedRanges_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<QString>("range");
        // ClampedRange orders the ends, widens a range that is too narrow about its middle and
        // limits the ends to ±1e300. An infinite or NaN end gives no range.
        QTest::newRow("as it is") << -2.0 << 3.0 << "-2 3";
        QTest::newRow("backwards") << 3.0 << -2.0 << "-2 3";
        // 0 to 1e-300 is widened to 1e-250 about its middle, -5e-251 to 5e-251.
        QTest::newRow("1e-300 wide at 0") << 0.0 << 1e-300 << "-5e-251 5e-251";
        // 1 to 1 is widened as well, but by too little to show at six digits. The check below
        // holds the width to at least 1e-12 of the middle.
        QTest::newRow("too narrow at 1") << 1.0 << 1.0 << "1 1";
        QTest::newRow("1e300 beyond the limit") << -1e301 << 1e302 << "-1e+300 1e+300";
        QTest::newRow("infinite") << -qInf() << 1.0 << "none";
        QTest::newRow("NaN") << 0.0 << qQNaN() << "none";
    }

    void clampedRanges() {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(QString, range);
        const std::optional<TChartRange> Range = ClampedRange({min, max});
        QCOMPARE(Range ? QString::number(Range->Min) + u' ' + QString::number(Range->Max)
                       : QStringLiteral("none"),
                 range);
        // Every range that is given must be at least 1e-12 times its middle's size wide. At 1 that
        // is 1e-12, which QString::number does not show.
        if (Range)
            QVERIFY(Range->Max - Range->Min >= std::abs(Range->Min / 2 + Range->Max / 2) * 1e-12);
    }

    void viewChartTogglesTheWindow() {
        OpenWindow({});
        // No chart window exists before the first chart command.
        QVERIFY(Chart() == nullptr);
        // Qt Charts comes with the first chart, not with the main window.
        QVERIFY(!QtChartsLoaded());
        SetInput(QStringLiteral("5"));
        // Chart1 is the menu command that shows and hides the chart. Its checked state follows the
        // window.
        Item(QStringLiteral("Chart1"))->trigger();
        TfChart* Window = Chart();
        QVERIFY(Window != nullptr);
        QVERIFY(QtChartsLoaded());
        QVERIFY(QTest::qWaitForWindowExposed(Window));
        QVERIFY(Item(QStringLiteral("Chart1"))->isChecked());
        // 459 by 325 is the default size, and the title carries it. The 459 columns put x from
        // -229 to 229.
        QCOMPARE(Window->size(), QSize(459, 325));
        QCOMPARE(Window->windowTitle(), QStringLiteral("Chart 459×325"));
        QCOMPARE(ChartBox(*Window)->accessibleName(), QStringLiteral("Chart"));
        // The constant 5 is drawn as its two ends, with the 2.5 to 10 range of the sampling tables
        // and the input as the axis title.
        QCOMPARE(PointsText(Window->Plotted().Points()), QStringLiteral("-229:5 229:5"));
        const TChartAxis Left = Window->Plotted().Axis(Qt::Vertical);
        QCOMPARE(Left.Title, QStringLiteral("5"));
        QCOMPARE(Left.Min, 2.5);
        QCOMPARE(Left.Max, 10.0);
        QCOMPARE(Window->Plotted().Axis(Qt::Horizontal).Title, QStringLiteral("x"));

        // Escape in the chart hides it, and so does Ctrl+G; the command shows the same window
        // again.
        Window->activateWindow();
        // The chart window must be active for the key clicks below to reach its box.
        QVERIFY(QTest::qWaitForWindowActive(Window));
        QTest::keyClick(ChartBox(*Window), Qt::Key_Escape);
        QVERIFY(!Window->isVisible());
        QVERIFY(!Item(QStringLiteral("Chart1"))->isChecked());
        Item(QStringLiteral("Chart1"))->trigger();
        // Showing it again reuses the same window object.
        QCOMPARE(Chart(), Window);
        QVERIFY(Window->isVisible());
        Window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Window));
        QTest::keyClick(ChartBox(*Window), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(!Window->isVisible());
        QVERIFY(!Item(QStringLiteral("Chart1"))->isChecked());
    }

    // A hidden chart is drawn when it is shown, with the picture and the last x it would
    // have had all along.
    void everyEvaluationRedraws() {
        OpenWindow({});
        SetInput(QStringLiteral("7"));
        // Shown and then hidden again, so the window exists but stays hidden while its input and
        // size change below.
        Item(QStringLiteral("Chart1"))->trigger();
        Item(QStringLiteral("Chart1"))->trigger();
        TfChart* Window = Chart();
        QVERIFY(!Window->isVisible());
        Window->resize(200, 100);
        SetInput(QStringLiteral("x"));
        // The evaluation ran before the drawing, with x as the last drawing left it.
        QCOMPARE(ResultBox()->toPlainText(), QStringLiteral("229"));
        QCOMPARE(PointsText(Window->Plotted().Points()), QStringLiteral("-229:7 229:7"));
        SetInput(QStringLiteral("x+1"));
        // x+1 gives 100, so x is now 99, the last column of a chart 200 wide (-100 to 99). The
        // last x follows the new width while the chart stays hidden.
        QCOMPARE(ResultBox()->toPlainText(), QStringLiteral("100"));

        Window->show();
        // Showing it draws at once: 200 columns plus the closing repeat, with y from -99 to 100.
        QCOMPARE(Window->Plotted().Points().size(), 201);
        const TChartAxis Left = Window->Plotted().Axis(Qt::Vertical);
        QCOMPARE(Left.Min, -99.0);
        QCOMPARE(Left.Max, 100.0);
        QCOMPARE(Left.Title, QStringLiteral("x+1"));
        QCOMPARE(Window->windowTitle(), QStringLiteral("Chart 200×100"));

        // Resizing a shown chart redraws it at once over the new columns, -230 to 229.
        Window->resize(460, 100);
        QCOMPARE(Window->windowTitle(), QStringLiteral("Chart 460×100"));
        QCOMPARE(Window->Plotted().Points().size(), 461);
        const TChartAxis Bottom = Window->Plotted().Axis(Qt::Horizontal);
        QCOMPARE(Bottom.Min, -230.0);
        QCOMPARE(Bottom.Max, 229.0);
    }

    // Each input follows the one before it, as typing would: a range 10^k times wider than
    // the last must not bring 10^k ticks. Steep, singular, constant and huge-range inputs at a
    // full-HD width each give a range the axis can draw and a handful of ticks.
    void anyInputDrawsWithFewTicks() {
        OpenWindow({});
        SetInput(QString());
        Item(QStringLiteral("Chart1"))->trigger();
        TfChart* Window = Chart();
        // 1920 columns put x from -960 to 959.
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
        // Each input lands on the axes the previous input left behind, so the ranges and ticks are
        // checked after every step.
        for (const QString& Input : Inputs) {
            SetInput(Input);
            // Laid out and painted, as the screen would show it.
            Window->grab();
            // The size in the title shows the window kept its width through every input.
            QCOMPARE(Window->windowTitle(), QStringLiteral("Chart 1920×600"));
            for (const Qt::Orientation Direction : {Qt::Horizontal, Qt::Vertical}) {
                const TChartAxis Axis = Window->Plotted().Axis(Direction);
                QVERIFY2(std::isfinite(Axis.Min) && std::isfinite(Axis.Max) && Axis.Min < Axis.Max,
                         qPrintable(Input));
                QVERIFY2(Axis.Ticks >= 2 && Axis.Ticks <= 20,
                         qPrintable(Input + u' ' + QString::number(Axis.Ticks)));
            }
        }
        // The last input, x*x, at the last column: 959 squared is 919681.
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
        QCOMPARE(Window->Plotted().Points().size(), 1921);
        QString Huge = QStringLiteral("x");
        // "x" followed by "+x" while the text fits in 65535 characters: 1 + 2·32767 = 65535, so
        // there are 32768 terms and the value is 32768·x.
        while (Huge.size() + 2 <= 65535)
            Huge += QStringLiteral("+x");
        SetInput(Huge);
        // The title already names the new input, while the range still belongs to the last whole
        // picture, with x at 959.
        QCOMPARE(Window->Plotted().Axis(Qt::Vertical).Title, Huge);
        QCOMPARE(Window->Plotted().Axis(Qt::Vertical).Max, 959.0);
        // Waits up to two minutes for the slices to finish. The top then becomes 959·32768.
        QTRY_COMPARE_WITH_TIMEOUT(Window->Plotted().Axis(Qt::Vertical).Max, 959.0 * 32768, 120000);
        QCOMPARE(Window->Plotted().Points().size(), 1921);
        // Typing on starts the drawing again from the new expression.
        SetInput(QStringLiteral("x*2"));
        // A short input is drawn at once, and the unfinished slices of the huge one are dropped.
        QCOMPARE(Window->Plotted().Axis(Qt::Vertical).Max, 1918.0);
    }

    // The wheel zooms about the pointer: the value under it stays where it is.
    void wheelZoomsAboutThePointer_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("keys");
        QTest::addColumn<double>("factorX");
        QTest::addColumn<double>("factorY");
        QTest::addColumn<bool>("atOrigin");
        // The factors are the change of each span after one 120 notch. A factorY of 0 marks that y
        // stays automatic, and a factorX of 1 marks that Ctrl leaves x alone.
        QTest::newRow("both") << Qt::KeyboardModifiers() << 0.8 << 0.8 << false;
        QTest::newRow("about the origin") << Qt::KeyboardModifiers() << 0.8 << 0.8 << true;
        QTest::newRow("Shift: x only")
            << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0.8 << 0.0 << false;
        QTest::newRow("Ctrl: y only")
            << Qt::KeyboardModifiers(Qt::ControlModifier) << 1.0 << 0.8 << false;
    }

    void wheelZoomsAboutThePointer() {
        QFETCH(Qt::KeyboardModifiers, keys);
        QFETCH(double, factorX);
        QFETCH(double, factorY);
        QFETCH(bool, atOrigin);
        OpenWindow({});
        SetInput(QStringLiteral("x/2+50"));
        Item(QStringLiteral("Chart1"))->trigger();
        TfChart* Window = Chart();
        QVERIFY(QTest::qWaitForWindowExposed(Window));
        const QRectF Area = Window->Plotted().PlotArea();
        // The pointer is either at the origin's pixel or a third of the way into the plot area
        // from its top left.
        const QPoint At =
            atOrigin ? Window->Plotted().MapToPosition({0, 0}).toPoint()
                     : (Area.topLeft() + (Area.bottomRight() - Area.topLeft()) / 3).toPoint();
        const QPointF Before = Window->Plotted().MapToValue(At);
        const TChartRange X = Shown(*Window, Qt::Horizontal);
        const TChartRange Y = Shown(*Window, Qt::Vertical);
        Wheel(*Window, At, 120, keys);
        QVERIFY(Window->View().Zoomed);
        const TChartRange NewX = Shown(*Window, Qt::Horizontal);
        // The x span is scaled by the row's factor, for example 0.8 for one notch with no key.
        QCOMPARE(NewX.Max - NewX.Min, (X.Max - X.Min) * factorX);
        const QPointF After = Window->Plotted().MapToValue(At);
        // The x under the pointer stays put, to within 1e-9 of the old span.
        QVERIFY(std::abs(After.x() - Before.x()) < 1e-9 * (X.Max - X.Min));
        if (factorY == 0) {
            // x alone keeps y automatic: the range of the values shown, with a margin.
            QVERIFY(!Window->View().Y);
            // x/2+50 rises with x. Zooming x about a point left of the middle cuts more of the
            // right side than of the left, so the automatic top comes down.
            QVERIFY(Shown(*Window, Qt::Vertical).Max < Y.Max);
        } else {
            const TChartRange NewY = Shown(*Window, Qt::Vertical);
            QCOMPARE(NewY.Max - NewY.Min, (Y.Max - Y.Min) * factorY);
            QVERIFY(std::abs(After.y() - Before.y()) < 1e-9 * (Y.Max - Y.Min));
        }
        // The columns are sampled afresh over the new range, not magnified.
        QCOMPARE(Window->Plotted().Points().size(), 460);
        QCOMPARE(Window->Plotted().Points().front().x(), NewX.Min);
        QCOMPARE(Window->Plotted().Points().back().x(), NewX.Max);
    }

    // Zoomed by wheel, rectangle and keys, panned by drag and arrows, and reset by Home and a
    // double click: the default view comes back exactly, and the last x with it.
    void zoomPanAndResetKeepTheDefaultView() {
        OpenWindow({});
        SetInput(QStringLiteral("sin(x/30)*x"));
        Item(QStringLiteral("Chart1"))->trigger();
        TfChart* Window = Chart();
        QVERIFY(Activate(*Window));
        const QList<QPointF> Default = Window->Plotted().Points();
        const TChartRange DefaultY = Shown(*Window, Qt::Vertical);
        const QRectF Area = Window->Plotted().PlotArea();
        // The rectangle starts 20 pixels inside the plot area and ends 100 pixels right and 60
        // pixels down from there.
        const QPoint From = Area.topLeft().toPoint() + QPoint(20, 20);
        const QPoint To = From + QPoint(100, 60);

        const QPointF TopLeft = Window->Plotted().MapToValue(From);
        const QPointF BottomRight = Window->Plotted().MapToValue(To);
        Drag(*Window, Qt::LeftButton, From, To);
        QVERIFY(Window->View().Zoomed);
        // Screen y grows downward, so the top-left point gives the top of the new y range and the
        // bottom-right point its bottom.
        QCOMPARE(Shown(*Window, Qt::Horizontal), (TChartRange{TopLeft.x(), BottomRight.x()}));
        QCOMPARE(Shown(*Window, Qt::Vertical), (TChartRange{BottomRight.y(), TopLeft.y()}));
        const TChartRange Zoomed = Shown(*Window, Qt::Horizontal);
        // The right button pans: the picture follows the pointer.
        Drag(*Window, Qt::RightButton, To, To + QPoint(40, 0));
        // Dragging 40 pixels to the right moves the picture right, so the x range moves left and
        // keeps its width.
        const TChartRange Panned = Shown(*Window, Qt::Horizontal);
        QVERIFY(Panned.Min < Zoomed.Min);
        QCOMPARE(Panned.Max - Panned.Min, Zoomed.Max - Zoomed.Min);
        QTest::keyClick(ChartBox(*Window), Qt::Key_Right);
        // An arrow key pans by a tenth of the span.
        QCOMPARE(Shown(*Window, Qt::Horizontal).Min, Panned.Min + (Panned.Max - Panned.Min) * 0.1);
        // Minus widens the span by 1.25, undoing one 0.8 zoom.
        QTest::keyClick(ChartBox(*Window), Qt::Key_Minus);
        QCOMPARE(Shown(*Window, Qt::Horizontal).Max - Shown(*Window, Qt::Horizontal).Min,
                 (Panned.Max - Panned.Min) * 1.25);
        // Typing keeps the view.
        SetInput(QStringLiteral("x"));
        // The last x of a zoomed view is its right end, so the input x evaluates to the shown
        // maximum.
        QCOMPARE(ResultBox()->toPlainText().toDouble(), Shown(*Window, Qt::Horizontal).Max);
        SetInput(QStringLiteral("sin(x/30)*x"));
        // Typing another input keeps the zoom.
        QVERIFY(Window->View().Zoomed);

        QTest::keyClick(ChartBox(*Window), Qt::Key_Home);
        QVERIFY(!Window->View().Zoomed);
        // Home brings back the same points, y range, x range of -229 to 229 and last x of 229 as
        // before any zoom.
        QCOMPARE(Window->Plotted().Points(), Default);
        QCOMPARE(Shown(*Window, Qt::Vertical), DefaultY);
        QCOMPARE(Shown(*Window, Qt::Horizontal), (TChartRange{-229, 229}));
        QCOMPARE(Window->PlottedX(), TVector{229});

        QTest::keyClick(ChartBox(*Window), Qt::Key_Plus);
        // Plus narrows the default span of 458 by 0.8, to 366.4.
        QCOMPARE(Shown(*Window, Qt::Horizontal).Max - Shown(*Window, Qt::Horizontal).Min,
                 458 * 0.8);
        // A double click inside the plot resets the view just as Home does.
        QTest::mouseDClick(Surface(*Window), Qt::LeftButton, {}, From);
        QVERIFY(!Window->View().Zoomed);
        QCOMPARE(Window->Plotted().Points(), Default);
    }

    // The view is kept beside the window's position: a chart hidden zoomed comes back with
    // the same view at the next start, and one hidden at its default view stays automatic.
    void viewIsKeptInTheSettingsFile() {
        OpenWindow({});
        SetInput(QStringLiteral("x"));
        Item(QStringLiteral("Chart1"))->trigger();
        // SetView applies a view directly, without any mouse or key input.
        Chart()->SetView(ZoomedView({-3, 5}, TChartRange{-2, 4}));
        const TChartView Zoomed = Chart()->View();
        // The chart is hidden before closing, so only the stored view can bring the zoom back.
        Item(QStringLiteral("Chart1"))->trigger();
        QVERIFY(!Chart()->isVisible());
        // CloseWindow returns the settings text the window wrote.
        const std::string Settings = CloseWindow();

        OpenWindow(Settings);
        SetInput(QStringLiteral("x"));
        // The reopened chart starts hidden, and the command shows it with the stored view.
        Item(QStringLiteral("Chart1"))->trigger();
        QCOMPARE(Chart()->View(), Zoomed);
        QCOMPARE(Shown(*Chart(), Qt::Horizontal), (TChartRange{-3, 5}));
        // Resetting and then hiding stores an unzoomed view.
        Chart()->ResetView();
        Item(QStringLiteral("Chart1"))->trigger();
        const std::string Reset = CloseWindow();

        OpenWindow(Reset);
        SetInput(QStringLiteral("x"));
        Item(QStringLiteral("Chart1"))->trigger();
        QVERIFY(!Chart()->View().Zoomed);
    }

    // Zooming far in or out ends at a view the axes can still draw, with a few ticks that
    // read differently.
    void zoomStopsAtDrawableRanges() {
        OpenWindow({});
        SetInput(QStringLiteral("x+1"));
        Item(QStringLiteral("Chart1"))->trigger();
        TfChart* Window = Chart();
        QVERIFY(QTest::qWaitForWindowExposed(Window));
        const QPoint At = Window->Plotted().PlotArea().center().toPoint();
        // 4000 notches in and then 8000 out. 0.8^4000 is about 1e-388, far below any double, so
        // the zoom has to stop at the limits checked below: a width of at least 1e-250 and ends
        // within ±1e300, the same limits as ClampedRange.
        for (const int Delta : {120 * 4000, -120 * 8000}) {
            Wheel(*Window, At, Delta);
            // grab lays the axes out and paints them, so their ticks are counted as drawn.
            Window->grab();
            for (const Qt::Orientation Direction : {Qt::Horizontal, Qt::Vertical}) {
                const TChartAxis Axis = Window->Plotted().Axis(Direction);
                QVERIFY(std::isfinite(Axis.Min) && std::isfinite(Axis.Max) && Axis.Min < Axis.Max);
                QVERIFY(Axis.Max - Axis.Min >= 1e-250);
                QVERIFY(Axis.Min >= -1e300 && Axis.Max <= 1e300);
                QVERIFY2(Axis.Ticks >= 2 && Axis.Ticks <= 20,
                         qPrintable(QString::number(Axis.Ticks)));
            }
        }
    }

    // The readout shows x and f(x) of a column in the result's format, to the eye and to
    // screen readers, with a marker on the curve; the pointer and Shift+arrows move it.
    void readoutOfAColumn() {
        OpenWindow({});
        SetInput(QStringLiteral("x*0.1+1.7"));
        Item(QStringLiteral("Chart1"))->trigger();
        TfChart* Window = Chart();
        QVERIFY(Activate(*Window));
        QCOMPARE(ChartBox(*Window)->accessibleDescription(), QString());
        // In the default view column c lies at x c - 229, so column 115 + 229 is x 115, and
        // 0.1·115 + 1.7 = 13.2.
        Window->ShowReadout(115 + 459 / 2);
        QCOMPARE(ChartBox(*Window)->accessibleDescription(),
                 QStringLiteral("x = 115; f(x) = 13.2"));
        const auto* Readout = Window->findChild<QLabel*>(QStringLiteral("LabelReadout"));
        QVERIFY(Readout->isVisible());
        QCOMPARE(Readout->text(), QStringLiteral("x = 115; f(x) = 13.2"));
        QCOMPARE(Readout->accessibleName(), QStringLiteral("Readout"));
        // The marker sits on the curve at the column's x and value.
        QCOMPARE(Window->Plotted().Marker(), std::optional(QPointF(115, 13.2)));
        // Shift+Right moves the readout one column, to x 116 and f(x) 13.3.
        QTest::keyClick(ChartBox(*Window), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(ChartBox(*Window)->accessibleDescription(),
                 QStringLiteral("x = 116; f(x) = 13.3"));
        // A new input reads at the same column.
        SetInput(QStringLiteral("1/(x-116)"));
        // At 116 the value is infinite, so the readout shows INF and no marker is drawn.
        QCOMPARE(ChartBox(*Window)->accessibleDescription(), QStringLiteral("x = 116; f(x) = INF"));
        QVERIFY(!Window->Plotted().Marker());

        const QPoint AtZero = Window->Plotted().MapToPosition({0, 0}).toPoint();
        // A move with no button pressed places the readout instead of starting a drag.
        QMouseEvent Move(QEvent::MouseMove, AtZero, Surface(*Window)->mapToGlobal(AtZero),
                         Qt::NoButton, {}, {});
        QApplication::sendEvent(Surface(*Window), &Move);
        // A pixel of the plot spans more than one unit of x here.
        const int Column = Window->ReadoutColumn().value_or(-1);
        // Near 0, f(x) is about 1/(0 - 116) = -0.0086, so the text starts with -0.00 whichever of
        // the three possible columns was hit.
        QVERIFY(std::abs(Column - 229) <= 1);
        QVERIFY(ChartBox(*Window)->accessibleDescription().startsWith(
            QStringLiteral("x = %1; f(x) = -0.00").arg(Column - 229)));
    }

    // The typed range: any expression for an end, y empty for automatic; what cannot be a
    // range says why and changes nothing.
    void typedRange_data() {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("outcome");
        // The four boxes are x from, x to, y from and y to. The outcome is either the new view,
        // written as x from, x to and the y range or "auto", or the message the dialog shows. -pi
        // and pi show that the ends are evaluated as expressions.
        QTest::newRow("x only") << QStringList{"-pi", "pi", "", ""} << "-3.14159 3.14159 auto";
        QTest::newRow("x and y") << QStringList{"0", "10", "-1", "2e3"} << "0 10 -1 2000";
        // A range this narrow is widened just as ClampedRange widens it.
        QTest::newRow("1e-300 wide") << QStringList{"0", "1e-300", "", ""} << "-5e-251 5e-251 auto";
        QTest::newRow("backwards")
            << QStringList{"5", "1", "", ""} << "The end of a range must be above its start.";
        QTest::newRow("backwards y")
            << QStringList{"1", "5", "3", "3"} << "The end of a range must be above its start.";
        QTest::newRow("empty x") << QStringList{"", "1", "", ""} << "Give x from and x to.";
        QTest::newRow("one y") << QStringList{"0", "1", "2", ""}
                               << "Give both y from and y to, or neither.";
        QTest::newRow("not a number")
            << QStringList{"abc", "1", "", ""} << "x from is not a number.";
        // 1/0 is infinite and 1e301 lies beyond the ±1e300 limit, and both are refused as too
        // large.
        QTest::newRow("infinite") << QStringList{"0", "1/0", "", ""} << "x to is too large.";
        QTest::newRow("beyond the limit")
            << QStringList{"0", "1e301", "", ""} << "x to is too large.";
        QTest::newRow("vector") << QStringList{"0", "1", "sum(1;2", "4"}
                                << "y from is not a number.";
    }

    void typedRange() {
        QFETCH(QStringList, boxes);
        QFETCH(QString, outcome);
        OpenWindow({});
        Item(QStringLiteral("Chart1"))->trigger();
        TfChart* Window = Chart();
        const TChartView Before = Window->View();
        QVERIFY(Activate(*Window));
        // Ctrl+R in the chart opens the range dialog as a child of the chart window.
        QTest::keyClick(ChartBox(*Window), Qt::Key_R, Qt::ControlModifier);
        auto* Found = Window->findChild<TChartRangeDialog*>();
        QVERIFY(Found != nullptr);
        TChartRangeDialog& Dialog = *Found;
        QVERIFY(Dialog.isVisible());
        const QStringList Names = {"x from", "x to", "y from", "y to"};
        for (int Index = 0; Index < 4; ++Index) {
            // The boxes are found by their accessible names, so those names are checked along the
            // way.
            QLineEdit* Box = nullptr;
            for (QLineEdit* Each : Dialog.findChildren<QLineEdit*>())
                if (Each->accessibleName() == Names[Index])
                    Box = Each;
            QVERIFY(Box != nullptr);
            // Typed into the dialog, + and - are text, not the chart's zoom keys.
            if (Index == 0) {
                // While the dialog is active, typed - and + go into the box as text, and the
                // chart's view does not change.
                QApplication::setActiveWindow(&Dialog);
                QTest::keyClicks(Box, QStringLiteral("-+"));
                QVERIFY(Box->text().endsWith(QStringLiteral("-+")));
                QCOMPARE(Window->View(), Before);
            }
            Box->setText(boxes[Index]);
        }
        // A refused range keeps the dialog open with its message. That is how the outcome is told
        // apart from an accepted range, which closes the dialog.
        Dialog.Accept();
        const auto* Message = Dialog.findChild<QLabel*>(QStringLiteral("LabelMessage"));
        if (Dialog.isVisible()) {
            QCOMPARE(Message->text(), outcome);
            QCOMPARE(Window->View(), Before);
            return;
        }
        const TChartView& View = Window->View();
        QVERIFY(View.Zoomed);
        const QString Y = View.Y
                              ? QString::number(View.Y->Min) + u' ' + QString::number(View.Y->Max)
                              : QStringLiteral("auto");
        QCOMPARE(QString::number(View.X.Min) + u' ' + QString::number(View.X.Max) + u' ' + Y,
                 outcome);
        // An accepted range is what the axis then shows.
        QCOMPARE(Shown(*Window, Qt::Horizontal), View.X);
    }

    // The menu opens on a click of the right button and on the menu key.
    void contextMenuAndNames() {
        OpenWindow({});
        Item(QStringLiteral("Chart1"))->trigger();
        TfChart* Window = Chart();
        QVERIFY(QTest::qWaitForWindowExposed(Window));
        // One way opens the menu with a right click at the surface's centre, the other with the
        // menu key.
        const std::function<void()> Opens[] = {
            [&] {
                QTest::mouseClick(Surface(*Window), Qt::RightButton, {},
                                  Surface(*Window)->rect().center());
            },
            [&] { QTest::keyClick(ChartBox(*Window), Qt::Key_Menu); }};
        for (const std::function<void()>& Open : Opens) {
            Open();
            // The open menu is the active popup, and its object name shows it is the chart's own
            // menu.
            auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(Menu != nullptr);
            QCOMPARE(Menu->objectName(), QStringLiteral("ChartMenu"));
            QStringList Captions;
            for (const QAction* Action : Menu->actions())
                Captions << Action->text();
            // The empty caption is the separator between the view commands and the copy and save
            // commands.
            QCOMPARE(Captions, (QStringList{"Zoom In", "Zoom Out", "Reset View", "Set Range...", "",
                                            "Copy Chart", "Save Chart As..."}));
            Menu->close();
        }
        // Every visible child that can take focus must have an accessible name. The class name in
        // the message shows which child lacks one.
        for (QWidget* Child : Window->findChildren<QWidget*>()) {
            if (Child->focusPolicy() != Qt::NoFocus && Child->isVisible())
                QVERIFY2(!Child->accessibleName().isEmpty(), Child->metaObject()->className());
        }
    }

    // PNG at the screen's density, and SVG; a folder that is not there gives false.
    void saveChart() {
        OpenWindow({});
        SetInput(QStringLiteral("sin(x/20)"));
        Item(QStringLiteral("Chart1"))->trigger();
        TfChart* Window = Chart();
        QVERIFY(QTest::qWaitForWindowExposed(Window));
        const QString Png = Folder->filePath(QStringLiteral("chart.png"));
        QVERIFY(Window->SaveChart(Png));
        // The PNG's pixel size is the chart box's size times the device pixel ratio.
        QCOMPARE(QImage(Png).size(), ChartBox(*Window)->size() * Window->devicePixelRatio());
        // The suffix is written in capitals and still gives SVG.
        const QString Svg = Folder->filePath(QStringLiteral("chart.SVG"));
        QVERIFY(Window->SaveChart(Svg));
        QFile File(Svg);
        QVERIFY(File.open(QIODevice::ReadOnly));
        const QByteArray Text = File.readAll();
        QVERIFY(Text.contains("<svg"));
        // The SVG holds the axis title, the input text.
        QVERIFY(Text.contains("sin(x/20)"));
        // A file in a folder that does not exist cannot be written, so the result is false.
        QVERIFY(!Window->SaveChart(Folder->filePath(QStringLiteral("none/chart.png"))));
    }

    // The view is kept beside the window's position and comes back after a restart, with the
    // last x of its drawing; one that cannot be read gives the default view.
    void viewIsStored() {
        OpenWindow({});
        Item(QStringLiteral("Chart1"))->trigger();
        Chart()->SetView(ZoomedView({-3, 3}, TChartRange{-2, 5}));
        const std::string Settings = CloseWindow();
        // Each of these key=value lines must appear in the settings text.
        for (const char* Line :
             {"Zoomed=1", "XMin=-3", "XMax=3", "YAutomatic=0", "YMin=-2", "YMax=5"})
            QVERIFY2(Settings.find(Line) != std::string::npos, Line);

        OpenWindow(Settings);
        QCOMPARE(Chart()->View(), ZoomedView({-3, 3}, TChartRange{-2, 5}));
        SetInput(QStringLiteral("x"));
        // The stored view sets the last x to its right end, 3.
        QCOMPARE(ResultBox()->toPlainText(), QStringLiteral("3"));
        CloseWindow();

        // A number that cannot be read makes the whole stored view fall back to the default.
        OpenWindow("[View]\nChart=1\n[fChart]\nZoomed=1\nXMin=abc\nXMax=1\n");
        QVERIFY(!Chart()->View().Zoomed);
        CloseWindow();
        // Equal ends are still read as a zoomed view, but widened so that the end lies above the
        // start.
        OpenWindow("[View]\nChart=1\n[fChart]\nZoomed=1\nXMin=5\nXMax=5\nYAutomatic=1\n");
        QVERIFY(Chart()->View().Zoomed);
        QVERIFY(Chart()->View().X.Max > Chart()->View().X.Min);
    }

    void copyChart() {
        OpenWindow({});
        // Without a chart window, Copy Chart leaves the clipboard's text alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        Item(QStringLiteral("CopyChart1"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
        // Nor does saving it ask for a file.
        Item(QStringLiteral("SaveChartAs1"))->trigger();
        // No file dialog or other modal window has opened.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        Item(QStringLiteral("Chart1"))->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(Chart()));
        Item(QStringLiteral("CopyChart1"))->trigger();
        const QImage Picture = QGuiApplication::clipboard()->image();
        // The copied picture has the same pixel size as a saved PNG.
        QCOMPARE(Picture.size(), ChartBox(*Chart())->size() * Chart()->devicePixelRatio());

        // Ctrl+C in the chart window copies it too.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        Chart()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Chart()));
        QTest::keyClick(ChartBox(*Chart()), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());
    }

    void positionIsStoredAndTheWindowReopens() {
        OpenWindow({});
        Item(QStringLiteral("Chart1"))->trigger();
        Chart()->resize(300, 200);
        const std::string Settings = CloseWindow();
        // The window's size goes into the chart window's section, and Chart=1 records that it was
        // shown.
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
        // The [Test] value is an expression, and ReadFloat below evaluates it: 2*(3+4) = 14.
        OpenWindow("[Test]\nValue=2*(3+4)\n");
        // The input has an unclosed bracket and still evaluates: at x 3 it gives 3·3 + 1 = 10, the
        // end of the snapshot.
        SetInput("x*x+((1)");
        // The snapshot joins the status line, the calculation's messages and its value at x 3. It
        // builds a fresh prepared expression from the window's calculation each time.
        const auto Snapshot = [this] {
            const TCalculation& Calculation = Main->Calculation();
            return StatusBox()->text() + u'|' + ToQString(Calculation.Messages.ToString()) + u'|' +
                   QString::number(SampleExpression(
                       TPreparedExpression(Calculation.Expression, Calculation.Context), 3));
        };
        const QString Before = Snapshot();
        QVERIFY(Before.endsWith(QStringLiteral("|10")));
        if (action == "version") {
            // The parts compare as numbers, and 10 > 9, so 1.10.2 is the newer version and the
            // result is 1.
            QCOMPARE(CompareVersion(u"1.10.2", u"1.9"), 1);
        } else if (action == "settings") {
            QCOMPARE(static_cast<double>(MainIniFile->ReadFloat(u"Test", u"Value", 0)), 14.0);
        } else if (action == "calculate") {
            // Calculate runs on a text of its own, apart from the window's input.
            QCOMPARE(Calculate(u"(5)").Value, TVector{5});
        } else {
            Item("Chart1")->trigger();
            Chart()->resize(120, 80);
            // Draw samples the window's expression across the resized chart.
            Chart()->Draw();
        }
        // None of the four actions left a trace in the window's status line, messages or value.
        QCOMPARE(Snapshot(), Before);
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test. The moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(ChartTest)
#include "ChartTest.moc"
