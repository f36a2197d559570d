// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextForms.h"
#include "uDParser.h"
#include "uOutputFormat.h"
#include "uUnicode.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

using namespace std::literals;
using TSetup = std::function<void(TDParser&)>;

// Setup that changes nothing, so rows without a setup lex with the parser's own settings as
// constructed.
void Defaults(TDParser&) {}
// Point as decimal and comma as thousands separator. With it "1,000" reads as one number, but "1,
// 000" splits because a blank after the comma ends the group.
void PointAndComma(TDParser& Parser) {
    Parser.DecimalSep = u".";
    Parser.ThousandSep = u",";
}
// Comma as decimal and point as thousands separator, so "1.5" reads as 15 and "1,5" as 1.5.
void CommaAndPoint(TDParser& Parser) {
    Parser.DecimalSep = u",";
    Parser.ThousandSep = u".";
}
// No-break space as thousands separator. The rows expect a single ordinary space to group digits
// as well ("1 000,5" is 1000.5), but two spaces break the number.
void CommaAndNoBreakSpace(TDParser& Parser) {
    Parser.DecimalSep = u",";
    Parser.ThousandSep = u"\u00A0";
}
// Turns on quoted strings and comment marks. Without this, a quote is an illegal character and
// braces come back as plain symbols.
void StringsAndMarks(TDParser& Parser) {
    Parser.EnableString = true;
    Parser.EnableMarks = true;
}
// Makes line ends and blanks come back as tokens of their own, using the EnableSpace value 2 that
// these rows rely on.
void ReturnsAndSpaces(TDParser& Parser) {
    Parser.EnableReturn = true;
    Parser.EnableSpace = 2;
}

// %Lg drops trailing zeros and uses exponent form for extreme values, so expected texts stay
// short, such as "0.5" or "1e+4932".
std::string ValueText(long double Value) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.18Lg", Value);
    return Text;
}

// "0x1F=31": a number with its value; symbols by their kind name, and their text
// in brackets when it differs from that name.
std::string Describe(const TDParser& Parser) {
    // Token text converted to UTF-8 once for every branch below.
    const std::string Id = Utf16ToUtf8(Parser.Id);
    switch (Parser.InputType) {
    // Rows such as "0.5=0.5" and "1.5e3=1500" come out through this branch, so numbers with a
    // fraction or exponent also arrive as itInteger here.
    case itInteger:
        return Id + "=" + ValueText(Parser.InReal);
    // InputName(itIdent) is empty, so identifiers get a fixed prefix instead.
    case itIdent:
        return "ident:" + Id;
    // Strings and chars always show name and text, so an empty string reads "string:".
    case itString:
    case itChar:
        return Utf16ToUtf8(InputName(Parser.InputType)) + ":" + Id;
    // Other symbols print their name once when the text matches it ("**"), alone when Id is empty,
    // and as name(text) otherwise, so a tab blank prints "space(\t)".
    default: {
        const std::string Name = Utf16ToUtf8(InputName(Parser.InputType));
        return Id.empty() || Name == Id ? Name : Name + "(" + Id + ")";
    }
    }
}

// Token line and message text from one full lexing run, compared as whole strings.
struct TLexed {
    std::string Tokens;
    std::string Messages;
};

// Reads to the end of the text and frees the lexer, so the end messages are included.
TLexed Lex(TParserText Text, const TSetup& Setup) {
    // Declared outside the parser's block so it is still alive after the parser is destroyed.
    TParserMessages Messages;
    TLexed Result;
    {
        TDParser Parser(Text);
        Parser.Messages = &Messages;
        Setup(Parser);
        // The cap of 1000 reads makes a lexer that never reaches itEOI fail the comparison instead
        // of hanging the test.
        for (int Guard = 0; Guard < 1000; ++Guard) {
            Parser.ReadInput();
            if (Parser.InputType == itEOI) {
                break;
            }
            // Tokens are joined by single spaces; itEOI itself is never described.
            Result.Tokens += (Result.Tokens.empty() ? "" : " ") + Describe(Parser);
        }
    }
    // Read only after the block has closed, once the parser's destructor has run.
    Result.Messages = Utf16ToUtf8(Messages.ToString());
    return Result;
}

