// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file on real files in a fresh folder: reading, the written form, the typed
// operations and what happens to damaged, foreign and unwritable files.
#include "FileSupport.h"
#include "uCalc.h"
#include "uDIniFile.h"
#include "uError.h"
#include "uMsg.h"
#include "uTextFile.h"
#include "uUnicode.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The UTF-8 byte order mark, which every expected saved file in these tests starts with.
const std::string Mark = "\xEF\xBB\xBF";

// Names in the order of the TOutputType positions; RWEnum writes the name and reads either the
// name or the position.
constexpr std::array<std::u16string_view, 4> OutputTypeNames = {u"otNumber", u"otTime",
                                                                u"otRomanNumerals", u"otText"};

// A save that rewrites the file changes its inode or its modification time, so an unchanged
// TFileId means nothing was written.
struct TFileId {
    ino_t Inode;
    timespec Changed;
};

// lstat describes a link itself rather than its target.
TFileId IdOf(const fs::path& Path) {
    struct stat Info {};
    EXPECT_EQ(lstat(Path.c_str(), &Info), 0);
    return {Info.st_ino, Info.st_mtim};
}

// Both seconds and nanoseconds are compared, as two writes within the same second differ only in
// nanoseconds.
bool SameId(const TFileId& A, const TFileId& B) {
    return A.Inode == B.Inode && A.Changed.tv_sec == B.Changed.tv_sec &&
           A.Changed.tv_nsec == B.Changed.tv_nsec;
}

// The user the checks of ownership and permissions run as: root passes every permission
// check, so under root the folder is handed to an ordinary user and the test acts as him.
constexpr uid_t OrdinaryUser = 65534;

class IniFileTest : public testing::Test {
protected:
    // mkdtemp replaces the XXXXXX with a unique suffix in place; the message window records each
    // text and answers Ignore, so a test can check that nothing was shown.
    void SetUp() override {
        std::string Template = (fs::temp_directory_path() / "tallix-ini-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
        MessageWindow = [this](TMessageLevel, std::u16string_view Text, TMsgButtons) {
            Shown.push_back(Utf16ToUtf8(Text));
            return TMsgButton::Ignore;
        };
    }
    // The effective user is restored first, and the folder made fully accessible to its owner,
    // because tests take away its write permission; errors are ignored so the clean-up itself
    // cannot fail.
    void TearDown() override {
        if (geteuid() != getuid()) {
            EXPECT_EQ(seteuid(getuid()), 0);
        }
        MessageWindow = nullptr;
        std::error_code Error;
        fs::permissions(Folder, fs::perms::owner_all, Error);
        fs::remove_all(Folder, Error);
    }

    // Under root: the folder and its files belong to an ordinary user, who acts from now on.
    void ActAsOrdinaryUser() {
        // A test not run as root already runs as an ordinary user, and nothing is handed over.
        if (geteuid() != 0)
            return;
        // lchown changes a link itself, not its target.
        for (const fs::path& Path : fs::recursive_directory_iterator(Folder))
            ASSERT_EQ(lchown(Path.c_str(), OrdinaryUser, OrdinaryUser), 0);
        ASSERT_EQ(chown(Folder.c_str(), OrdinaryUser, OrdinaryUser), 0);
        // The effective user is changed last, since after it the chown calls would no longer be
        // permitted.
        ASSERT_EQ(seteuid(OrdinaryUser), 0);
    }

    std::u16string Name(const char* File = "Tallix.ini") const {
        return Utf8ToUtf16((Folder / File).string());
    }
    fs::path Path(const char* File = "Tallix.ini") const { return Folder / File; }

    fs::path Folder;
    std::vector<std::string> Shown;
};

// Each row gives the file content and one key; a Value of nullopt means the key must not exist.
TEST_F(IniFileTest, ReadsTheFileFormat) {
    struct Case {
        const char* Name;
        std::string Content;
        std::u16string_view Section;
        std::u16string_view Ident;
        std::optional<std::u16string_view> Value;
    };
    // Only the last ] of a header is dropped, so "[a]]" names "a]"; with a duplicate section only
    // the first counts, so j in the second [S] is not found.
    const Case Cases[] = {
        {"mark and CR LF", Mark + "[Format]\r\nCurrentBase=16\r\n", u"Format", u"CurrentBase",
         u"16"},
        {"LF without mark", "[Format]\nCurrentBase=16", u"Format", u"CurrentBase", u"16"},
        {"CR alone ends a line", "[Format]\rCurrentBase=16\r", u"Format", u"CurrentBase", u"16"},
        {"empty lines skipped", "\n\n[Format]\r\n\r\n\nCurrentBase=16", u"Format", u"CurrentBase",
         u"16"},
        {"value after the first =", "[Options]\nInput=a=b", u"Options", u"Input", u"a=b"},
        {"key without =", "[Favorites]\nCount", u"Favorites", u"Count", u""},
        {"lines before a section ignored", "CurrentBase=16\n[Format]\n", u"Format", u"CurrentBase",
         std::nullopt},
        {"header without ]", "[View\nChart=1", u"View", u"Chart", u"1"},
        {"only the last ] dropped", "[a]]\nk=v", u"a]", u"k", u"v"},
        {"nothing trimmed", "[S]\n K = v ", u"S", u" K ", u" v "},
        {"; is no comment", "[S]\n;k=v", u"S", u";k", u"v"},
        {"names compared with case", "[S]\nKey=v", u"S", u"key", std::nullopt},
        {"first duplicate key wins", "[S]\nk=1\nk=2", u"S", u"k", u"1"},
        {"first duplicate section wins", "[S]\nk=1\n[S]\nk=2\nj=3", u"S", u"j", std::nullopt},
        {"UTF-8 without mark", "[S]\nk=\xC4\x8D", u"S", u"k", u"\u010D"},
        {"ANSI when not UTF-8", "[S]\nk=\xE9", u"S", u"k", u"\u00E9"},
        {"invalid UTF-8 after the mark",
         Mark + "[S]\nk=a\xFF"
                "b",
         u"S", u"k", u"a\uFFFDb"},
        {"UTF-16LE with its mark", std::string("\xFF\xFE[\0S\0]\0\n\0k\0=\0\x0D\x01", 16), u"S",
         u"k", u"\u010D"},
    };
    // Every row rewrites the file and opens a new object, so no row sees the state of the previous
    // one.
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Row.Name);
        WriteFile(Path(), Row.Content);
        TDIniFile Ini(Name());
        EXPECT_EQ(Ini.ValueExists(Row.Section, Row.Ident), Row.Value.has_value());
        if (Row.Value) {
            // The fall-back "-" would show up if the key existed but its value could not be found.
            EXPECT_EQ(Ini.ReadString(Row.Section, Row.Ident, u"-"), *Row.Value);
        }
    }
}

