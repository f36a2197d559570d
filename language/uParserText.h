// SPDX-License-Identifier: GPL-3.0-or-later
// TParserText: the text a lexer reads, as UTF-16 code units or as bytes that each
// stand for the unit of the same number (Latin-1). A program argument in ASCII is
// read where it lies, without a UTF-16 copy twice its size. It does not own the text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class TParserText {
public:
    TParserText() = default;
    // From anything that views as UTF-16: a std::u16string, its view, a literal.
    template <typename TText>
    requires std::is_convertible_v<const TText&, std::u16string_view>
    TParserText(const TText& Text) {
        const std::u16string_view View = Text;
        FWide = View.data();
        FSize = View.size();
    }
    static TParserText Latin1(std::string_view Bytes);

    std::size_t size() const { return FSize; }
    // The first Size units of the text, all of them when it has fewer.
    TParserText Prefix(std::size_t Size) const {
        TParserText Text = *this;
        Text.FSize = std::min(Size, FSize);
        return Text;
    }
    char16_t operator[](std::size_t Index) const {
        return FNarrow != nullptr ? char16_t{FNarrow[Index]} : FWide[Index];
    }
    // Calls Read with the units from Start on: a std::u16string_view, or a view of the
    // bytes that the units are.
    template <typename TRead>
    decltype(auto) Visit(std::size_t Start, TRead&& Read) const {
        return FNarrow != nullptr
                   ? Read(std::basic_string_view<unsigned char>(FNarrow + Start, FSize - Start))
                   : Read(std::u16string_view(FWide + Start, FSize - Start));
    }
    void Append(std::u16string& To, std::size_t Start, std::size_t Count) const;
    // True when S lies at Index, wholly inside the text.
    bool HasAt(std::size_t Index, std::u16string_view S) const;
    // The first index from From on where S, not empty, lies, or npos.
    std::size_t Find(std::u16string_view S, std::size_t From) const;

private:
    const char16_t* FWide = nullptr;
    const unsigned char* FNarrow = nullptr;
    std::size_t FSize = 0;
};

// A plain decimal integer at Index: blanks and tabs, any number of "+" and "-" (each
// "-" flips the sign), then digits; Index moves past what was read. The magnitude
// saturates far beyond the 32-bit range. Text is a view of UTF-16 units or of bytes.
template <typename TUnits>
int64_t ReadPlainInteger(TUnits Text, std::size_t& Index) {
    // Digits beyond this magnitude cannot change a clamped 32-bit result.
    constexpr int64_t Limit = int64_t{1} << 40;
    while (Index < Text.size() && (Text[Index] == u' ' || Text[Index] == u'\t')) {
        ++Index;
    }
    bool Negative = false;
    while (Index < Text.size() && (Text[Index] == u'+' || Text[Index] == u'-')) {
        Negative ^= Text[Index] == u'-';
        ++Index;
    }
    int64_t Value = 0;
    while (Index < Text.size() && Text[Index] >= u'0' && Text[Index] <= u'9') {
        Value = std::min<int64_t>(Value * 10 + (Text[Index] - u'0'), Limit);
        ++Index;
    }
    return Negative ? -Value : Value;
}
