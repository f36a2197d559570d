// SPDX-License-Identifier: GPL-3.0-or-later
#include "uGreetings.h"

#include <algorithm>
#include <array>

namespace {

// Word must be lowercase, since StartsWithWord lowers only the input side.
struct TGreeting {
    std::u16string_view Word;
    std::u16string_view Text;
};

// No word may begin a function or constant name, or it would hide an expression.
constexpr std::array<TGreeting, 3> Greetings = {{
    {u"hello", u"Hello! Type an expression, and its result appears here as you type."},
    {u"thanks", u"You are welcome."},
    {u"tallix", u"Tallix Calculator, at your service."},
}};

// Only A to Z are folded; every other unit, accented letters included, is compared as it is.
char16_t LowerAscii(char16_t Character) {
    return Character >= u'A' && Character <= u'Z' ? static_cast<char16_t>(Character + 32)
                                                  : Character;
}

bool StartsWithWord(std::u16string_view Input, std::u16string_view Word) {
    // This is a prefix test only, so "helloworld" is greeted as well as "Hello there".
    return Input.size() >= Word.size() &&
           std::equal(Word.begin(), Word.end(), Input.begin(),
                      [](char16_t W, char16_t I) { return W == LowerAscii(I); });
}

} // namespace

std::optional<std::u16string_view> GreetingFor(std::u16string_view Input) {
    // The table is searched in order and the first match wins.
    for (const TGreeting& Greeting : Greetings) {
        if (StartsWithWord(Input, Greeting.Word))
            return Greeting.Text;
    }
    return std::nullopt;
}