// An existing key keeps its place with the new value, a new key goes to the end of its section and
// a new section to the end of the file, with an empty line before each header.
TEST_F(IniFileTest, WritesTheFileFormatAndAppendsNewSectionsAndKeys) {
    WriteFile(Path(), "[A]\nX=1\n[B]\nZ=3\n");
    {
        TDIniFile Ini(Name());
        Ini.WriteString(u"A", u"Y", u"2");
        Ini.WriteString(u"C", u"W", u"\u010D");
        Ini.WriteString(u"A", u"X", u"one");
        EXPECT_FALSE(Ini.FileSaved());
        EXPECT_TRUE(Ini.SaveToFile());
        EXPECT_TRUE(Ini.FileSaved());
    }
    EXPECT_EQ(ReadFile(Path()), Mark + "\r\n[A]\r\nX=one\r\nY=2\r\n\r\n[B]\r\nZ=3\r\n\r\n[C]\r\n"
                                       "W=\xC4\x8D\r\n");
}

// Each CR and each LF becomes one space, so "k\r\n[Other]" turns into "k  [Other]" with two spaces
// and no new section or key can appear.
TEST_F(IniFileTest, LineBreaksInNamesAndValuesCannotMakeKeysOrSections) {
    {
        TDIniFile Ini(Name());
        Ini.WriteString(u"S\nT", u"k\r\n[Other]", u"v\nx=1");
    }
    EXPECT_EQ(ReadFile(Path()), Mark + "\r\n[S T]\r\nk  [Other]=v x=1\r\n");
}

// Reading a missing file creates nothing; saving an empty one writes only the mark and one CR LF.
TEST_F(IniFileTest, ANewFileIsMadeAtTheFirstSaveAndAnEmptyOneHoldsTheMarkAndOneLine) {
    TDIniFile Ini(Name());
    EXPECT_EQ(Ini.ReadString(u"S", u"k", u"default"), u"default");
    EXPECT_FALSE(fs::exists(Path()));
    EXPECT_TRUE(Ini.SaveToFile());
    EXPECT_EQ(ReadFile(Path()), Mark + "\r\n");
}

