// SPDX-License-Identifier: GPL-3.0-or-later
// The whole part of a value in English, French or Czech words, from fixed word tables.
// Every units, teens, hundred and scale word is followed by a blank, as the callers expect.

#include "uCalc.h"

#include <array>
#include <string>
#include <string_view>

namespace {

using TWords20 = std::array<std::u16string_view, 20>;
using TWords10 = std::array<std::u16string_view, 10>;
// Scale words by group index: 1 thousands, 2 millions, ... 6 for 10^18.
using TScaleWords = std::array<std::u16string_view, 7>;

constexpr std::array<TWords20, 3> UnitWords = {{
    {u"zero",     u"one",     u"two",     u"three",     u"four",     u"five",    u"six",
     u"seven",    u"eight",   u"nine",    u"ten",       u"eleven",   u"twelve",  u"thirteen",
     u"fourteen", u"fifteen", u"sixteen", u"seventeen", u"eighteen", u"nineteen"},
    {u"zéro",     u"un",     u"deux",  u"trois",    u"quatre",   u"cinq",    u"six",
     u"sept",     u"huit",   u"neuf",  u"dix",      u"onze",     u"douze",   u"treize",
     u"quatorze", u"quinze", u"seize", u"dix-sept", u"dix-huit", u"dix-neuf"},
    {u"nula",    u"jedna",   u"dvě",      u"tři",      u"čtyři",    u"pět",       u"šest",
     u"sedm",    u"osm",     u"devět",    u"deset",    u"jedenáct", u"dvanáct",   u"třináct",
     u"čtrnáct", u"patnáct", u"šestnáct", u"sedmnáct", u"osmnáct",  u"devatenáct"},
}};

// An empty entry is built from the tens word below it: French 70 is "soixante-dix".
constexpr std::array<TWords10, 3> TensWords = {{
    {u"", u"", u"twenty", u"thirty", u"forty", u"fifty", u"sixty", u"seventy", u"eighty",
     u"ninety"},
    {u"", u"", u"vingt", u"trente", u"quarante", u"cinquante", u"soixante", u"", u"quatre-vingts",
     u""},
    {u"", u"", u"dvacet", u"třicet", u"čtyřicet", u"padesát", u"šedesát", u"sedmdesát", u"osmdesát",
     u"devadesát"},
}};

constexpr std::array<std::u16string_view, 3> HundredWords = {u"hundred", u"cent", u"sto"};
constexpr std::array<char16_t, 3> TensJoiners = {u'-', u'-', u' '};

// French uses the long scale: 10^12 is a billion and 10^18 a trillion.
constexpr std::array<TScaleWords, 3> ScaleWords = {{
    {u"", u"thousand", u"million", u"billion", u"trillion", u"quadrillion", u"quintillion"},
    {u"", u"mille", u"million", u"milliard", u"billion", u"billiard", u"trillion"},
    {u"", u"tisíc", u"milión", u"miliarda", u"bilión", u"biliarda", u"trilión"},
}};

constexpr TWords10 CzechHundreds = {u"",       u"jednosto", u"dvěstě",  u"třista", u"čtyřista",
                                    u"pětset", u"šestset",  u"sedmset", u"osmset", u"devětset"};
// Czech scale words after a first digit of 2..4 and of 5..9.
constexpr TScaleWords CzechScaleFew = {u"",        u"tisíce",   u"milióny", u"miliardy",
                                       u"bilióny", u"biliardy", u"trilióny"};
constexpr TScaleWords CzechScaleMany = {u"",        u"tisíců",  u"miliónů", u"miliard",
                                        u"biliónů", u"biliard", u"triliónů"};

// Longest digit string the scale words reach: a leading group of three and six more groups.
constexpr size_t MaxDigits = 21;
// Room for the words of any 64-bit value (French needs the most), so one allocation suffices.
constexpr size_t WordsCapacity = 320;

int DigitAt(std::u16string_view Digits, size_t Index) {
    return Digits[Index] - u'0';
}

// Two digits: "00" nothing, 0..19 the units word, otherwise the tens word joined to the rest.
void AppendTwoDigits(std::u16string& Text, int Tens, int Units, size_t Language) {
    if (Tens < 2) {
        const int Value = Tens * 10 + Units;
        if (Value != 0) {
            Text += UnitWords[Language][Value];
            Text.push_back(u' ');
        }
        return;
    }
    std::u16string_view Word = TensWords[Language][Tens];
    int Rest = Units;
    if (Word.empty()) {
        Word = TensWords[Language][Tens - 1];
        Rest += 10;
    }
    Text += Word;
    if (Rest != 0) {
        Text.push_back(TensJoiners[Language]);
        Text += UnitWords[Language][Rest];
        Text.push_back(u' ');
    }
}

// One to three digits.
void AppendGroup(std::u16string& Text, std::u16string_view Digits, size_t Language) {
    if (Digits.size() < 3) {
        const int Tens = Digits.size() == 2 ? DigitAt(Digits, 0) : 0;
        AppendTwoDigits(Text, Tens, DigitAt(Digits, Digits.size() - 1), Language);
        return;
    }
    const int Hundreds = DigitAt(Digits, 0);
    if (Language == nlCzech && Hundreds != 0) {
        Text += CzechHundreds[Hundreds];
        Text.push_back(u' ');
    } else {
        if (Hundreds >= 2) {
            Text += UnitWords[Language][Hundreds];
            Text.push_back(u' ');
        }
        if (Hundreds != 0) {
            Text += HundredWords[Language];
            Text.push_back(u' ');
        }
    }
    AppendTwoDigits(Text, DigitAt(Digits, 1), DigitAt(Digits, 2), Language);
}

// The plural follows the first digit of the whole remaining string, not the group's value:
// 12 000 is "twelve thousand", 21 000 "twenty-one thousand", 2 000 000 "two millions".
void AppendScaleWord(std::u16string& Text, std::u16string_view Digits, size_t Group,
                     size_t Language) {
    const int First = DigitAt(Digits, 0);
    if (First <= 1) {
        Text += ScaleWords[Language][Group];
    } else if (Language == nlCzech) {
        Text += First <= 4 ? CzechScaleFew[Group] : CzechScaleMany[Group];
    } else {
        Text += ScaleWords[Language][Group];
        if (Digits.size() > 6) {
            Text.push_back(u's');
        }
    }
    Text.push_back(u' ');
}

void AppendDigitWords(std::u16string& Text, std::u16string_view Digits, size_t Language) {
    while (Digits.size() > 3) {
        const size_t Leading = (Digits.size() - 1) % 3 + 1;
        const size_t Group = (Digits.size() - Leading) / 3;
        const size_t Before = Text.size();
        AppendGroup(Text, Digits.substr(0, Leading), Language);
        if (Text.size() != Before) {
            if (Text.back() != u' ') {
                Text.push_back(u' ');
            }
            AppendScaleWord(Text, Digits, Group, Language);
        }
        Digits.remove_prefix(Leading);
    }
    AppendGroup(Text, Digits, Language);
}

size_t LanguageIndex(TNumLanguage Language) {
    return Language <= nlCzech ? Language : nlEnglish;
}

} // namespace

