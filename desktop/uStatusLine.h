// SPDX-License-Identifier: GPL-3.0-or-later
// The text of the main window's status line: the calculation time of the last run and the
// size figures of its input and tree. It reads no process-wide state of the engine; the
// window passes the figures in.
#pragma once

#include "uOutputFormat.h"

#include <cstdint>
#include <string>

// Ticks × 1000000 ÷ Frequency, rounded to the nearest integer with halves away from zero.
int64_t TicksToMicroseconds(int64_t Ticks, int64_t Frequency);

struct TRunFigures {
    int64_t ElapsedTicks;
    int64_t TickFrequency;
    int64_t TextLength;
    int32_t BracketDepth;
    int32_t TreeDepth;
    int32_t NodeCount;
};

// "Calc Time: 0.000042 s;Input Text Size: 3;Bracket Depth: 0;Tree Depth: 1;Node Count: 1",
// numbers in the regional format of Numbers, ";" standing for its list separator.
std::u16string StatusLineText(const TRunFigures& Figures, TNumberSettings Numbers = {});