// Writing the same value again still clears FileSaved, but the save finds the text unchanged and
// reports success without touching the file: inode and time stay the same, while 8 really replaces
// it.
TEST_F(IniFileTest, AnUnchangedSaveWritesNothing) {
    TDIniFile Ini(Name());
    Ini.WriteNum(u"Format", u"CurrentBase", 16);
    ASSERT_TRUE(Ini.SaveToFile());
    const TFileId First = IdOf(Path());

    Ini.WriteNum(u"Format", u"CurrentBase", 16);
    EXPECT_FALSE(Ini.FileSaved());
    EXPECT_TRUE(Ini.SaveToFile());
    EXPECT_TRUE(Ini.FileSaved());
    EXPECT_TRUE(SameId(First, IdOf(Path())));

    Ini.WriteNum(u"Format", u"CurrentBase", 8);
    EXPECT_TRUE(Ini.SaveToFile());
    EXPECT_FALSE(SameId(First, IdOf(Path())));
}

// Only reading leaves the file as it was, even though it is not in the written form; a change is
// saved by the destructor.
TEST_F(IniFileTest, TheDestructorWritesOnlyWhatChanged) {
    WriteFile(Path(), Mark + "\r\n[S]\r\nk=1\r\n");
    const TFileId Before = IdOf(Path());
    {
        TDIniFile Ini(Name());
        EXPECT_EQ(Ini.ReadNum(u"S", u"k", 0), 1);
    }
    EXPECT_TRUE(SameId(Before, IdOf(Path())));
    {
        TDIniFile Ini(Name());
        Ini.WriteNum(u"S", u"k", 2);
    }
    EXPECT_EQ(ReadFile(Path()), Mark + "\r\n[S]\r\nk=2\r\n");
}

// Commas are dropped wherever they stand ("1,,0,0" gives 100), each minus flips the sign ("--+7"
// gives 7), digits end at the first other character, no digits give 0, and only an empty value
// gives the fall-back 42; 18446744073709551617 is 2^64 + 1 and wraps to 1.
TEST_F(IniFileTest, ReadsIntegers) {
    struct Case {
        std::u16string_view Stored;
        int64_t Expected;
    };
    const Case Cases[] = {
        {u"1,234", 1234},
        {u" -5", -5},
        {u"\t--+7", 7},
        {u"12abc", 12},
        {u"abc", 0},
        {u"-", 0},
        {u"1,,0,0", 100},
        {u",-,3", -3},
        {u"99999999999", 99999999999},
        {u"18446744073709551617", 1},
        {u"", 42},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Stored));
        TDIniFile Ini(Name());
        Ini.WriteString(u"S", u"k", Row.Stored);
        EXPECT_EQ(Ini.ReadNum(u"S", u"k", 42), Row.Expected);
    }
    TDIniFile Ini(Name());
    EXPECT_EQ(Ini.ReadNum(u"S", u"missing", 42), 42);
    EXPECT_TRUE(Ini.ReadBool(u"S", u"missing", true));
    Ini.WriteString(u"S", u"Bool", u"2");
    // Any nonzero number reads as true.
    EXPECT_TRUE(Ini.ReadBool(u"S", u"Bool", false));
}

// Only the low bits are kept: 300 into 8 bits is 300 - 256 = 44, and -1 into 16 unsigned bits is
// 65535; the write passes an assignment expression so Precision is set to -7 and then written.
TEST_F(IniFileTest, IntegersReadIntoNarrowVariablesKeepTheirLowBits) {
    WriteFile(Path(), "[Format]\nCurrentBase=300\nPrecision=99999999999\nNegative=-1\n");
    TDIniFile Ini(Name());
    uint8_t Base = 10;
    int32_t Precision = 2;
    uint16_t Negative = 0;
    Ini.RWNum(u"Format", u"CurrentBase", Base, false);
    Ini.RWNum(u"Format", u"Precision", Precision, false);
    Ini.RWNum(u"Format", u"Negative", Negative, false);
    EXPECT_EQ(Base, 44);
    EXPECT_EQ(Precision, static_cast<int32_t>(99999999999 % (int64_t{1} << 32)));
    EXPECT_EQ(Negative, 65535);
    Ini.RWNum(u"Format", u"Precision", Precision = -7, true);
    EXPECT_EQ(Ini.ReadString(u"Format", u"Precision", {}), u"-7");
}