std::u16string NumberToWords(std::u16string_view Digits, TNumLanguage Language) {
    if (Digits.empty() || Digits.size() > MaxDigits ||
        Digits.find_first_not_of(u"0123456789") != std::u16string_view::npos) {
        return {};
    }
    std::u16string Text;
    Text.reserve(WordsCapacity);
    AppendDigitWords(Text, Digits, LanguageIndex(Language));
    return Text;
}

std::u16string ValueToWords(TNumLanguage Language, long double X) {
    const size_t Index = LanguageIndex(Language);
    const int64_t N = TruncToInt64(X);
    // -2^63 is spelled by its magnitude, which has no positive 64-bit form.
    uint64_t Magnitude = N < 0 ? 0 - static_cast<uint64_t>(N) : static_cast<uint64_t>(N);
    char16_t Buffer[20];
    size_t Start = sizeof Buffer / sizeof Buffer[0];
    do {
        Buffer[--Start] = static_cast<char16_t>(u'0' + Magnitude % 10);
        Magnitude /= 10;
    } while (Magnitude != 0);

    std::u16string Text;
    Text.reserve(WordsCapacity);
    if (N < 0) {
        Text += u"minus ";
    } else if (N == 0) {
        Text += UnitWords[Index][0];
    }
    AppendDigitWords(Text, std::u16string_view(Buffer + Start, std::size(Buffer) - Start), Index);
    return Text;
}
