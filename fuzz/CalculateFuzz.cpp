// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes, decoded as a command-line argument is and read as bytes
// that each stand for a unit, through the driver and the result text, under both
// floating-point policies.
#include "uCalc.h"
#include "uDriver.h"
#include "uFloatPolicy.h"
#include "uNamespace.h"
#include "uUnicode.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
    static const bool Registered = (RegisterFunctions(), true);
    (void)Registered;

    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    const std::u16string Text = Utf8ToUtf16(Bytes);
    for (TFloatPolicy Policy : {TFloatPolicy::Raise, TFloatPolicy::Mask}) {
        const TCalculationSettings Settings{
            .AngleUnit = Policy == TFloatPolicy::Mask ? gfDeg : gfRad, .FloatPolicy = Policy};
        Calculate(TParserText::Latin1(Bytes), Settings);
        const TCalculation Calculation = Calculate(Text, Settings);
        for (int32_t Precision : {0, 2}) {
            TOutput Output;
            Output.Precision = Precision;
            VectorToText(Calculation.Value, Output);
        }
        Calculation.Messages.ToString();
    }
    return 0;
}