// One table row. An empty Messages means no diagnostics are expected, and Setup defaults to
// Defaults.
struct Case {
    std::u16string_view Input;
    std::string_view Tokens;
    std::string_view Messages = "";
    TSetup Setup = Defaults;
};

// Every form of the text reads alike.
void Check(const Case& Row) {
    // Failures are labelled with the input text, since every form is checked against the same row.
    SCOPED_TRACE(Utf16ToUtf8(Row.Input));
    std::string Bytes;
    // Each form gets a fresh parser and message list through Lex.
    for (const TParserText& Text : TextForms(Row.Input, Bytes)) {
        const TLexed Lexed = Lex(Text, Row.Setup);
        EXPECT_EQ(Lexed.Tokens, Row.Tokens);
        EXPECT_EQ(Lexed.Messages, Row.Messages);
    }
}

TEST(Lexer, Numbers) {
    // Worked values: "1:30:15" is 1*3600+30*60+15 = 5415; "#12" is 1*2+2 = 4, so a digit above the
    // base is still taken; "$1e" is hex 30, not an exponent; "1.2.3" gives 1.23; range errors
    // point one column past the text.
    const Case Rows[] = {
        {u"", ""},
        {u"1 ", "1=1"},
        {u"1\n", "1=1"},
        {u"1 2", "1=1 2=2"},
        {u"0x1F", "0x1F=31"},
        {u"0X1f", "0X1f=31"},
        {u"$ff", "$ff=255"},
        {u"0o17", "0o17=15"},
        {u"#101", "#101=5"},
        {u"#12", "#12=4"},
        {u"0b101", "0=0 ident:b101"},
        {u"#", "#=0"},
        {u"007", "007=7"},
        {u"0.5", "0.5=0.5"},
        {u".5", ". 5=5"},
        {u"$1e", "$1e=30"},
        {u"1.5e3", "1.5e3=1500"},
        {u"2E-2", "2E-2=0.02"},
        {u"#1e2", "#1e2=100"},
        {u"2e", "2e=2"},
        {u"1e5000", "1e5000=1e+4932", "[Error] (1, 7..7): Exponent out of range."},
        {u"1e-5000", "1e-5000=1e-4932", "[Error] (1, 8..8): Exponent out of range."},
        {u"2e4932", "2e4932=2", "[Error] (1, 7..7): Value out of range."},
        {u"1e4932", "1e4932=1e+4932"},
        {u"0e5000", "0e5000=0", "[Error] (1, 7..7): Exponent out of range."},
        {u"50%", "50%=0.5"},
        {u"5 %", "5=5 %"},
        {u"1:30", "1:30=90"},
        {u"1:30:15", "1:30:15=5415"},
        {u"1:", "1:=60"},
        {u"1.2.3", "1.2.3=1.23"},
        // A bare zero takes no sign, so "0-2" stays a subtraction.
        {u"0-2", "0=0 - 2=2"},
        {u"$-1", "$-1=-1"},
        {u"1,000", "1=1 , 000=0"},
    };
    for (const Case& Row : Rows) {
        Check(Row);
    }
}

TEST(Lexer, Separators) {
    const Case Rows[] = {
        {u"1,000", "1,000=1000", "", PointAndComma},
        {u"1,000.25", "1,000.25=1000.25", "", PointAndComma},
        {u"1, 000", "1=1 , 000=0", "", PointAndComma},
        {u"1.2.3", "1.2.3=1.23", "", PointAndComma},
        {u"1.5", "1.5=15", "", CommaAndPoint},
        {u"1,5", "1,5=1.5", "", CommaAndPoint},
        {u"1 000,5", "1 000,5=1000.5", "", CommaAndNoBreakSpace},
        {u"1\u00A0000,5", "1\u00A0000,5=1000.5", "", CommaAndNoBreakSpace},
        {u"1.5", "1.5=1.5", "", CommaAndNoBreakSpace},
        {u"1  000", "1=1 000=0", "", CommaAndNoBreakSpace},
    };
    for (const Case& Row : Rows) {
        Check(Row);
    }
    // With FloatNumber off, the point ends the number, so only "1" is read.
    TDParser Parser(u"1.5");
    Parser.FloatNumber = false;
    Parser.ReadInput();
    EXPECT_EQ(Describe(Parser), "1=1");
}

