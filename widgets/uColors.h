// SPDX-License-Identifier: GPL-3.0-or-later
// Colours that stay readable on whatever background the user's palette gives: the contrast of
// two colours as the accessibility guidelines measure it, a colour of a wanted hue made light or
// dark enough for a background, and greyed text that is still legible. It chooses no colours of
// its own; callers bring the hue and the background.
#pragma once

#include <QColor>

// The least contrast of text against its background that reads well: 4.5:1.
inline constexpr double ReadableContrast = 4.5;

// From 1 (equal) to 21 (black on white), the same either way round.
double ContrastRatio(const QColor& A, const QColor& B);

// Wanted itself when it reads well on Background; else the same hue and saturation, darker on a
// light background or lighter on a dark one, just far enough to read well.
QColor ReadableOn(const QColor& Wanted, const QColor& Background);

// Text (or its readable shade) mixed toward Background as far as it still reads well: plainly
// fainter than Text, never below the readable contrast.
QColor GreyedText(const QColor& Text, const QColor& Background);
