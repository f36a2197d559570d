// SPDX-License-Identifier: GPL-3.0-or-later
#include "uParserText.h"

#include <algorithm>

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
    if (Index > FSize || S.size() > FSize - Index)
        return false;
    return Visit(Index, [S](auto Units) { return std::equal(S.begin(), S.end(), Units.begin()); });
}

std::size_t TParserText::Find(std::u16string_view S, std::size_t From) const {
    if (From > FSize)
        return std::u16string_view::npos;
    return Visit(From, [S, From](auto Units) {
        const auto Found = std::search(Units.begin(), Units.end(), S.begin(), S.end());
        return Found == Units.end() ? std::u16string_view::npos
                                    : From + static_cast<std::size_t>(Found - Units.begin());
    });
}