TEST(Lexer, SymbolsAndIdentifiers) {
    // "***" pairs greedily into "**" and "*". An illegal character is reported with line, column
    // span and hex code, and produces no token. The NUL row uses sv literals so the text is not
    // cut at '\0'.
    const Case Rows[] = {
        {u"**", "**"},
        {u"* *", "* *"},
        {u"***", "** *"},
        {u":=", ":="},
        {u": =", ": ="},
        {u"\u00AC", "\u00AC"},
        {u"+-/^()[]{}<>=,;.!\"%", "+ - / ^ ( ) [ ] { } < > = , ; . ! \" %"},
        {u"abc_1 x2y", "ident:abc_1 ident:x2y"},
        {u"_", "ident:_"},
        {u"2x", "2=2 ident:x"},
        {u"?5", "5=5", "[Error] (1, 1..2): Illegal character in input file: '?' ($3F)"},
        {u"1 ?", "1=1", "[Error] (1, 3..4): Illegal character in input file: '?' ($3F)"},
        {u"\u20AC", "", "[Error] (1, 1..2): Illegal character in input file: '\u20AC' ($20AC)"},
        {u"@\n@", "",
         "[Error] (1, 1..2): Illegal character in input file: '@' ($40)\r\n"
         "[Error] (2, 1..2): Illegal character in input file: '@' ($40)"},
        {u"a\0b"sv, "ident:a ident:b",
         "[Error] (1, 2..3): Illegal character in input file: '\0' ($0)"sv},
    };
    for (const Case& Row : Rows) {
        Check(Row);
    }
}

TEST(Lexer, IdentifierLimits) {
    // A copy of the standard table in which 'x' ends an identifier: "abxcd" splits after x, and in
    // "x1" the digit is not joined to it.
    TCharTable Table = StdCharTable;
    Table[u'x'] = ctLastLetter;
    // MaxIdentSize 3 cuts "abcdefg" into three-character identifiers, and 0 gives one character
    // each.
    const Case Rows[] = {
        {u"abcdefg", "ident:abc ident:def ident:g", "",
         [](TDParser& Parser) { Parser.MaxIdentSize = 3; }},
        {u"ab", "ident:a ident:b", "", [](TDParser& Parser) { Parser.MaxIdentSize = 0; }},
        {u"abxcd", "ident:abx ident:cd", "",
         [Table](TDParser& Parser) { Parser.CharTable = Table; }},
        {u"x1", "ident:x 1=1", "", [Table](TDParser& Parser) { Parser.CharTable = Table; }},
    };
    for (const Case& Row : Rows) {
        Check(Row);
    }
}

