// SPDX-License-Identifier: GPL-3.0-or-later
// The lexer's typed readers: bounded values, expected tokens and raw text.
#include "TextForms.h"
#include "uDParser.h"
#include "uEvaluate.h"
#include "uFloatPolicy.h"
#include "uNamespace.h"
#include "uUnicode.h"
#include "uValueReader.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace std::literals;

// Eighteen significant digits are enough to compare long double values as text. This also makes
// NaN rows comparable, which direct equality could not do.
std::string ValueText(long double Value) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.18Lg", Value);
    return Text;
}

class Readers : public testing::Test {
protected:
    // Registers the functions so that expressions such as sqrt and ln resolve.
    void SetUp() override { RegisterFunctions(); }

    // Runs Read on a lexer over Text and frees the lexer, so its end messages are included.
    template <typename TRead>
    std::string Run(std::u16string_view Text, TRead Read) {
        TParserMessages Messages;
        {
            // A fixed "." decimal separator and "," thousands separator keep the results
            // independent of regional settings.
            TDParser Parser(Text);
            Parser.Messages = &Messages;
            Parser.DecimalSep = u".";
            Parser.ThousandSep = u",";
            Read(Parser);
        }
        return Utf16ToUtf8(Messages.ToString());
    }
};

// Bounds and default given to ReadFA, with the value and messages it must produce.
struct FloatCase {
    std::u16string_view Input;
    long double MinVal, DefVal, MaxVal;
    long double Expected;
    std::string_view Messages;
};

TEST_F(Readers, ReadFAGivesBoundedValues) {
    const long double Big = 1.1e4932L;
    // MIN and MAX in any case give the bounds, even when MinVal exceeds MaxVal ("Min" with 3 and 1
    // gives 3), and empty input gives the default. An out-of-range value is clamped to the nearer
    // bound and reported at the end of the input. An unknown identifier or an evaluation error
    // returns the default. A syntax error after "1" returns 1, and trailing text is reported as
    // unused. "0x10 + 50%" gives 16 + 0.5.
    const FloatCase Cases[] = {
        {u"MIN", 0, 5, 10, 0, ""},
        {u"max", 0, 5, 10, 10, ""},
        {u"Min", 3, 5, 1, 3, ""},
        {u"", 0, 5, 10, 5, ""},
        {u"2*3", 0, 5, 10, 6, ""},
        {u"0x10 + 50%", 0, 5, 20, 16.5L, ""},
        {u"1:30", 0, 0, 100, 90, ""},
        {u"1/0.5", 0, 0, 1, 1, "[Error] (1, 6..6): Value 2 out of range 0..1"},
        {u"-1", 0, 5, 10, 0, "[Error] (1, 3..3): Value -1 out of range 0..10"},
        {u"1e20", 0, 0, 1e15L, 1e15L, "[Error] (1, 5..5): Value 1E20 out of range 0..1E15"},
        {u"0.00001", 0.001L, 0, 1, 0.001L,
         "[Error] (1, 8..8): Value 0.00001 out of range 0.001..1"},
        {u"1.5e-6", 0.001L, 0, 1, 0.001L, "[Error] (1, 7..7): Value 1.5E-6 out of range 0.001..1"},
        {u"123456789012345", 0, 0, 1, 1,
         "[Error] (1, 16..16): Value 123456789012345 out of range 0..1"},
        {u"2", -Big, 0, 1, 1, "[Error] (1, 2..2): Value 2 out of range -1.1E4932..1"},
        {u"1+", 0, 5, 10, 1, "[Error] (1, 3..3): Expression expected but '' found"},
        {u"foo", 0, 5, 10, 5, "[Error] (1, 1..4): Undeclared identifier 'foo'"},
        {u"1 2", 0, 5, 10, 1, "[Error] (1, 3..4): Line too long, unused chars"},
        {u"MIN 2", 0, 5, 10, 0, "[Error] (1, 5..6): Line too long, unused chars"},
        {u"ln(0)", 0, 5, 10, 5, "[Error] (1, 6..6): Floating point division by zero"},
    };
    for (const FloatCase& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        long double Value = 0;
        const std::string Messages = Run(Row.Input, [&](TDParser& Parser) {
            Value = TValueReader(Parser).ReadFA(Row.MinVal, Row.DefVal, Row.MaxVal);
        });
        EXPECT_EQ(ValueText(Value), ValueText(Row.Expected));
        EXPECT_EQ(Messages, Row.Messages);
    }
}

