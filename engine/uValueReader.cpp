// SPDX-License-Identifier: GPL-3.0-or-later
#include "uValueReader.h"

#include "uError.h"
#include "uEvaluate.h"
#include "uInputFormat.h"
#include "uNamespace.h"
#include "uOutputFormat.h"

#include <algorithm>
#include <string>

namespace {

// Bound on both sides for TokenFloat; a result beyond it, an infinity among them, is reported and
// clamped to it.
constexpr long double TokenFloatLimit = 1.1e4932L;

// Widens each char to one code unit, so only ASCII text comes out as written.
std::u16string Ascii(std::string_view Text) {
    return {Text.begin(), Text.end()};
}

char16_t DecimalSeparatorOf(const TDParser& Lexer) {
    return Lexer.DecimalSep.empty() ? u'.' : Lexer.DecimalSep.front();
}

// Only Id's letters are folded to upper case, so Keyword must be given in upper case; lengths must
// match ("max" matches "MAX", "maxi" does not).
bool IsKeyword(std::u16string_view Id, std::u16string_view Keyword) {
    return std::equal(
        Id.begin(), Id.end(), Keyword.begin(), Keyword.end(),
        [](char16_t A, char16_t B) { return (A >= u'a' && A <= u'z' ? A - u'a' + u'A' : A) == B; });
}

} // namespace

long double TValueReader::ReadFA(long double MinVal, long double DefVal, long double MaxVal) {
    FLexer.ReadInput();
    // MIN and MAX consume their keyword and return the bound without any range report.
    if (IsKeyword(FLexer.Id, u"MIN")) {
        FLexer.ReadInput();
        return MinVal;
    }
    if (IsKeyword(FLexer.Id, u"MAX")) {
        FLexer.ReadInput();
        return MaxVal;
    }
    // The caller's FindFunction is kept when the lexer already has one.
    if (FLexer.FindFunction == nullptr) {
        FLexer.FindFunction = FindFunction;
    }
    const TExpression Tree = FLexer.ReadExpression();
    // Stays the default when the tree is empty, nests too deep, fails to evaluate or gives no
    // elements.
    long double Result = DefVal;
    if (FLexer.TooDeep()) {
        FLexer.AddMes(mcText, {NestingTooDeepText()});
    } else if (!Tree.Empty()) {
        // A failing evaluation is bad input here, not an error: the field keeps its default.
        try {
            const TVector Value = EvaluateTree(Tree, FContext);
            if (!Value.empty()) {
                Result = Value[0];
            }
        } catch (const EError& Error) {
            const std::string_view Text = Error.what();
            FLexer.AddMes(mcText, {Ascii(Text)});
        }
    }
    const auto ReportOutOfRange = [&] {
        const char16_t Separator = DecimalSeparatorOf(FLexer);
        FLexer.ReportRange(GeneralFloatText(Result, Separator), GeneralFloatText(MinVal, Separator),
                           GeneralFloatText(MaxVal, Separator));
    };
    // With bounds 0 and 10, a result of 12 is reported as 12 against 0 and 10, and 10 is returned.
    if (Result < MinVal) {
        ReportOutOfRange();
        return MinVal;
    }
    // Written as "not at most", so that NaN meets the upper bound.
    if (!(Result <= MaxVal)) {
        ReportOutOfRange();
        return MaxVal;
    }
    return Result;
}

int32_t TValueReader::ReadSG(int32_t MinVal, int32_t DefVal, int32_t MaxVal) {
    // The bounds are widened to long double; only the clamped result is rounded.
    return RoundToInt32(ReadFA(MinVal, DefVal, MaxVal));
}

long double TValueReader::TokenFloat() {
    return ReadFA(-TokenFloatLimit, 0, TokenFloatLimit);
}

int32_t TValueReader::TokenInt() {
    return ReadSG(INT32_MIN, 0, INT32_MAX);
}

double TValueReader::GetDate() {
    // The token is converted before ReadInput moves past it.
    const double Result = StringToDate(FLexer.Id, FLexer.InputFormat);
    FLexer.ReadInput();
    return Result;
}