TEST(Lexer, StringsAndComments) {
    // A one-character quote reads as Char and a doubled quote stands for one quote. A newline ends
    // an open string with an error and lexing goes on; end of text reports the comment message.
    // Inside one comment kind, the other kind's marks are ignored.
    const Case Rows[] = {
        {u"'abc'", "string:abc", "", StringsAndMarks},
        {u"'a'", "Char:a", "", StringsAndMarks},
        {u"''", "string:", "", StringsAndMarks},
        {u"'it''s'", "string:it's", "", StringsAndMarks},
        {u"' 1 '", "string: 1 ", "", StringsAndMarks},
        {u"'{x}'", "string:{x}", "", StringsAndMarks},
        {u"?'ab'", "string:ab", "[Error] (1, 1..2): Illegal character in input file: '?' ($3F)",
         StringsAndMarks},
        {u"'ab\n3", "string:ab 3=3", "[Error] (1, 2..4): Unterminated string", StringsAndMarks},
        {u"'abc", "string:abc",
         "[Error] (1, 5..5): Unexpected end of file in comment started on line 1", StringsAndMarks},
        {u"1\n'abc", "1=1 string:abc",
         "[Error] (2, 5..5): Unexpected end of file in comment started on line 2", StringsAndMarks},
        {u"1 { two } 3", "1=1 3=3", "", StringsAndMarks},
        {u"1 (* two *) 3", "1=1 3=3", "", StringsAndMarks},
        {u"1 // two\n3", "1=1 3=3", "", StringsAndMarks},
        {u"1 // two", "1=1", "", StringsAndMarks},
        {u"{ a (* b } 3", "3=3", "", StringsAndMarks},
        {u"(* { *) 3", "3=3", "", StringsAndMarks},
        {u"{ a *) } 3", "3=3", "", StringsAndMarks},
        {u"{ 'x } 3", "3=3", "", StringsAndMarks},
        {u"{\n\n1", "", "[Error] (3, 2..2): Unexpected end of file in comment started on line 1",
         StringsAndMarks},
        {u"'a'", "ident:a",
         "[Error] (1, 1..2): Illegal character in input file: ''' ($27)\r\n"
         "[Error] (1, 3..4): Illegal character in input file: ''' ($27)"},
        {u"{1}", "{ 1=1 }"},
    };
    for (const Case& Row : Rows) {
        Check(Row);
    }
    // Custom string separator and comment marks, set after StringsAndMarks so they replace its
    // values.
    const Case Custom[] = {
        {u"\"a\"\"b\" <* 1 *> 2", "string:a\"b 2=2", "",
         [](TDParser& Parser) {
             StringsAndMarks(Parser);
             Parser.StringSep = u"\"";
             Parser.GlobalMarkS0 = u"<*";
             Parser.GlobalMarkF0 = u"*>";
         }},
        // An empty mark matches nothing rather than matching forever.
        {u"a 1", "ident:a 1=1", "",
         [](TDParser& Parser) {
             // Clears the string separator, the first comment start mark and the line mark; the
             // row expects plain lexing with no hang.
             StringsAndMarks(Parser);
             Parser.StringSep.clear();
             Parser.GlobalMarkS0.clear();
             Parser.LineMark.clear();
         }},
    };
    for (const Case& Row : Custom) {
        Check(Row);
    }
}

TEST(Lexer, LineBreaksAndBlanks) {
    // "\r\n" gives one end of line and "\n\r" gives two, as the line numbers in the error rows
    // also show.
    const Case Rows[] = {
        {u"1\r\n2\n\r3\r", "1=1 end of line 2=2 end of line end of line 3=3 end of line", "",
         ReturnsAndSpaces},
        {u"1  \t2 ", "1=1 space( ) 2=2 space( )", "", ReturnsAndSpaces},
        {u"\t1", "space(\t) 1=1", "", ReturnsAndSpaces},
        {u"1\r\n?", "1=1", "[Error] (2, 1..2): Illegal character in input file: '?' ($3F)"},
        {u"1\n\r?", "1=1", "[Error] (3, 1..2): Illegal character in input file: '?' ($3F)"},
        {u"  12  ?", "12=12", "[Error] (1, 7..8): Illegal character in input file: '?' ($3F)"},
    };
    for (const Case& Row : Rows) {
        Check(Row);
    }
    // Four line breaks of three kinds ("\r\n", "\r", "\n"), read to the end.
    TDParser Parser(u"a\r\nb\rc\nd\n");
    while (Parser.ReadInput(), Parser.InputType != itEOI) {
    }
    EXPECT_EQ(Parser.LineIndex(), 4u);
}

struct IntegerCase {
    std::u16string_view Input;
    int32_t Expected;
};