// A long double is written without trailing zeros and read back exactly; commas between digits are
// accepted, and an unreadable number throws instead of giving the fall-back.
TEST_F(IniFileTest, ReadsAndWritesExtendedValues) {
    TDIniFile Ini(Name());
    long double Value = 1234.5L;
    Ini.RWNum(u"S", u"Value", Value, true);
    EXPECT_EQ(Ini.ReadString(u"S", u"Value", {}), u"1234.5");
    Value = 0;
    Ini.RWNum(u"S", u"Value", Value, false);
    EXPECT_EQ(Value, 1234.5L);
    Ini.WriteString(u"S", u"Grouped", u"1,234.25");
    EXPECT_EQ(Ini.ReadFloat(u"S", u"Grouped", 0), 1234.25L);
    EXPECT_EQ(Ini.ReadFloat(u"S", u"Missing", 7), 7);
    Ini.WriteString(u"S", u"Bad", u"1+");
    EXPECT_THROW(Ini.ReadFloat(u"S", u"Bad", 0), EError);
}

TEST_F(IniFileTest, ReadsAndWritesDateTimes) {
    // 2010-05-17 09:04:05.120
    const double When = 40315 + 32645120.0 / 86400000.0;
    TDIniFile Ini(Name());
    Ini.WriteDateTime(u"S", u"When", When);
    // The trailing zero of the milliseconds is not written; a time of 0 is written as an empty
    // value.
    EXPECT_EQ(Ini.ReadString(u"S", u"When", {}), u"2010-05-17 09:04:05.12");
    EXPECT_NEAR(Ini.ReadDateTime(u"S", u"When", 1), When, 1e-9);
    Ini.WriteDateTime(u"S", u"Zero", 0);
    EXPECT_EQ(Ini.ReadString(u"S", u"Zero", u"-"), u"");

    struct Case {
        std::u16string_view Stored;
        double Expected;
    };
    // An empty value gives the fall-back 5, while an unreadable or impossible date gives 0 and
    // shows no message.
    const Case Cases[] = {{u"", 5}, {u"~", 0}, {u"2010-05-17", 40315}, {u"2010-13-45", 0}};
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Stored));
        Ini.WriteString(u"S", u"k", Row.Stored);
        EXPECT_EQ(Ini.ReadDateTime(u"S", u"k", 5), Row.Expected);
    }
    EXPECT_EQ(Ini.ReadDateTime(u"S", u"Missing", 5), 0);
    EXPECT_TRUE(Shown.empty());
}

// Names are compared with case, positions are accepted with commas dropped ("0,3" is 3, otText),
// and an unknown name or a position outside 0 to 3 leaves the variable as it was.
TEST_F(IniFileTest, ReadsEnumerationsByNameOrPosition) {
    struct Case {
        std::u16string_view Stored;
        TOutputType Expected;
    };
    const Case Cases[] = {
        {u"otRomanNumerals", otRomanNumerals},
        {u"2", otRomanNumerals},
        {u"0,3", otText},
        {u"9", otTime},
        {u"-1", otTime},
        {u"otBogus", otTime},
        {u"OTTEXT", otTime},
        {u"", otTime},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Stored));
        TDIniFile Ini(Name());
        Ini.WriteString(u"Format", u"OutputType", Row.Stored);
        TOutputType Value = otTime;
        // The type name "TOutputType" is passed, yet the key read and written is "OutputType".
        Ini.RWEnum(u"Format", u"TOutputType", OutputTypeNames, Value, false);
        EXPECT_EQ(Value, Row.Expected);
    }
    TDIniFile Ini(Name());
    TOutputType Value = otText;
    Ini.RWEnum(u"Format", u"TOutputType", OutputTypeNames, Value, true);
    EXPECT_EQ(Ini.ReadString(u"Format", u"OutputType", {}), u"otText");
}