TEST_F(Readers, ReadFAMeetsTheUpperBoundWithNaN) {
    long double Value = 0;
    const std::string Messages = Run(u"sqrt(-1)", [&](TDParser& Parser) {
        // The Mask policy lets sqrt(-1) give NaN without raising an error. NaN fails the range
        // check and is met with the upper bound.
        Value = TValueReader(Parser, {.FloatPolicy = TFloatPolicy::Mask}).ReadFA(0, 5, 10);
    });
    EXPECT_EQ(ValueText(Value), "10");
    EXPECT_EQ(Messages, "[Error] (1, 9..9): Value NAN out of range 0..10");
}

TEST_F(Readers, ReadFAReportsTooDeepANesting) {
    // Opening parentheses alone, nested beyond MaxNestingDepth. The reader reports the depth and
    // returns the default of 5.
    const std::u16string Deep(MaxNestingDepth + 10, u'(');
    long double Value = 0;
    const std::string Messages =
        Run(Deep, [&](TDParser& Parser) { Value = TValueReader(Parser).ReadFA(0, 5, 10); });
    EXPECT_EQ(ValueText(Value), "5");
    EXPECT_NE(Messages.find("Expression nested more than 100000 levels deep"), std::string::npos);
}

struct IntCase {
    std::u16string_view Input;
    int32_t Expected;
    std::string_view Messages;
};

// Halves round away from zero. Values outside int32 are clamped to its limits with a message, and
// "min" gives the lowest int32.
TEST_F(Readers, ReadSGAndTokenIntRoundHalfAwayFromZero) {
    const IntCase Cases[] = {
        {u"2.5", 3, ""},
        {u"-2.5", -3, ""},
        {u"2.49", 2, ""},
        {u"1e10", 2147483647,
         "[Error] (1, 5..5): Value 10000000000 out of range -2147483648..2147483647"},
        {u"min", -2147483648, ""},
    };
    for (const IntCase& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        int32_t Value = 0;
        const std::string Messages =
            Run(Row.Input, [&](TDParser& Parser) { Value = TValueReader(Parser).TokenInt(); });
        EXPECT_EQ(Value, Row.Expected);
        EXPECT_EQ(Messages, Row.Messages);
    }
    int32_t Value = 0;
    // "7.5" rounds to 8 and is then clamped to the maximum of 5.
    Run(u"7.5", [&](TDParser& Parser) { Value = TValueReader(Parser).ReadSG(0, 0, 5); });
    EXPECT_EQ(Value, 5);
    long double Float = 0;
    Run(u"-1.5", [&](TDParser& Parser) { Float = TValueReader(Parser).TokenFloat(); });
    EXPECT_EQ(ValueText(Float), "-1.5");
}

// Range and expected milliseconds for ReadMs; its default argument is always 0 here.
struct MsCase {
    std::u16string_view Input;
    uint32_t MinVal, MaxVal;
    uint32_t Expected;
    std::string_view Messages;
};

