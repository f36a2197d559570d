// SPDX-License-Identifier: GPL-3.0-or-later
// Short texts typed by a user or stored in settings turned into values: bounded numbers
// and durations through the lexer (so a field takes any expression), dates and times by
// small hand-written readers. Formatting values back into text is not done here.
#pragma once

#include "uDParser.h"
#include "uParserMsg.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

class TLogger;

// Numbers are read with Separators, which also write the decimals of the range messages.
// Without a message list, a problem raises EError with the text of all messages.
long double StringToFloat(std::u16string_view Line, const TSeparators& Separators,
                          TParserMessages* Messages, long double MinVal, long double DefVal,
                          long double MaxVal);
// The integer converters read values in units of 1/Denominator: with 100, "1.5" is 150.
int32_t StringToInteger(std::u16string_view Line, const TSeparators& Separators, int32_t MinVal,
                        int32_t DefVal, int32_t MaxVal, int32_t Denominator,
                        TParserMessages* Messages);
uint32_t StringToCardinal(std::u16string_view Line, const TSeparators& Separators, uint32_t MinVal,
                          uint32_t DefVal, uint32_t MaxVal, uint32_t Denominator,
                          TParserMessages* Messages);
int64_t StringToInt64(std::u16string_view Line, const TSeparators& Separators,
                      TParserMessages* Messages, int64_t MinVal, int64_t DefVal, int64_t MaxVal,
                      int64_t Denominator);
uint8_t StringToByte(std::u16string_view Line, const TSeparators& Separators, uint8_t DefVal,
                     TParserMessages* Messages);
// [[[days:]hours:]minutes:]seconds in milliseconds; never raises, silent without a list.
uint32_t StringToMs(std::u16string_view Line, uint32_t MinVal, uint32_t DefVal, uint32_t MaxVal,
                    const TSeparators& Separators, TParserMessages* Messages);

// Days since 30 December 1899, the time of day as the fraction; 0 is no date, and an
// empty text gives 0. An invalid date goes to Log as a warning, or without one to the
// error reporting. ifDisplay texts that cannot be read raise EError.
double StringToDate(std::u16string_view Line, TInputFormat Format, TLogger* Log = nullptr);
int32_t StringToTimeMs(std::u16string_view Line, TInputFormat Format);
double StringToTime(std::u16string_view Line, TInputFormat Format);
double StringToDateTime(std::u16string_view Line, TInputFormat Format);