// A write stores LineCount and Line0 onward, and removes the keys of lines beyond the new count; a
// read appends to the vector, so "kept" stays in front.
TEST_F(IniFileTest, StringsDropTheLinesOfALongerEarlierWrite) {
    TDIniFile Ini(Name());
    std::vector<std::u16string> Lines = {u"a", u"b", u"c", u"d", u"e"};
    Ini.RWStrings(u"Lines", Lines, true);
    Lines = {u"x", u"y"};
    Ini.RWStrings(u"Lines", Lines, true);
    EXPECT_EQ(Ini.ReadSection(u"Lines"),
              (std::vector<std::u16string>{u"LineCount=2", u"Line0=x", u"Line1=y"}));

    std::vector<std::u16string> Read = {u"kept"};
    Ini.RWStrings(u"Lines", Read, false);
    EXPECT_EQ(Read, (std::vector<std::u16string>{u"kept", u"x", u"y"}));

    // A missing key gives an empty line; a damaged count no more lines than the section has.
    Ini.DeleteValue(u"Lines", u"Line0");
    Read.clear();
    Ini.RWStrings(u"Lines", Read, false);
    EXPECT_EQ(Read, (std::vector<std::u16string>{u"", u"y"}));
    Ini.WriteString(u"Lines", u"LineCount", u"99999999999");
    Read.clear();
    Ini.RWStrings(u"Lines", Read, false);
    EXPECT_EQ(Read.size(), 2u);
}

// CR, LF, tab and backslash become two-character escapes and the control character 0x01 becomes
// \001, while č is kept as it is; a missing key leaves the variable unchanged.
TEST_F(IniFileTest, MultilineStringsAreEscapedOnOneLine) {
    std::u16string Input = u"1+\r\n2\t\\ \u010D\x01";
    {
        TDIniFile Ini(Name());
        Ini.RWMultilineString(u"Options", u"Input", Input, true);
        EXPECT_EQ(Ini.ReadString(u"Options", u"Input", {}), u"1+\\r\\n2\\t\\\\ \u010D\\001");
    }
    TDIniFile Ini(Name());
    std::u16string Read = u"default";
    Ini.RWMultilineString(u"Options", u"Missing", Read, false);
    EXPECT_EQ(Read, u"default");
    Ini.RWMultilineString(u"Options", u"Input", Read, false);
    EXPECT_EQ(Read, Input);
}

// The two [A] sections count separately: names are searched in the first one only, and
// DeleteSection removes only the first, so the later [A] then answers.
TEST_F(IniFileTest, SectionOperations) {
    WriteFile(Path(), "[A]\nx=1\ny=2\n[B]\nz=3\n[A]\nw=4\n");
    TDIniFile Ini(Name());
    EXPECT_EQ(Ini.SectionCount(), 3);
    EXPECT_EQ(Ini.GetSectionIndex(u"B"), 1);
    EXPECT_EQ(Ini.GetSectionIndex(u"C"), -1);
    EXPECT_EQ(Ini.GetSectionName(2), u"A");
    EXPECT_EQ(Ini.GetSectionName(-1), u"");
    EXPECT_EQ(Ini.GetValueIndex(0, u"y"), 1);
    EXPECT_EQ(Ini.GetValueIndex(0, u"w"), -1);

    Ini.DeleteValue(u"A", u"x");
    Ini.EmptySection(u"B");
    // AddValue takes a section index and adds the key with an empty value, and AddSection adds a
    // further [B] even though one exists, as ToText shows at its end.
    Ini.AddValue(1, u"v");
    Ini.AddSection(u"B");
    EXPECT_EQ(Ini.ReadSection(u"A"), (std::vector<std::u16string>{u"y=2"}));
    EXPECT_EQ(Ini.ReadSection(u"B"), (std::vector<std::u16string>{u"v="}));
    Ini.DeleteSection(u"A");
    EXPECT_EQ(Ini.ReadSection(u"A"), (std::vector<std::u16string>{u"w=4"}));
    EXPECT_EQ(Ini.ToText(), u"\r\n[B]\r\nv=\r\n\r\n[A]\r\nw=4\r\n\r\n[B]\r\n");
}

