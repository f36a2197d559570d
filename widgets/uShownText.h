// SPDX-License-Identifier: GPL-3.0-or-later
// How the widget library shows its own texts in the user's language: the program hands it
// the translation of a text and of a window once; until then, and in a program without one,
// every text stays as written. The library itself holds no dictionary.
#pragma once

#include <string>
#include <string_view>

class QWidget;

using TShownText = std::u16string (*)(std::u16string_view Text);
using TShownWindow = void (*)(QWidget& Window);

// Either may be null.
void SetShownTranslation(TShownText Text, TShownWindow Window);
// Text as it is shown: translated when a translation is set.
std::u16string ShownText(std::u16string_view Text);
// Translates a dialog as it opens, when a translation is set.
void TranslateShownWindow(QWidget& Window);