TEST_F(Readers, ReadMsReadsDurations) {
    const uint32_t Max = 4294967295u;
    // Colon-separated parts are days, hours, minutes and seconds, and the result is in
    // milliseconds. "2 : 3 : 4 : 5" is 2*86400 + 3*3600 + 4*60 + 5 = 183845 s, which gives
    // 183845000. Invalid text returns the default of 0, which is then clamped up to a minimum of
    // 10. "5" gives 5000, below 10000. -1 s is -1000 ms and wraps to 4294966296 as uint32. A
    // leading "-" is rejected, "1e30" gives 2147483647 with no message, and a trailing ":" is
    // ignored.
    const MsCase Cases[] = {
        {u"1:30", 0, Max, 90000, ""},
        {u"2:00:00", 0, Max, 7200000, ""},
        {u"1.5", 0, Max, 1500, ""},
        {u"", 0, Max, 0, ""},
        {u"1 : 30", 0, Max, 90000, ""},
        {u"2 : 3 : 4 : 5", 0, Max, 183845000, ""},
        // Only the last four parts count: days, hours, minutes, seconds.
        {u"9 : 2 : 3 : 4 : 5", 0, Max, 183845000, ""},
        {u"abc", 0, Max, 0,
         "[Error] (1, 1..4): Expression expected but 'abc' found\r\n"
         "[Error] (1, 1..4): Line too long, unused chars"},
        {u"abc", 10, Max, 10,
         "[Error] (1, 1..4): Expression expected but 'abc' found\r\n"
         "[Error] (1, 1..4): Value 0 out of range 10..4294967295\r\n"
         "[Error] (1, 1..4): Line too long, unused chars"},
        {u"5", 10000, 20000, 10000, "[Error] (1, 2..2): Value 5000 out of range 10000..20000"},
        // "#-1" is -1 in base 2: a negative duration meets the upper bound.
        {u"#-1", 0, 20000, 20000, "[Error] (1, 4..4): Value 4294966296 out of range 0..20000"},
        {u"-1", 0, 20000, 0,
         "[Error] (1, 1..2): Expression expected but '-' found\r\n"
         "[Error] (1, 1..2): Line too long, unused chars"},
        {u"1e30", 0, Max, 2147483647, ""},
        {u"1 :", 0, Max, 1000, ""},
        {u"1 x", 0, Max, 1000, "[Error] (1, 3..4): Line too long, unused chars"},
    };
    for (const MsCase& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        uint32_t Value = 0;
        const std::string Messages = Run(
            Row.Input, [&](TDParser& Parser) { Value = Parser.ReadMs(Row.MinVal, 0, Row.MaxVal); });
        EXPECT_EQ(Value, Row.Expected);
        EXPECT_EQ(Messages, Row.Messages);
    }
}

// Input, one reader step to run on it, and the messages it must produce.
struct StepCase {
    std::u16string_view Input;
    std::function<void(TDParser&)> Step;
    std::string_view Messages;
    // The kind of the current token after the step.
    TInput After;
};

// On a match, ReadExpected consumes the token, so the next token is itEOI. On a mismatch it
// reports an error and leaves the found token current. The message wording depends on the message
// code; the Period row has no "found".
TEST_F(Readers, ExpectationReadersConsumeOrReport) {
    const auto Semicolon = [](TDParser& P) { P.ReadExpected({itSemicolon}, mcSemicolon); };
    const auto CommaSemicolon = [](TDParser& P) {
        P.ReadExpected({itComma, itSemicolon}, mcCommaOrSemicolon);
    };
    const auto Period = [](TDParser& P) { P.ReadExpected({itPeriod}, mcPeriod); };
    const auto Colon = [](TDParser& P) { P.ReadExpected({itColon}, mcColon); };
    const auto ConstS = [](TDParser& P) { P.ReadExpected({itChar, itString}, mcStringExpected); };
    const auto Plus = [](TDParser& P) {
        // The form without a message code returns whether it matched, so the expected result is
        // taken before the call.
        const bool Expected = P.InputType == itPlus;
        EXPECT_EQ(P.ReadExpected({itPlus}), Expected);
    };
    const auto Line = [](TDParser& P) { P.NextLine(); };
    const StepCase Cases[] = {
        {u";", Semicolon, "", itEOI},
        {u"x", Semicolon, "[Error] (1, 1..2): ';' expected but 'x' found", itIdent},
        {u",", CommaSemicolon, "", itEOI},
        {u";", CommaSemicolon, "", itEOI},
        {u".", CommaSemicolon, "[Error] (1, 1..2): ',' or ';' expected but identifier '.' found",
         itPeriod},
        {u".", Period, "", itEOI},
        {u"end", Period, "[Error] (1, 1..4): '.' expected but 'end'", itIdent},
        {u":", Colon, "", itEOI},
        {u"=", Colon, "[Error] (1, 1..2): ':' expected but '=' found", itEqual},
        {u"'ab'", ConstS, "", itEOI},
        {u"'a'", ConstS, "", itEOI},
        {u"ab", ConstS, "[Error] (1, 1..3): string constant expected but identifier 'ab' found",
         itIdent},
        {u"+", Plus, "", itEOI},
        {u"-", Plus, "[Error] (1, 1..2): '+' expected but '-' found", itMinus},
        {u"\n", Line, "", itEOI},
        {u"x\n", Line, "[Error] (1, 1..2): 'end of line' expected but 'x' found", itReturn},
    };
    for (const StepCase& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        TInput After = itUnknown;
        const std::string Messages = Run(Row.Input, [&](TDParser& Parser) {
            // Quotes then produce string or char tokens, and line ends produce itReturn tokens.
            Parser.EnableString = true;
            Parser.EnableReturn = true;
            Parser.ReadInput();
            Row.Step(Parser);
            After = Parser.InputType;
            // The rest of the input is read to itEOI so that every message the input causes is
            // collected before Run returns.
            while (Parser.InputType != itEOI) {
                Parser.ReadInput();
            }
        });
        EXPECT_EQ(After, Row.After);
        EXPECT_EQ(Messages, Row.Messages);
    }
}

