// SPDX-License-Identifier: GPL-3.0-or-later
// How a text is appended to the calculator's input without changing what is there: the two
// texts never run together into one number or name.
#pragma once

#include <QString>

// Input followed by Text; a line break stands between them unless one of them is empty or
// already has white space where they meet. "1+2" and "3" give "1+2\n3", never "1+23".
QString AppendedText(const QString& Input, const QString& Text);