// Long sections are searched through an index, which must find the first of equal keys
// and follow removals.
TEST_F(IniFileTest, LongSectionsFindTheFirstKeyAfterEveryChange) {
    // One hundred keys k0 to k99 and then a second k5 at the end.
    std::string Content = "[S]\n";
    for (int Key = 0; Key < 100; ++Key)
        Content += "k" + std::to_string(Key) + "=" + std::to_string(Key) + "\n";
    WriteFile(Path(), Content + "k5=again\n");
    TDIniFile Ini(Name());
    EXPECT_EQ(Ini.ReadString(u"S", u"k5", {}), u"5");
    EXPECT_EQ(Ini.GetValueIndex(0, u"k99"), 99);
    Ini.DeleteValue(u"S", u"k5");
    // Deleting the first k5 makes the later duplicate the one found, and every later key moves
    // down one place, so k99 goes from 99 to 98.
    EXPECT_EQ(Ini.ReadString(u"S", u"k5", {}), u"again");
    EXPECT_EQ(Ini.GetValueIndex(0, u"k99"), 98);
    Ini.WriteString(u"S", u"new", u"1");
    Ini.WriteString(u"S", u"new", u"2");
    // AddValue appends a second "new" after the first: 99 remaining keys k0 to k99 plus the second
    // k5 make 100 entries before it, and the first one, with value 2, is still found.
    Ini.AddValue(0, u"new");
    EXPECT_EQ(Ini.ReadString(u"S", u"new", {}), u"2");
    EXPECT_EQ(Ini.GetValueIndex(0, u"new"), 100);
    Ini.EmptySection(u"S");
    EXPECT_FALSE(Ini.ValueExists(u"S", u"k1"));
}

// NameWithoutNumber drops trailing digits and then one underscore; ControlKeyName also drops a
// leading Edit, dButton, Button, ComboBox or Memo, and when it drops one the number is kept
// ("EditName1" gives "Name1").
TEST_F(IniFileTest, KeyNamesFromComponentNames) {
    struct Case {
        std::u16string_view Name;
        std::u16string_view WithoutNumber;
        std::u16string_view ControlKey;
    };
    const Case Cases[] = {
        {u"SyntaxHighlight1", u"SyntaxHighlight", u"SyntaxHighlight"},
        {u"Line_12", u"Line", u"Line"},
        {u"Line__12", u"Line_", u"Line_"},
        {u"Base", u"Base", u"Base"},
        {u"123", u"", u""},
        {u"_1", u"", u""},
        {u"EditName1", u"EditName", u"Name1"},
        {u"dButtonOk", u"dButtonOk", u"Ok"},
        {u"ButtonOk2", u"ButtonOk", u"Ok2"},
        {u"ComboBoxBase", u"ComboBoxBase", u"Base"},
        {u"MemoText", u"MemoText", u"Text"},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Name));
        EXPECT_EQ(NameWithoutNumber(Row.Name), Row.WithoutNumber);
        EXPECT_EQ(ControlKeyName(Row.Name), Row.ControlKey);
    }
}

// Registering reads at once, RWAll(false) reads and RWAll(true) writes; unregistering makes one
// more write, which is how the value 4 reaches the settings, while a second unregister and a later
// RWAll(true) add no call, giving four calls in all.
TEST_F(IniFileTest, RegisteredRoutinesReadAtOnceAndOnEveryReloadAndWriteOnEverySave) {
    WriteFile(Path(), "[M]\nValue=1\n");
    TDIniFile Ini(Name());
    int64_t Value = 0;
    std::vector<bool> Calls;
    int Owner = 0;
    Ini.RegisterRW(&Owner, [&](bool Save) {
        Calls.push_back(Save);
        Ini.RWInt64(u"M", u"Value", Value, Save);
    });
    Ini.RegisterRW(&Ini, nullptr);
    EXPECT_EQ(Value, 1);

    // Changing the file does not reach the variable until RWAll(false) reads it again.
    WriteFile(Path(), "[M]\nValue=2\n");
    EXPECT_EQ(Value, 1);
    Ini.RWAll(false);
    EXPECT_EQ(Value, 2);

    Value = 3;
    Ini.RWAll(true);
    EXPECT_EQ(ReadFile(Path()), Mark + "\r\n[M]\r\nValue=3\r\n");

    Value = 4;
    Ini.UnregisterRW(&Owner);
    Ini.UnregisterRW(&Owner);
    EXPECT_EQ(Ini.ReadNum(u"M", u"Value", 0), 4);
    Ini.RWAll(true);
    EXPECT_EQ(Calls, (std::vector<bool>{false, false, true, true}));
}

