// The desktop program's message window: a modal box with the level's caption and the
// buttons the report asks for, installed as the error reporting's MessageWindow. It keeps
// no history of earlier reports.
#pragma once

#include "uMsg.h"

#include <string>
#include <string_view>

// The window that shows Text under the caption of Level with the buttons of Buttons ("OK"
// alone when the set is empty) and returns the one chosen. Closing it without a choice
// answers with the last button of the set ("&Ignore" of "&Retry"/"&Ignore").
TMsgButton ShowMessageWindow(TMessageLevel Level, std::u16string_view Text, TMsgButtons Buttons);

// Gives the text of a caption as it is shown (translated).
using TShownText = std::u16string (*)(std::u16string_view Text);

// Points MessageWindow at ShowMessageWindow. The caption and the button captions pass through
// Shown when it is given.
void InstallMessageWindow(TShownText Shown = nullptr);