TEST_F(Readers, ValueGettersReturnTheTokenAndMoveOn) {
    std::string Messages = Run(u"42 x", [](TDParser& Parser) {
        Parser.ReadInput();
        // GetInt returns the token and moves on. On "x" it reports 'Integer' expected, returns 0
        // and still reaches itEOI.
        EXPECT_EQ(Parser.GetInt(), 42);
        EXPECT_EQ(Parser.GetInt(), 0);
        EXPECT_EQ(Parser.InputType, itEOI);
    });
    EXPECT_EQ(Messages, "[Error] (1, 4..5): 'Integer' expected but 'x' found");

    Messages = Run(u"7 abc 31.12.2010 x", [](TDParser& Parser) {
        Parser.ReadInput();
        EXPECT_EQ(Parser.GetIntE(), 7);
        EXPECT_EQ(Utf16ToUtf8(Parser.GetStr()), "abc");
        // The date is read as the single value 40543. The failed second call returns 0 without a
        // message.
        EXPECT_EQ(TValueReader(Parser).GetDate(), 40543);
        EXPECT_EQ(TValueReader(Parser).GetDate(), 0);
        EXPECT_EQ(Utf16ToUtf8(Parser.NextToken()), "");
    });
    EXPECT_EQ(Messages, "");

    Messages = Run(u"", [](TDParser& Parser) {
        // An itEmpty token makes GetIntE return 0 silently and move to itEOI.
        Parser.InputType = itEmpty;
        EXPECT_EQ(Parser.GetIntE(), 0);
        EXPECT_EQ(Parser.InputType, itEOI);
    });
    EXPECT_EQ(Messages, "");
}

// The raw readers: what they collect, where they leave the read position and the line.
struct RawCase {
    // Position is SourcePos() after the step; Line is the zero-based LineIndex().
    std::u16string_view Input;
    std::function<std::u16string(TDParser&)> Step;
    std::string_view Collected;
    std::size_t Position;
    uint32_t Line;
};

