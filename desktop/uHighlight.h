// SPDX-License-Identifier: GPL-3.0-or-later
// Colouring of the input box after each evaluation: the ranges the parser's messages name in
// grey (struck out for unused characters), and every bracket pair in a colour of its own and
// bold. Only the box's formatting changes: never its text, its undo history or its change
// notifications.
#pragma once

#include "uParserMsg.h"

#include <QRgb>
#include <array>
#include <cstdint>
#include <string_view>

class QTextEdit;

struct TBracket {
    // Position + 1 of the opening bracket; 0 marks an unused entry.
    int32_t PosOpen = 0;
    // Position + 1 of the closing bracket; 0 when none was found.
    int32_t PosClose = 0;
    QRgb Color = 0;
};

inline constexpr int BracketTableSize = 1024;
using TBracketTable = std::array<TBracket, BracketTableSize>;

// Hue h of a wheel of 1530 steps (reduced modulo 1530 first) as an opaque colour.
QRgb SpectrumColor(int32_t H);
// The average of two colours, channel by channel.
QRgb MixColors(QRgb A, QRgb B);
// The colour of the i-th pair: a hue of the wheel mixed with the window text colour.
QRgb BracketColor(int32_t I, QRgb WindowText);

// Pairs in the order of their opening brackets; any closing bracket closes the latest open
// one. A line break (CR LF, a lone CR or a lone LF) counts as one position, as in the box.
void FindBracketPairs(std::u16string_view Text, QRgb WindowText, TBracketTable& Table);

// Re-colours Input from Messages and its text: plain window text first, then the error
// ranges when Errors, then the bracket pairs when Brackets. The messages' lines and columns
// are those of the box's plain text. The colours are formats of the box's laid-out lines, as
// a syntax highlighter's: the document's character formats stay plain, so copied text
// carries no colour, and the colours hold until the next call.
void HighlightInput(QTextEdit& Input, const TParserMessages& Messages, bool Errors, bool Brackets);