TEST(Lexer, IntegerValueRoundsHalfAwayAndClamps) {
    // Worked values: hex "0x-2.8" is -2.5 and rounds away from zero to -3; "0x-2.7" is -2.4375 and
    // gives -2. "2147483647.5" would round to 2^31, so it is clamped to the int32 maximum;
    // non-numbers leave 0.
    const IntegerCase Rows[] = {
        {u"2.4", 2},
        {u"2.5", 3},
        {u"0x-2.8", -3},
        {u"0x-2.9", -3},
        {u"0x-2.7", -2},
        {u"2147483646.5", 2147483647},
        {u"2147483647.5", 2147483647},
        {u"3000000000", 2147483647},
        {u"0x-80000000", -2147483647 - 1},
        {u"0x-FFFFFFFFFF", -2147483647 - 1},
        {u"1e5000", 2147483647},
        {u"abc", 0},
    };
    for (const IntegerCase& Row : Rows) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        TDParser Parser(Row.Input);
        Parser.ReadInput();
        EXPECT_EQ(Parser.InInteger, Row.Expected);
    }
}

TEST(Lexer, LongDigitRunsStayFinite) {
    // Six thousand zeros push the 1 below long double range, so the value is 0, yet the whole
    // digit run is consumed.
    std::u16string Fraction = u"0." + std::u16string(6000, u'0') + u"1";
    TDParser Small(Fraction);
    Small.ReadInput();
    EXPECT_EQ(Small.InReal, 0);
    EXPECT_EQ(Small.BufferIndex(), Fraction.size());

    // Six thousand nines overflow and InInteger is clamped to the int32 maximum.
    std::u16string Huge(6000, u'9');
    TDParser Large(Huge);
    Large.ReadInput();
    EXPECT_EQ(Large.InInteger, 2147483647);
}

struct EndCase {
    std::u16string_view Input;
    int Reads;
    std::string_view Messages;
};

TEST(Lexer, EndMessages) {
    // Destroying the parser after Reads calls reports text not yet read at the next token's
    // position; once itEOI has been read, nothing is reported.
    const EndCase Rows[] = {
        {u"", 1, ""},
        {u"1 ", 2, ""},
        {u"1 2", 1, "[Error] (1, 1..2): Line too long, unused chars"},
        {u"1 2", 2, "[Error] (1, 3..4): Line too long, unused chars"},
        {u"1 2", 3, ""},
        {u"1", 0, "[Error] (1, 1..1): Line too long, unused chars"},
    };
    for (const EndCase& Row : Rows) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        TParserMessages Messages;
        {
            TDParser Parser(Row.Input);
            Parser.Messages = &Messages;
            for (int I = 0; I < Row.Reads; ++I) {
                Parser.ReadInput();
            }
        }
        EXPECT_EQ(Utf16ToUtf8(Messages.ToString()), Row.Messages);
    }
}

// Reading past the end keeps returning itEOI with an empty Id.
TEST(Lexer, EmptyTextReadsEndOfInput) {
    TDParser Parser(u"");
    Parser.ReadInput();
    EXPECT_EQ(Parser.InputType, itEOI);
    EXPECT_TRUE(Parser.Id.empty());
    Parser.ReadInput();
    EXPECT_EQ(Parser.InputType, itEOI);
}

TEST(Lexer, IllegalCharacterCodeIsHexadecimal) {
    TParserMessages Messages;
    {
        TDParser Parser(u"?");
        Parser.Messages = &Messages;
        Parser.ReadInput();
    }
    EXPECT_EQ(Utf16ToUtf8(Messages.ToString()),
              "[Error] (1, 1..2): Illegal character in input file: '?' ($3F)");
}

// After an illegal character just before the end, Id still holds that character when itEOI is
// returned.
TEST(Lexer, IllegalCharacterStaysInIdAtEnd) {
    TDParser Parser(u"1 ?");
    Parser.ReadInput();
    Parser.ReadInput();
    EXPECT_EQ(Parser.InputType, itEOI);
    EXPECT_EQ(Parser.Id, u"?");
}