// Opening another file reads it and runs the registered routines, so Value gets 7 from Other.ini.
TEST_F(IniFileTest, ANewFileNameReloads) {
    WriteFile(Path("Other.ini"), "[M]\nValue=7\n");
    TDIniFile Ini(Name());
    int64_t Value = 0;
    Ini.RegisterRW(&Value, [&](bool Save) { Ini.RWInt64(u"M", u"Value", Value, Save); });
    EXPECT_EQ(Value, 0);
    EXPECT_TRUE(Ini.Open(Name("Other.ini")));
    EXPECT_EQ(Value, 7);
    Ini.UnregisterRW(&Value);
}

// Damaged files start with the fall-backs, never stop the program and are replaced by a
// sound file at the next save.
TEST_F(IniFileTest, DamagedFilesGiveTheFallBacks) {
    // A fixed seed makes the garbage the same on every run.
    std::mt19937 Random(7);
    std::string Garbage(100000, '\0');
    for (char& Byte : Garbage)
        Byte = static_cast<char>(Random());
    const auto Repeated = [](std::string_view Head, std::string_view Line, size_t Bytes) {
        std::string Text(Head);
        while (Text.size() < Bytes)
            Text += Line;
        return Text;
    };
    const std::string Format = "[Format]\nCurrentBase=16\n";
    struct Case {
        const char* Name;
        std::string Content;
        uint8_t Base;
    };
    const Case Cases[] = {
        {"empty", "", 10},
        {"only a mark", Mark, 10},
        {"binary garbage", Garbage, 10},
        {"50 MB", Repeated(Format, "Favorite=" + std::string(90, 'x') + "\n", 50'000'000), 10},
        {"too many keys", Repeated(Format, "k\n", 2 * MaxIniEntries + Format.size() + 2), 10},
        {"as many keys as kept", Repeated(Format, "k\n", 2 * MaxIniEntries - 2), 16},
        {"an overlong line",
         "[Format]\nInput=" + std::string(MaxIniLineLength, 'x') + "\nCurrentBase=16", 16},
        {"absurd base", "[Format]\nCurrentBase=-5", 251},
        {"invalid UTF-8", "[Format]\nInput=\xC3\x28\xFF\nCurrentBase=16", 16},
        {"a NUL inside", std::string("[Format]\nCurrent\0Base=16", 24), 10},
    };
    // Each row must read without failing, keep at most MaxIniEntries sections and, after a save,
    // give a file that a new object reads correctly.
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Row.Name);
        WriteFile(Path(), Row.Content);
        {
            TDIniFile Ini(Name());
            uint8_t Base = 10;
            Ini.RWNum(u"Format", u"CurrentBase", Base, false);
            EXPECT_EQ(Base, Row.Base);
            EXPECT_LE(static_cast<size_t>(Ini.SectionCount()), MaxIniEntries);
            Ini.WriteNum(u"Format", u"Precision", 2);
            EXPECT_TRUE(Ini.SaveToFile());
        }
        TDIniFile Again(Name());
        EXPECT_EQ(Again.ReadNum(u"Format", u"Precision", 0), 2);
    }
}

// MaxIniEntries further keys push the settings beyond the bound, so the save fails and the old
// file is not rewritten, not even into the written form.
TEST_F(IniFileTest, SettingsBeyondTheBoundsAreNotWritten) {
    WriteFile(Path(), "[S]\nk=1\n");
    TDIniFile Ini(Name());
    Ini.AddSection(u"Many");
    for (size_t Index = 0; Index < MaxIniEntries; ++Index)
        Ini.AddValue(1, u"k");
    EXPECT_FALSE(Ini.SaveToFile());
    EXPECT_EQ(ReadFile(Path()), "[S]\nk=1\n");

    Ini.DeleteSection(u"Many");
    // The euro sign takes 3 bytes in UTF-8, so MaxIniFileBytes / 3 of them make a value of about
    // MaxIniFileBytes bytes alone; the save fails and FileSaved stays false.
    Ini.WriteString(u"S", u"Long", std::u16string(MaxIniFileBytes / 3, u'\u20AC'));
    EXPECT_FALSE(Ini.SaveToFile());
    EXPECT_FALSE(Ini.FileSaved());
    EXPECT_EQ(ReadFile(Path()), "[S]\nk=1\n");
}

