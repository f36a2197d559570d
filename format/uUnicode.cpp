// SPDX-License-Identifier: GPL-3.0-or-later
#include "uUnicode.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr bool IsHighSurrogate(char16_t C) {
    return C >= 0xD800 && C <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t C) {
    return C >= 0xDC00 && C <= 0xDFFF;
}

// The well-formed sequences of a lead byte: how many continuation bytes follow and the
// range of the first of them (the ranges exclude overlong forms, encoded surrogates and
// values above U+10FFFF). Tail 0 marks a byte that cannot start a sequence.
struct TLead {
    int Tail;
    uint32_t Bits;
    unsigned char Low;
    unsigned char High;
};

constexpr TLead ClassifyLead(unsigned char B) {
    if (B >= 0xC2 && B <= 0xDF)
        return {1, B & 0x1Fu, 0x80, 0xBF};
    if (B == 0xE0)
        return {2, 0, 0xA0, 0xBF};
    if (B == 0xED)
        return {2, 0x0D, 0x80, 0x9F};
    if (B >= 0xE1 && B <= 0xEF)
        return {2, B & 0x0Fu, 0x80, 0xBF};
    if (B == 0xF0)
        return {3, 0, 0x90, 0xBF};
    if (B >= 0xF1 && B <= 0xF3)
        return {3, B & 0x07u, 0x80, 0xBF};
    if (B == 0xF4)
        return {3, 4, 0x80, 0x8F};
    return {0, 0, 0, 0};
}

// Widens the ASCII bytes at the start of In, a block at a time: the bulk of every file.
// Returns how many it widened; the rest of a block is left to the caller.
std::size_t WidenAscii(const unsigned char* In, std::size_t Size, char16_t* Out) {
    std::size_t Done = 0;
#if defined(__SSE2__)
    const __m128i Zero = _mm_setzero_si128();
    for (; Done + 16 <= Size; Done += 16) {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + Done));
        if (_mm_movemask_epi8(Bytes) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + Done), _mm_unpacklo_epi8(Bytes, Zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + Done + 8),
                         _mm_unpackhi_epi8(Bytes, Zero));
    }
#else
    for (uint64_t Word; Done + 8 <= Size; Done += 8) {
        std::memcpy(&Word, In + Done, 8);
        if ((Word & 0x8080808080808080u) != 0)
            break;
        for (std::size_t K = 0; K < 8; ++K)
            Out[Done + K] = In[Done + K];
    }
#endif
    return Done;
}

} // namespace

void Utf8ToUtf16(std::string_view Text, std::u16string& Out) {
    // Every byte yields at most one code unit: a 4-byte sequence gives a surrogate pair.
    Out.resize(Text.size());
    const auto* In = reinterpret_cast<const unsigned char*>(Text.data());
    const std::size_t Size = Text.size();
    char16_t* Put = Out.data();
    std::size_t I = 0;
    while (I < Size) {
        const std::size_t Ascii = WidenAscii(In + I, Size - I, Put);
        I += Ascii;
        Put += Ascii;
        while (I < Size && In[I] < 0x80)
            *Put++ = In[I++];
        if (I == Size)
            break;
        const unsigned char B = In[I++];
        TLead Lead = ClassifyLead(B);
        uint32_t Code = Lead.Bits;
        int Read = 0;
        // A broken sequence is replaced as its longest valid prefix; the offending byte
        // starts over, so "\xE2\x82A" gives U+FFFD then "A".
        while (Read < Lead.Tail && I < Size && In[I] >= Lead.Low && In[I] <= Lead.High) {
            Code = (Code << 6) | (In[I++] & 0x3Fu);
            Lead.Low = 0x80;
            Lead.High = 0xBF;
            ++Read;
        }
        if (Lead.Tail == 0 || Read < Lead.Tail) {
            *Put++ = ReplacementCharacter;
        } else if (Code >= 0x10000) {
            Code -= 0x10000;
            *Put++ = static_cast<char16_t>(0xD800 + (Code >> 10));
            *Put++ = static_cast<char16_t>(0xDC00 + (Code & 0x3FF));
        } else {
            *Put++ = static_cast<char16_t>(Code);
        }
    }
    Out.resize(static_cast<std::size_t>(Put - Out.data()));
}

std::u16string Utf8ToUtf16(std::string_view Text) {
    std::u16string Result;
    Utf8ToUtf16(Text, Result);
    return Result;
}

std::string Utf16ToUtf8(std::u16string_view Text) {
    // At most three bytes per code unit; a pair of units gives four.
    std::string Result(Text.size() * 3, '\0');
    char* Out = Result.data();
    const auto Put = [&Out](uint32_t Byte) { *Out++ = static_cast<char>(Byte); };
    for (std::size_t I = 0; I < Text.size(); ++I) {
        uint32_t Code = Text[I];
        if (IsHighSurrogate(Text[I]) && I + 1 < Text.size() && IsLowSurrogate(Text[I + 1])) {
            Code = 0x10000 + ((Code - 0xD800) << 10) + (Text[++I] - 0xDC00u);
        } else if (IsHighSurrogate(Text[I]) || IsLowSurrogate(Text[I])) {
            Code = ReplacementCharacter;
        }
        if (Code < 0x80) {
            Put(Code);
        } else if (Code < 0x800) {
            Put(0xC0 | (Code >> 6));
            Put(0x80 | (Code & 0x3F));
        } else if (Code < 0x10000) {
            Put(0xE0 | (Code >> 12));
            Put(0x80 | ((Code >> 6) & 0x3F));
            Put(0x80 | (Code & 0x3F));
        } else {
            Put(0xF0 | (Code >> 18));
            Put(0x80 | ((Code >> 12) & 0x3F));
            Put(0x80 | ((Code >> 6) & 0x3F));
            Put(0x80 | (Code & 0x3F));
        }
    }
    Result.resize(static_cast<std::size_t>(Out - Result.data()));
    return Result;
}
