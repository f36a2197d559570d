// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's response on the offscreen platform: one key press into the input box up
// to the repainted boxes, and a paste of the longest text the window takes, each with the
// whole handling (evaluation, messages, highlighting, status line, result). The times are
// wall times; the CPU times count every thread of the process, the reading helper included.
#include "../tests/WindowParts.h"
#include "Resident.h"
#include "uDriver.h"
#include "uHistory.h"
#include "uMain.h"
#include "uNamespace.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

// A flat chain "1+1+...+1" of the given length in characters (odd).
QString Chain(qsizetype Length) {
    QString Text(Length, u'+');
    for (qsizetype I = 0; I < Length; I += 2)
        Text[I] = u'1';
    return Text;
}

QString Nested(qsizetype Pairs) {
    return QString(Pairs, u'(') + u'1' + QString(Pairs, u')');
}

// Counts the paint events that reach one box.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* Box) { Box->installEventFilter(this); }
    int64_t Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        Paints += Event->type() == QEvent::Paint;
        return false;
    }
};

// Each key press adds a digit or takes it away again, so the input keeps its length. The
// counters give the repaints of each box per key. WithHistory: the History window is open
// over 1,000 entries.
void KeyPress(benchmark::State& State, const QString& Start, bool WithHistory = false) {
    TfMain Form;
    Form.show();
    if (WithHistory) {
        for (int Index = 0; Index < MaxHistoryEntries; ++Index)
            Form.findChild<THistoryModel*>()->Record(QStringLiteral("%1*2+1").arg(Index),
                                                     QStringLiteral("1"), Index * int64_t{120000});
        Command(Form, QStringLiteral("ViewHistory1"))->trigger();
    }
    auto* InputBox = Box<QTextEdit>(Form, QStringLiteral("Input"));
    InputBox->setPlainText(Start);
    InputBox->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    TPaintCounter Input(InputBox->viewport()),
        Errors(Box<QPlainTextEdit>(Form, QStringLiteral("EditErrors"))->viewport()),
        Status(Box(Form, QStringLiteral("EditStatus"))),
        Result(Box<QPlainTextEdit>(Form, QStringLiteral("EditResult"))->viewport());
    bool Add = true;
    for (auto _ : State) {
        QTest::keyClick(InputBox, Add ? Qt::Key_1 : Qt::Key_Backspace);
        QApplication::processEvents();
        Add = !Add;
    }
    State.counters["Chars"] = static_cast<double>(Start.size() + 1);
    const auto PerKey = [&](const TPaintCounter& Box) {
        return static_cast<double>(Box.Paints) / static_cast<double>(State.iterations());
    };
    State.counters["InputPaints"] = PerKey(Input);
    State.counters["ErrorsPaints"] = PerKey(Errors);
    State.counters["StatusPaints"] = PerKey(Status);
    State.counters["ResultPaints"] = PerKey(Result);
}

void BM_KeyPressChain1000(benchmark::State& State) {
    KeyPress(State, Chain(999));
}
BENCHMARK(BM_KeyPressChain1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_KeyPressChain1000HistoryOpen(benchmark::State& State) {
    KeyPress(State, Chain(999), true);
}
BENCHMARK(BM_KeyPressChain1000HistoryOpen)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_KeyPressBrackets1000(benchmark::State& State) {
    KeyPress(State, QStringLiteral("(1+2)*").repeated(166) + QStringLiteral("1+1"));
}
BENCHMARK(BM_KeyPressBrackets1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// Key presses into an input of 65,535 characters, each one a step of the undo history: the
// resident memory grows by no more than the history's bound and what the window needs besides.
// The counters give the growth over all key presses and the bytes the history keeps.
void BM_UndoMemoryKeys65535(benchmark::State& State) {
    TfMain Form;
    Form.show();
    auto* InputBox = Box<QTextEdit>(Form, QStringLiteral("Input"));
    InputBox->setPlainText(QString(65534, u'1'));
    InputBox->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    const int64_t Before = ResidentBytes();
    bool Add = true;
    for (auto _ : State) {
        QTest::keyClick(InputBox, Add ? Qt::Key_2 : Qt::Key_Backspace);
        Add = !Add;
    }
    QApplication::processEvents();
    State.counters["GrowthMiB"] = static_cast<double>(ResidentBytes() - Before) / (1 << 20);
    State.counters["UndoMiB"] = static_cast<double>(Form.UndoBytes()) / (1 << 20);
}
BENCHMARK(BM_UndoMemoryKeys65535)->Iterations(10000)->Unit(benchmark::kMillisecond);

// Pastes alternate between the text and the empty input, so each paste replaces the whole
// text as a user's paste into a fresh window does; only the pastes of the text are timed.
void Paste(benchmark::State& State, const QString& Text) {
    TfMain Form;
    Form.show();
    QApplication::processEvents();
    QClipboard* Clipboard = QGuiApplication::clipboard();
    QAction* Paste1 = Command(Form, QStringLiteral("Paste1"));
    for (auto _ : State) {
        State.PauseTiming();
        Clipboard->setText(QString());
        Paste1->trigger();
        Clipboard->setText(Text);
        QApplication::processEvents();
        State.ResumeTiming();
        Paste1->trigger();
        QApplication::processEvents();
    }
    if (Box<QTextEdit>(Form, QStringLiteral("Input"))->toPlainText() != Text)
        State.SkipWithError("the input box does not hold the pasted text");
}

void BM_PasteChain65535(benchmark::State& State) {
    Paste(State, Chain(65535));
}
BENCHMARK(BM_PasteChain65535)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_PasteIllegal65535(benchmark::State& State) {
    Paste(State, QString(65535, u'?'));
}
BENCHMARK(BM_PasteIllegal65535)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_PasteNestedBrackets30000(benchmark::State& State) {
    Paste(State, Nested(30000));
}
BENCHMARK(BM_PasteNestedBrackets30000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    // A private settings folder, so that the window starts from the defaults and no user's
    // settings are read or written.
    QTemporaryDir Config;
    qputenv("XDG_CONFIG_HOME", QDir::toNativeSeparators(Config.path()).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterFunctions();
    QApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