// The link is read through to its target, but the save neither replaces the link nor writes the
// target, and WriteRefusal gives the reason.
TEST_F(IniFileTest, ALinkIsReadButNotWrittenThrough) {
    WriteFile(Path("Elsewhere.ini"), "[S]\nk=1\n");
    fs::create_symlink(Path("Elsewhere.ini"), Path());
    TDIniFile Ini(Name());
    EXPECT_EQ(Ini.ReadNum(u"S", u"k", 0), 1);
    Ini.WriteNum(u"S", u"k", 2);
    EXPECT_FALSE(Ini.SaveToFile());
    EXPECT_FALSE(Ini.FileSaved());
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(ReadFile(Path("Elsewhere.ini")), "[S]\nk=1\n");
    EXPECT_EQ(WriteRefusal(Name()), Name() + u" is a link to elsewhere");
}

// The file is first handed to the ordinary user, then given back while the folder is handed over,
// so both refusals are checked.
TEST_F(IniFileTest, FilesThatAnotherUserControlsAreNotWritten) {
    if (geteuid() != 0)
        GTEST_SKIP() << "handing files to another user needs root";
    WriteFile(Path(), "[S]\nk=1\n");
    ASSERT_EQ(chown(Path().c_str(), OrdinaryUser, OrdinaryUser), 0);
    EXPECT_EQ(WriteRefusal(Name()), Name() + u" belongs to another user");
    ASSERT_EQ(chown(Path().c_str(), 0, 0), 0);
    ASSERT_EQ(chown(Folder.c_str(), OrdinaryUser, OrdinaryUser), 0);
    TDIniFile Ini(Name());
    Ini.WriteNum(u"S", u"k", 2);
    EXPECT_FALSE(Ini.SaveToFile());
    EXPECT_EQ(ReadFile(Path()), "[S]\nk=1\n");
    EXPECT_EQ(WriteRefusal(Name()), Name() + u": the folder belongs to another user");
}

// The file itself stays writable; without write permission on the folder the save fails quietly,
// keeps the old content and stays pending, and the next SaveToFile succeeds once the permission is
// back.
TEST_F(IniFileTest, AFailedWriteKeepsTheOldFileAndIsTriedAgain) {
    WriteFile(Path(), "[S]\nk=1\n");
    ActAsOrdinaryUser();
    TDIniFile Ini(Name());
    Ini.WriteNum(u"S", u"k", 2);
    fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(Ini.SaveToFile());
    EXPECT_FALSE(Ini.FileSaved());
    EXPECT_EQ(ReadFile(Path()), "[S]\nk=1\n");
    EXPECT_TRUE(Shown.empty());

    fs::permissions(Folder, fs::perms::owner_all);
    EXPECT_TRUE(Ini.SaveToFile());
    EXPECT_TRUE(Ini.FileSaved());
    EXPECT_EQ(ReadFile(Path()), Mark + "\r\n[S]\r\nk=2\r\n");
}

// A file that exists but cannot be read gives the fall-backs and is not replaced; once readable it
// is read at the next access, and the save keeps its k=1 alongside the new j=2.
TEST_F(IniFileTest, AFileThatCannotBeReadIsTriedAgainAndNeverOverwritten) {
    WriteFile(Path(), "[S]\nk=1\n");
    ActAsOrdinaryUser();
    fs::permissions(Path(), fs::perms::none);
    TDIniFile Ini(Name());
    EXPECT_EQ(Ini.ReadNum(u"S", u"k", 5), 5);
    Ini.WriteNum(u"S", u"j", 2);
    EXPECT_FALSE(Ini.SaveToFile());

    fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Ini.ReadNum(u"S", u"k", 5), 1);
    EXPECT_TRUE(Ini.SaveToFile());
    EXPECT_EQ(ReadFile(Path()), Mark + "\r\n[S]\r\nk=1\r\nj=2\r\n");
    EXPECT_TRUE(Shown.empty());
}

// A named pipe is neither read, which gives the fall-back 5, nor written, and WriteRefusal names
// the reason.
TEST_F(IniFileTest, APipeIsNeitherReadNorWritten) {
    ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
    TDIniFile Ini(Name());
    EXPECT_EQ(Ini.ReadNum(u"S", u"k", 5), 5);
    Ini.WriteNum(u"S", u"k", 2);
    EXPECT_FALSE(Ini.SaveToFile());
    EXPECT_EQ(WriteRefusal(Name()), Name() + u" is not a regular file");
}

} // namespace
