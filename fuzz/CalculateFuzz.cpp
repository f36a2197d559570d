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
    static TParserMessages Messages;
    static const bool Registered = (RegisterFunctions(), ParserMessages = &Messages, true);
    (void)Registered;

    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    const std::u16string Text = Utf8ToUtf16(Bytes);
    for (TFloatPolicy Policy : {TFloatPolicy::Raise, TFloatPolicy::Mask}) {
        SetFloatPolicy(Policy);
        TVector Result;
        Calculate(TParserText::Latin1(Bytes), false, Result);
        Calculate(Text, false, Result);
        for (int32_t Precision : {0, 2}) {
            TOutput Output;
            Output.Precision = Precision;
            VectorToText(Result, Output);
        }
        Messages.ToString();
    }
    return 0;
}
