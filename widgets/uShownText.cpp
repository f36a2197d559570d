// SPDX-License-Identifier: GPL-3.0-or-later
#include "uShownText.h"

namespace {

// Both hooks start empty, so until SetShownTranslation is called texts are shown as given and
// windows are left untouched.
TShownText TextTranslation = nullptr;
TShownWindow WindowTranslation = nullptr;

} // namespace

void SetShownTranslation(TShownText Text, TShownWindow Window) {
    TextTranslation = Text;
    WindowTranslation = Window;
}

std::u16string ShownText(std::u16string_view Text) {
    // Without a hook the text is copied unchanged.
    return TextTranslation != nullptr ? TextTranslation(Text) : std::u16string(Text);
}

void TranslateShownWindow(QWidget& Window) {
    if (WindowTranslation != nullptr)
        WindowTranslation(Window);
}