TEST(Lexer, TooManyErrorsStopsOnceAndGoesOn) {
    // 150 illegal characters: the 100th error adds one fatal message at the same position, then
    // lexing goes on for 50 more errors, 151 messages in all.
    const std::u16string Text(150, u'?');
    TParserMessages Messages;
    {
        TDParser Parser(Text);
        Parser.Messages = &Messages;
        Parser.ReadInput();
        EXPECT_EQ(Parser.InputType, itEOI);
        EXPECT_TRUE(Parser.Terminated());
    }
    ASSERT_EQ(Messages.Count(), 151);
    const auto& List = Messages.Messages();
    for (int I = 0; I < 151; ++I) {
        EXPECT_EQ(List[I].MsgType, I == 100 ? mlFatalError : mlError) << I;
    }
    EXPECT_EQ(Utf16ToUtf8(MessageToText(List[99])),
              "[Error] (1, 100..101): Illegal character in input file: '?' ($3F)");
    EXPECT_EQ(Utf16ToUtf8(MessageToText(List[100])),
              "[Fatal Error] (1, 100..101): Compilation terminated; too many errors");
    EXPECT_EQ(Utf16ToUtf8(MessageToText(List[150])),
              "[Error] (1, 150..151): Illegal character in input file: '?' ($3F)");

    // Without a message list nothing is counted, so the parser is never terminated.
    TDParser Silent(Text);
    Silent.ReadInput();
    EXPECT_FALSE(Silent.Terminated());
}

// Count picks how many of First, Second and Third are passed to AddMes.
struct MessageCase {
    int Code;
    int Count;
    std::u16string_view Expected;
    std::u16string_view First = u"";
    std::u16string_view Second = u"";
    std::u16string_view Third = u"";
};

TEST(Lexer, MessageParameters) {
    // Placeholders are filled in order and substituted text is not scanned again ("%2", "%1" stay
    // literal). Unfilled placeholders stay as written, extra parameters are ignored, and codes 51
    // and -1 give empty text here.
    const MessageCase Rows[] = {
        {19, 0, u"Expression expected but '%1' found"},
        {19, 1, u"Expression expected but 'x' found", u"x"},
        {23, 1, u"')' expected but '%2' found", u")"},
        {23, 2, u"'%2' expected but '%1' found", u"%2", u"%1"},
        {23, 2, u"')' expected but '' found", u")", u""},
        {9, 3, u"Identifier 'a' case mishmash 'b'", u"a", u"b", u"c"},
        {15, 1, u"Value out of range.", u"Value out of range."},
        {29, 1, u"Identifier redeclared: 'x'", u"x"},
        {50, 0, u"Compile terminated by user"},
        {51, 1, u"", u"x"},
        {-1, 0, u""},
    };
    for (const MessageCase& Row : Rows) {
        SCOPED_TRACE(Row.Code);
        TParserMessages Messages;
        TDParser Parser(u"");
        Parser.Messages = &Messages;
        // Reading to itEOI first leaves only AddMes's message in the list.
        Parser.ReadInput();
        switch (Row.Count) {
        case 0:
            Parser.AddMes(Row.Code);
            break;
        case 1:
            Parser.AddMes(Row.Code, {Row.First});
            break;
        case 2:
            Parser.AddMes(Row.Code, {Row.First, Row.Second});
            break;
        default:
            Parser.AddMes(Row.Code, {Row.First, Row.Second, Row.Third});
        }
        ASSERT_EQ(Messages.Count(), 1);
        EXPECT_EQ(Messages.Messages()[0].Text, Row.Expected);
    }
}

TEST(Lexer, MessageTableAndInputNames) {
    // Direct table lookups. Empty names for itEmpty and itIdent are why Describe handles
    // identifiers separately.
    EXPECT_EQ(MessageTemplate(0), u"%1");
    EXPECT_EQ(MessageTemplate(44),
              u"Previous declaration of '%1' was not marked width then 'overload' directive'");
    EXPECT_EQ(MessageTemplate(49), u"Compilation terminated; too many errors");
    EXPECT_EQ(InputName(itUnknown), u"Unknown");
    EXPECT_EQ(InputName(itEmpty), u"");
    EXPECT_EQ(InputName(itEOI), u"end of input");
    EXPECT_EQ(InputName(itIdent), u"");
    EXPECT_EQ(InputName(itReal), u"Real");
    EXPECT_EQ(InputName(itQuote), u"\"");
    EXPECT_EQ(InputName(itAssign), u":=");
}

} // namespace