TEST_F(Readers, RawReadersMoveWithinTheText) {
    // Makes a step that runs Action and returns the parser's collected Id text.
    const auto IdOf = [](auto Action) {
        return [Action](TDParser& P) {
            Action(P);
            return P.Id;
        };
    };
    const auto Flag = [](bool Value) { return std::u16string(Value ? u"yes" : u"no"); };
    // Skip stops at the end of the text, and SkipBlanks passes the control characters, including
    // the NUL code unit. ReadToChar collects up to the character and moves past it. It counts
    // "\r\n" as one line and a lone "\r" or "\n" as one each. ReadToString without a terminator
    // present, or with an empty one, reads to the end. ReadToNewLine collects the line after the
    // current one. Compare is true only for a non-empty prefix; a true result leaves the position
    // at 1.
    const RawCase Cases[] = {
        {u"abc", IdOf([](TDParser& P) { P.Skip(2); }), "", 2, 0},
        {u"abc", IdOf([](TDParser& P) { P.Skip(1000); }), "", 3, 0},
        {std::u16string_view(u" \t\r\n\v\0x", 7), IdOf([](TDParser& P) { P.SkipBlanks(); }), "", 6,
         0},
        {u"   ", IdOf([](TDParser& P) { P.SkipBlanks(); }), "", 3, 0},
        {u"ab|cd", IdOf([](TDParser& P) { P.ReadToChar(u'|'); }), "ab", 3, 0},
        {u"a\r\nb|c", IdOf([](TDParser& P) { P.ReadToChar(u'|'); }), "a\r\nb", 5, 1},
        {u"a\nb\rc", IdOf([](TDParser& P) { P.ReadToChar(u'|'); }), "a\nb\rc", 5, 2},
        {u"ab\ncd", IdOf([](TDParser& P) { P.ReadToChar(u'\n'); }), "ab", 3, 1},
        {u"ab*)cd", IdOf([](TDParser& P) { P.ReadToString(u"*)"); }), "ab", 4, 0},
        {u"ab*", IdOf([](TDParser& P) { P.ReadToString(u"*)"); }), "ab*", 3, 0},
        {u"ab", IdOf([](TDParser& P) { P.ReadToString(u""); }), "ab", 2, 0},
        {u"ab\r\ncd", IdOf([](TDParser& P) { P.SkipLine(); }), "", 4, 1},
        {u"ab\ncd", IdOf([](TDParser& P) { P.ReadToNewLine(); }), "cd", 5, 1},
        {u"ab", IdOf([](TDParser& P) { P.ReadToNewLine(); }), "", 2, 0},
        {u"abc", [&](TDParser& P) { return Flag(P.Compare(u"ab")); }, "yes", 1, 0},
        {u"abc", [&](TDParser& P) { return Flag(P.Compare(u"abcd")); }, "no", 0, 0},
        {u"abc", [&](TDParser& P) { return Flag(P.Compare(u"")); }, "no", 0, 0},
        {u"abc", [&](TDParser& P) { return Flag(P.TokenSymbolIs(u"abc")); }, "no", 0, 0},
    };
    for (const RawCase& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        std::string Bytes;
        // Every row runs on each text form that TextForms builds. Bytes holds storage those forms
        // use, so it must outlive the loop.
        for (const TParserText& Text : TextForms(Row.Input, Bytes)) {
            TDParser Parser(Text);
            EXPECT_EQ(Utf16ToUtf8(Row.Step(Parser)), Row.Collected);
            EXPECT_EQ(Parser.SourcePos(), Row.Position);
            EXPECT_EQ(Parser.LineIndex(), Row.Line);
        }
    }
}

TEST_F(Readers, ReadSGFastReadsPlainIntegersAndClamps) {
    struct Case {
        std::u16string_view Input;
        int32_t Expected;
        std::size_t Position;
    };
    // Blanks and sign characters before the digits are consumed: "--+7" gives 7 at position 4.
    // Results are clamped to -5..100. With no digits the result is 0, not the default of 1, and
    // the position stays at 0.
    const Case Cases[] = {
        {u" \t42x", 42, 4}, {u"--+7", 7, 4}, {u"-7", -5, 2}, {u"999999999999999999999999", 100, 24},
        {u"x", 0, 0},       {u"", 0, 0},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Input));
        std::string Bytes;
        for (const TParserText& Text : TextForms(Row.Input, Bytes)) {
            TDParser Parser(Text);
            EXPECT_EQ(Parser.ReadSGFast(-5, 1, 100), Row.Expected);
            EXPECT_EQ(Parser.SourcePos(), Row.Position);
        }
    }
}

TEST_F(Readers, LetterCharTableChangesThisLexerOnly) {
    // After LetterCharTable, "+" and "." read as part of a word. Digits and blanks keep their
    // classes, and StdCharTable stays unchanged for other lexers.
    TDParser Parser(u"a+b.c 12 d");
    Parser.LetterCharTable();
    EXPECT_EQ(Utf16ToUtf8(Parser.NextToken()), "a+b.c");
    EXPECT_EQ(Utf16ToUtf8(Parser.NextToken()), "12");
    EXPECT_EQ(Parser.InputType, itInteger);
    EXPECT_EQ(Utf16ToUtf8(Parser.NextToken()), "d");
    EXPECT_EQ(StdCharTable[u'+'], ctPlus);
    EXPECT_EQ(Parser.CharTable[u'\t'], ctBlank);
    EXPECT_EQ(Parser.CharTable[u'5'], ctNumber);
}

