// SPDX-License-Identifier: GPL-3.0-or-later
// Highlighting speed of the input box on the longest texts a paste can bring (65,535
// characters): the messages the driver reports for each text are marked, every bracket pair
// is looked for. "Draw" adds the box's own layout and painting of the result; the yardstick
// "Plain" draws the same text with no highlighting. "Unshaped" is "Draw" with a font that
// skips text shaping where the script does not need it.
#include "uDriver.h"
#include "uHighlight.h"
#include "uNamespace.h"

#include <QApplication>
#include <QTextDocument>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr int32_t PasteLimit = 65'535;

// "1+2+3+…": 32,768 terms.
std::u16string FlatChain() {
    std::u16string Text;
    for (int32_t I = 0; I < 32'768; ++I) {
        if (I > 0)
            Text += u'+';
        Text += static_cast<char16_t>(u'1' + I % 9);
    }
    return Text;
}

std::u16string Illegal() {
    return std::u16string(PasteLimit, u'@');
}

// "()()…()111…": 30,000 pairs, each of whose closing brackets draws a message.
std::u16string EmptyPairs() {
    std::u16string Text;
    for (int32_t I = 0; I < 30'000; ++I)
        Text += u"()";
    return Text + std::u16string(PasteLimit - Text.size(), u'1');
}

// "((…(1)…))+((…": 30,000 pairs in groups twenty deep, with no message.
std::u16string NestedPairs() {
    const std::u16string Group = std::u16string(20, u'(') + u'1' + std::u16string(20, u')');
    std::u16string Text = Group;
    for (int32_t I = 1; I < 1'500; ++I)
        Text += u'+' + Group;
    return Text + u'+' + std::u16string(PasteLimit - Text.size() - 1, u'1');
}

// A line as a user types it: 1,000 characters with brackets and a message.
std::u16string Typed() {
    std::u16string Text;
    while (Text.size() < 980)
        Text += u"(12.5+[3*4])/{7} + ";
    return Text + u"sqrt(2)*x1 , 5 + 1";
}

enum class TKind { Highlight, Draw, Plain, Unshaped };

void Run(benchmark::State& State, const std::u16string& Text, TKind Kind) {
    RegisterFunctions();
    const TParserMessages Messages = Calculate(Text).Messages;

    QTextEdit Input;
    Input.setLineWrapMode(QTextEdit::NoWrap);
    Input.resize(500, 80);
    if (Kind == TKind::Unshaped) {
        QFont Font = Input.font();
        Font.setStyleStrategy(QFont::PreferNoShaping);
        Input.setFont(Font);
    }
    Input.setPlainText(QString::fromStdU16String(Text));
    Input.show();
    QApplication::processEvents();
    for (auto _ : State) {
        // Each run starts from the box as a paste leaves it: no formats yet.
        State.PauseTiming();
        HighlightInput(Input, Messages, false, false);
        Input.repaint();
        State.ResumeTiming();
        if (Kind == TKind::Plain)
            Input.document()->markContentsDirty(0, Input.document()->characterCount());
        else
            HighlightInput(Input, Messages, true, true);
        if (Kind != TKind::Highlight)
            Input.repaint();
    }
    State.counters["Messages"] = Messages.Count();
}

void BM_HighlightFlatChain(benchmark::State& State) {
    Run(State, FlatChain(), static_cast<TKind>(State.range(0)));
}
void BM_HighlightIllegal(benchmark::State& State) {
    Run(State, Illegal(), static_cast<TKind>(State.range(0)));
}
void BM_HighlightEmptyPairs(benchmark::State& State) {
    Run(State, EmptyPairs(), static_cast<TKind>(State.range(0)));
}
void BM_HighlightNestedPairs(benchmark::State& State) {
    Run(State, NestedPairs(), static_cast<TKind>(State.range(0)));
}
void BM_HighlightTyped(benchmark::State& State) {
    Run(State, Typed(), static_cast<TKind>(State.range(0)));
}

void Kinds(benchmark::internal::Benchmark* Bench) {
    Bench->ArgName("Highlight0Draw1Plain2Unshaped3")
        ->DenseRange(0, 3)
        ->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_HighlightFlatChain)->Apply(Kinds);
BENCHMARK(BM_HighlightIllegal)->Apply(Kinds);
BENCHMARK(BM_HighlightEmptyPairs)->Apply(Kinds);
BENCHMARK(BM_HighlightNestedPairs)->Apply(Kinds);
BENCHMARK(BM_HighlightTyped)->Apply(Kinds);

} // namespace
