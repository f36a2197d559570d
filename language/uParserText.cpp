// SPDX-License-Identifier: GPL-3.0-or-later
#include "uParserText.h"

#include <algorithm>
#include <cstring>

// The bytes are viewed, not copied, so Bytes must outlive the text and every Prefix of it.
TParserText TParserText::Latin1(std::string_view Bytes) {
    TParserText Text;
    Text.FNarrow = reinterpret_cast<const unsigned char*>(Bytes.data());
    Text.FSize = Bytes.size();
    return Text;
}

void TParserText::Append(std::u16string& To, std::size_t Start, std::size_t Count) const {
    if (FNarrow != nullptr)
        To.append(FNarrow + Start, FNarrow + Start + Count);
    else
        To.append(FWide + Start, Count);
}

bool TParserText::HasAt(std::size_t Index, std::u16string_view S) const {
    // The check uses a subtraction, so a large Index plus the length of S cannot overflow.
    if (Index > FSize || S.size() > FSize - Index)
        return false;
    return Visit(Index, [S](auto Units) { return std::equal(S.begin(), S.end(), Units.begin()); });
}

std::size_t TParserText::Find(std::u16string_view S, std::size_t From) const {
    // Unlike std::u16string_view::find, an empty S gives npos rather than From.
    if (From > FSize || S.empty())
        return std::u16string_view::npos;
    if (FNarrow == nullptr)
        return std::u16string_view(FWide, FSize).find(S, From);
    // Bytes hold no unit above 255; memchr finds the candidates many bytes at a time, which
    // counts for a search through a whole text at every calculation.
    if (std::any_of(S.begin(), S.end(), [](char16_t Unit) { return Unit > 0xFF; }))
        return std::u16string_view::npos;
    const unsigned char* const End = FNarrow + FSize;
    // memchr finds the next byte equal to S's first unit, and HasAt checks the rest. On a miss the
    // loop resumes one byte later: u"ab" in "xab" from 0 finds 'a' at 1 and returns 1.
    for (const unsigned char* At = FNarrow + From; At < End; ++At) {
        At = static_cast<const unsigned char*>(std::memchr(
            At, static_cast<unsigned char>(S.front()), static_cast<std::size_t>(End - At)));
        if (At == nullptr)
            break;
        const auto Index = static_cast<std::size_t>(At - FNarrow);
        if (HasAt(Index, S))
            return Index;
    }
    return std::u16string_view::npos;
}
