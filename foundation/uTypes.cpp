// SPDX-License-Identifier: GPL-3.0-or-later
#include "uTypes.h"

#include <array>
#include <cassert>

// Indexed by the enum's value, so the names must keep TMessageLevel's order; the assert checks the
// range in debug builds only.
std::u16string_view MessageLevelName(TMessageLevel Level) {
    static constexpr std::array<std::u16string_view, 7> Names = {
        u"Confirmation", u"Debug", u"Information", u"Warning", u"Error", u"Fatal Error", u"None"};
    assert(Level >= mlConfirmation && Level <= mlNone);
    return Names[Level];
}
