// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's message window: a modal box with the level's caption and the
// buttons the report asks for, installed as the error reporting's MessageWindow. The history
// of earlier reports is uMessageHistory's.
#pragma once

#include "uMsg.h"

#include <string>
#include <string_view>

class QWidget;

// A shown report keeps at most this many lines of at most this many characters: a text made
// of what a file or another process handed in may be of any length.
inline constexpr size_t MaxMessageLines = 20;
inline constexpr size_t MaxMessageLineLength = 200;

// The window that shows Text under the caption of Level with the buttons of Buttons ("OK"
// alone when the set is empty) and returns the one chosen. Closing it without a choice
// answers with the last button of the set ("&Ignore" of "&Retry"/"&Ignore"). The caption and
// the button captions are shown translated (uShownText); the report's text as it is, elided,
// and a word too wide for the screen loses its middle.
TMsgButton ShowMessageWindow(TMessageLevel Level, std::u16string_view Text, TMsgButtons Buttons);

// Text as a message box shows it: a longer line ends with "…" after MaxMessageLineLength
// characters, and the lines after MaxMessageLines - 1 become one line "…".
std::u16string ElidedMessageText(std::u16string_view Text);

// A report that waits for no answer, in a box that leaves Parent usable: one at a time. A
// report that comes while it is open joins it, unless it is there already; each is recorded in
// the history.
void ShowNotice(QWidget& Parent, TMessageLevel Level, std::u16string_view Text);

// Points MessageWindow at ShowMessageWindow, recording each report in the history first, as shown.
void InstallMessageWindow();