// Adds a temporary file whose name includes the process id; TearDown deletes it.
class ReadersFile : public Readers {
protected:
    void SetUp() override {
        Readers::SetUp();
        FileName = (std::filesystem::temp_directory_path() /
                    ("ReadersTest-" + std::to_string(::getpid()) + ".txt"))
                       .string();
    }
    void TearDown() override {
        std::filesystem::remove(FileName);
        Readers::TearDown();
    }
    // Binary mode writes the bytes unchanged, so each row controls the exact file content.
    void Write(std::string_view Bytes) { std::ofstream(FileName, std::ios::binary) << Bytes; }
    std::string FileName;
};

// Each row's file bytes must read back as its Text column. ReadToString is given a code unit
// absent from every row, so it collects the whole text into Id. The last part checks that a
// file-based parser also evaluates expressions: "2*(3+4)" gives 14.
TEST_F(ReadersFile, CreateFromFileKeepsTheFileText) {
    struct Case {
        std::string_view Bytes;
        std::string_view Text;
    };
    const Case Cases[] = {
        {"\xEF\xBB\xBF"
         "1+2",
         "1+2"},
        {"\xC3\xBC 1", "\xC3\xBC 1"},
        {"\xFC 1", "\xC3\xBC 1"},
        {"\xFF\xFE"
         "1\0+\0"
         "2\0"sv,
         "1+2"},
        {"", ""},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Row.Text);
        Write(Row.Bytes);
        const auto Parser = TDParser::CreateFromFile(FileName);
        Parser->ReadToString(u"\u0001");
        EXPECT_EQ(Utf16ToUtf8(Parser->Id), Row.Text);
    }
    Write("2*(3+4)");
    const auto Parser = TDParser::CreateFromFile(FileName);
    EXPECT_EQ(ValueText(TValueReader(*Parser).TokenFloat()), "14");
}

// Any text, read with any reader, ends without a crash and without reading past its end.
TEST_F(Readers, AnyTextIsReadSafely) {
    // A fixed seed makes every run read the same texts.
    std::mt19937 Random(12345);
    const std::u16string_view Alphabet = u"0123456789+-*/^()[]{}:;,.%$#eExX \t\r\n'\"!<>=\u00AC"
                                         u"abcMINmax\u00A0\xD800\uFFFF\u0000"sv;
    // Random choices from an alphabet of syntax characters, keywords and unusual code units.
    std::u16string Garbage(100000, u' ');
    for (char16_t& C : Garbage) {
        C = Alphabet[Random() % Alphabet.size()];
    }
    std::u16string Units(100000, u' ');
    for (char16_t& C : Units) {
        // Any 16-bit code unit: the random word is truncated to char16_t.
        C = static_cast<char16_t>(Random());
    }
    // Also tested: empty text and 100000-unit runs of digits and of colons.
    const std::u16string Texts[] = {u"", Garbage, Units, std::u16string(100000, u'9'),
                                    std::u16string(100000, u':')};
    const std::function<void(TDParser&)> Steps[] = {
        [](TDParser& P) { TValueReader(P, {.FloatPolicy = TFloatPolicy::Mask}).TokenFloat(); },
        [](TDParser& P) { TValueReader(P, {.FloatPolicy = TFloatPolicy::Mask}).TokenInt(); },
        [](TDParser& P) { P.ReadMs(0, 0, 4294967295u); },
        [](TDParser& P) {
            // The cap of 1000 rounds, and the stop at the buffer end, keep this loop finite even
            // if a round makes no progress.
            for (int I = 0; I < 1000 && P.SourcePos() < P.BufferSize(); ++I) {
                P.ReadSGFast(0, 0, 100);
                P.ReadToChar(u'(');
                P.ReadToString(u"**");
                P.SkipBlanks();
                P.SkipLine();
                P.ReadToNewLine();
                P.Compare(u"1");
                P.Skip(3);
            }
        },
    };
    for (const std::u16string& Text : Texts) {
        for (const auto& Read : Steps) {
            Run(Text, [&](TDParser& Parser) {
                Parser.EnableString = true;
                Read(Parser);
                // The read position must never pass the end of the buffer.
                EXPECT_LE(Parser.SourcePos(), Parser.BufferSize());
            });
        }
    }
}

} // namespace
