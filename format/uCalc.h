// SPDX-License-Identifier: GPL-3.0-or-later
// How a result is shown (TOutput) and the result text of a value or a vector of values.
// Formatting only: evaluation lives in the engine, the driver in the console layer.
#pragma once

#include "uOutputFormat.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum TOutputType : uint8_t { otNumber, otTime, otRomanNumerals, otText };
enum TNumLanguage : uint8_t { nlEnglish, nlFrench, nlCzech };

struct TOutput {
    TOutputType OutputType = otNumber;
    uint8_t Base = 10;
    TDisplay TimeFormat = diSD;
    TNumLanguage Language = nlEnglish;
    // 0 Single, 1 Double, anything else Extended.
    int32_t Precision = 2;
    TOutputFormat OutputFormat = ofIO;
    // The words of long durations in the user's language; none keeps the English ones.
    TUnitWords UnitWords = nullptr;
    // The separators, grouping and sign of ofDisplay: the user's, for a window that shows them.
    TRegionalSettings Regional = {};
};

// The whole part of X in words, or in Roman numerals.
std::u16string ValueToWords(TNumLanguage Language, long double X);
std::u16string NumberToWords(std::u16string_view Digits, TNumLanguage Language);
std::u16string ValueToRoman(long double X);
std::u16string RomanDigit(int Digit, int Position);

// ThousandSeparator: whether numbers group their digits with the separator of
// Output.OutputFormat.
std::u16string ValueToText(const TOutput& Output, long double X, bool ThousandSeparator = true);
// "" for no element, the value's text for one, "[a;b;c]" for more.
std::u16string VectorToText(std::span<const long double> V, const TOutput& Output,
                            bool ThousandSeparator = true);
