// SPDX-License-Identifier: GPL-3.0-or-later
// Translating one 100-character text with a dictionary of 2,000 entries, the work of every
// text a window shows when it is made.
#include "uDictionary.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr int Entries = 2000;

// Words of 3 to 10 letters and phrases of up to three of them, as menu texts are made.
std::string Word(std::mt19937& Random) {
    std::string Text(3 + Random() % 8, 'a');
    for (char& C : Text)
        C = static_cast<char>('a' + Random() % 26);
    Text.front() = static_cast<char>(Text.front() - 'a' + 'A');
    return Text;
}

std::string DictionaryText() {
    std::mt19937 Random(7);
    std::string Text;
    for (int Entry = 0; Entry < Entries; ++Entry) {
        std::string En = Word(Random);
        for (unsigned Extra = Random() % 3; Extra > 0; --Extra)
            En += ' ' + Word(Random);
        Text += '"' + En + "\",\"" + Word(Random) + " " + Word(Random) + "\"\n";
    }
    // Words the text below holds.
    Text += "Copy,Kopírovat\nChart,Graf\n\"View Chart\",\"Zobrazit graf\"\n";
    return Text;
}

void BM_Translate(benchmark::State& State) {
    QTemporaryDir Folder;
    std::ofstream(Folder.filePath(QStringLiteral("Czech.csv")).toStdString()) << DictionaryText();
    TDictionary Dictionary((Folder.path() + u'/').toStdU16String(), u"Czech");
    const std::u16string Line = u"&View Chart of the input, then Copy Chart to the clipboard "
                                u"(Ctrl+G) and Copy the result: 1234567890.";
    if (Dictionary.Translate(Line) == Line || Dictionary.EntryCount() != Entries + 3) {
        State.SkipWithError("the dictionary did not load");
        return;
    }
    for (auto _ : State)
        benchmark::DoNotOptimize(Dictionary.Translate(Line));
    State.SetLabel(std::to_string(Line.size()) + " characters");
}
BENCHMARK(BM_Translate)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();

} // namespace
