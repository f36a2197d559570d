// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's message window: a modal box with the level's caption and the
// buttons the report asks for, installed as the error reporting's MessageWindow. The history
// of earlier reports is uMessageHistory's.
#pragma once

#include "uMsg.h"

// The window that shows Text under the caption of Level with the buttons of Buttons ("OK"
// alone when the set is empty) and returns the one chosen. Closing it without a choice
// answers with the last button of the set ("&Ignore" of "&Retry"/"&Ignore"). The caption and
// the button captions are shown translated (uShownText); the report's text as it is.
TMsgButton ShowMessageWindow(TMessageLevel Level, std::u16string_view Text, TMsgButtons Buttons);

// Points MessageWindow at ShowMessageWindow, recording each report in the history first.
void InstallMessageWindow();
