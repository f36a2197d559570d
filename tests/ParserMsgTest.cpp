// SPDX-License-Identifier: GPL-3.0-or-later
#include "uCharTable.h"
#include "uOutputFormat.h"
#include "uParserMsg.h"
#include "uUnicode.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

// One message and the exact UTF-8 line that MessageToText must produce for it.
struct Case {
    TParserMessage Message;
    std::string_view Expected;
};

TEST(ParserMsgTest, MessageLineShowsLevelAndOneBasedSpan) {
    // The rows show the layout. The second field is the zero-based line, and the third and fourth
    // are zero-based start and end columns, printed one-based: {0, 0, 2, 4} gives "(1, 3..5)". The
    // level name is shown in brackets. Empty text still leaves ": ", and the last row checks that
    // non-ASCII text reaches the UTF-8 output.
    const Case Cases[] = {
        {{0, 0, 2, 4, u"Undeclared identifier 'x1'", mlError},
         "[Error] (1, 3..5): Undeclared identifier 'x1'"},
        {{0, 0, 3, 4, u"Compilation terminated; too many errors", mlFatalError},
         "[Fatal Error] (1, 4..5): Compilation terminated; too many errors"},
        {{0, 2, 0, 0, u"", mlWarning}, "[Warning] (3, 1..1): "},
        {{0, 0, 0, 1, u"x", mlConfirmation}, "[Confirmation] (1, 1..2): x"},
        {{0, 0, 0, 1, u"x", mlDebug}, "[Debug] (1, 1..2): x"},
        {{0, 0, 0, 1, u"x", mlInformation}, "[Information] (1, 1..2): x"},
        {{0, 0, 0, 1, u"\u221A", mlNone}, "[None] (1, 1..2): \xE2\x88\x9A"},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Row.Expected);
        EXPECT_EQ(Utf16ToUtf8(MessageToText(Row.Message)), Row.Expected);
    }
}

TEST(ParserMsgTest, LargePositionsUseDisplayGroupingWithoutWrapping) {
    const TRegionalSettings Settings{.ThousandSeparator = u" ", .FirstGroupSize = 3};
    // The end column UINT32_MAX plus one is printed as 4294967296, so the one-based conversion
    // does not wrap at 32 bits.
    const TParserMessage Message{0, 998, 999, UINT32_MAX, u"t", mlError};
    EXPECT_EQ(Utf16ToUtf8(MessageToText(Message, Settings)),
              "[Error] (999, 1 000..4 294 967 296): t");
    TParserMessages List;
    List.Add(0, 998, 999, UINT32_MAX, u"t", mlError);
    // With Settings the numbers are grouped by three with a blank between groups. ToString without
    // settings prints them ungrouped.
    EXPECT_EQ(Utf16ToUtf8(List.ToString(Settings)), "[Error] (999, 1 000..4 294 967 296): t");
    EXPECT_EQ(Utf16ToUtf8(List.ToString()), "[Error] (999, 1000..4294967296): t");
}

TEST(ParserMsgTest, ListJoinsLinesWithCrLfInOrderOfAdding) {
    TParserMessages List;
    EXPECT_EQ(List.Count(), 0);
    // An empty list gives an empty string. Lines are joined with "\r\n" in the order they were
    // added, with nothing after the last one. After Clear the list can be filled again.
    EXPECT_EQ(List.ToString(), u"");
    List.Add(0, 0, 2, 4, u"first", mlError);
    List.Add(0, 1, 0, 1, u"second", mlWarning);
    EXPECT_EQ(List.Count(), 2);
    EXPECT_EQ(Utf16ToUtf8(List.ToString()),
              "[Error] (1, 3..5): first\r\n[Warning] (2, 1..2): second");
    EXPECT_EQ(List.Messages()[1].Text, u"second");
    List.Clear();
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(List.ToString(), u"");
    List.Add(0, 0, 0, 1, u"again", mlInformation);
    EXPECT_EQ(Utf16ToUtf8(List.ToString()), "[Information] (1, 1..2): again");
}

TEST(CharTableTest, StandardClasses) {
    struct ClassCase {
        char16_t C;
        TCharType Type;
    };
    // Only ASCII letters and "_" are letters. Digits are numbers, and "#" and "$" are both number
    // prefixes. Every code unit from 0x7F up, and any ASCII symbol not listed, is illegal.
    constexpr ClassCase Cases[] = {
        {u'\t', ctBlank},       {u' ', ctBlank},        {u'\n', ctReturn},
        {u'\r', ctReturn},      {u'#', ctNumberPrefix}, {u'$', ctNumberPrefix},
        {u'%', ctPercent},      {u'(', ctOpen},         {u')', ctClose},
        {u'*', ctMul},          {u'+', ctPlus},         {u',', ctComma},
        {u'-', ctMinus},        {u'.', ctPoint},        {u'/', ctDiv},
        {u'0', ctNumber},       {u'9', ctNumber},       {u';', ctSemicolon},
        {u'A', ctLetter},       {u'Z', ctLetter},       {u'_', ctLetter},
        {u'a', ctLetter},       {u'z', ctLetter},       {u'^', ctExp},
        {u'\0', ctIllegal},     {u'!', ctIllegal},      {u':', ctIllegal},
        {u'<', ctIllegal},      {u'=', ctIllegal},      {u'[', ctIllegal},
        {u'{', ctIllegal},      {u'\x7F', ctIllegal},   {u'\xAC', ctIllegal},
        {u'\xE9', ctIllegal},   {u'\xFF', ctIllegal},   {u'\u0100', ctIllegal},
        {u'\u221A', ctIllegal}, {u'\uFFFF', ctIllegal},
    };
    for (const ClassCase& Row : Cases) {
        SCOPED_TRACE(static_cast<int>(Row.C));
        EXPECT_EQ(CharType(Row.C, StdCharTable), Row.Type);
    }
    int Letters = 0;
    // ctLastLetter and ctDollar never appear in the standard table. The 53 letter entries are 26
    // capital letters, 26 small letters and "_".
    for (TCharType Type : StdCharTable) {
        EXPECT_NE(Type, ctLastLetter);
        EXPECT_NE(Type, ctDollar);
        Letters += Type == ctLetter;
    }
    EXPECT_EQ(Letters, 53);
}

} // namespace
