// SPDX-License-Identifier: GPL-3.0-or-later
// The separator between the input and an appended text.
#include "uAppendText.h"

QString AppendedText(const QString& Input, const QString& Text) {
    // Any two characters that meet may belong together: digits to a number, letters to a name,
    // "*" and "*" to a power, "<" and "=" to a comparison. A line break keeps them apart and
    // reads as white space.
    if (Input.isEmpty() || Text.isEmpty() || Input.back().isSpace() || Text.front().isSpace())
        return Input + Text;
    return Input + u'\n' + Text;
}
