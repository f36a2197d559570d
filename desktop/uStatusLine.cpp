// SPDX-License-Identifier: GPL-3.0-or-later
#include "uStatusLine.h"

#include "uDictionary.h"
#include "uOutputFormat.h"

int64_t TicksToMicroseconds(int64_t Ticks, int64_t Frequency) {
    // A product of 128 bits cannot overflow, however long the run took.
    const __int128 Product = static_cast<__int128>(Ticks) * 1'000'000;
    const __int128 Half = Frequency / 2;
    // Adding half the frequency before the truncating division rounds to the nearest microsecond,
    // with halves away from zero: 2 ticks at 3,000,000 Hz give (2,000,000 + 1,500,000) / 3,000,000
    // = 1.
    return static_cast<int64_t>((Product >= 0 ? Product + Half : Product - Half) / Frequency);
}

std::u16string StatusLineText(const TRunFigures& Figures, TNumberSettings Numbers) {
    std::u16string Separator = Numbers.Regional->ListSeparator;
    // An empty regional list separator falls back to ";".
    if (Separator.empty())
        Separator = u";";
    std::u16string Text = TranslateText(u"Calc Time: ");
    Text += IntegerToText(TicksToMicroseconds(Figures.ElapsedTicks, Figures.TickFrequency), 6,
                          ofDisplay, Numbers);
    Text += u" s";
    // The separator goes in front of each count, so none trails at the end.
    const auto AddCount = [&](std::u16string_view Caption, int64_t Value) {
        Text += Separator;
        Text += TranslateText(Caption);
        Text += IntegerToText(Value, 0, ofDisplay, Numbers);
    };
    AddCount(u"Input Text Size: ", Figures.TextLength);
    AddCount(u"Bracket Depth: ", Figures.BracketDepth);
    AddCount(u"Tree Depth: ", Figures.TreeDepth);
    AddCount(u"Node Count: ", Figures.NodeCount);
    return Text;
}
