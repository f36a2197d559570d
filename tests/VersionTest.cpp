// SPDX-License-Identifier: GPL-3.0-or-later
// Version texts from the web: reading them into four numbers, comparing them, and the form
// in which a message shows them.
#include "uNamespace.h"
#include "uUnicode.h"
#include "uUpdate.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// As in the program, where the fields read with the engine's functions in place.
class Version : public testing::Test {
protected:
    void SetUp() override { RegisterFunctions(); }
};

struct ParseCase {
    std::u16string_view Text;
    TVersion Expected;
};

TEST_F(Version, ParsesUpToFourFields) {
    static const ParseCase Cases[] = {
        {u"1.2.3.4", {1, 2, 3, 4}},
        {u"1.2.3", {1, 2, 3, 0}},
        {u"7", {7, 0, 0, 0}},
        {u"", {0, 0, 0, 0}},
        {u"N/A", {0, 0, 0, 0}},
        {u"1.2.3.4+build.5", {1, 2, 3, 4}},
        // The low 16 bits of each number.
        {u"65537.65535.65536", {1, 65535, 0, 0}},
        // The first field that is no number ends the reading; the fields before it stay.
        {u"2.x.5.5", {2, 0, 0, 0}},
        {u"x.1.1.1", {0, 0, 0, 0}},
        {u"1.-2.3", {1, 0, 0, 0}},
        {u"1.1+1.3", {1, 0, 0, 0}},
        {u"1e3.1", {0, 0, 0, 0}},
        {u"1.2.3.4.5", {1, 2, 3, 0}},
        {u"1..3", {1, 0, 3, 0}},
        {u" 3.1.4.1\r\n", {3, 1, 4, 1}},
        {u"99999999999.1", {0, 0, 0, 0}},
    };
    for (const ParseCase& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Text));
        const TVersion Version = ParseVersion(Row.Text);
        EXPECT_EQ(Version.Major, Row.Expected.Major);
        EXPECT_EQ(Version.Minor, Row.Expected.Minor);
        EXPECT_EQ(Version.Release, Row.Expected.Release);
        EXPECT_EQ(Version.Build, Row.Expected.Build);
    }
}

struct CompareCase {
    std::u16string_view A;
    std::u16string_view B;
    int Expected;
};

TEST_F(Version, ComparesNumbersNotTexts) {
    static const CompareCase Cases[] = {
        {u"1.2.3", u"1.2.3.0", 0},
        {u"2.x.5.5", u"2.0.0.0", 0},
        {u"N/A", u"0.0.0.0", 0},
        {u"1.10", u"1.9", 1},
        {u"1.9", u"1.10", -1},
        {u"1.2.3.4+a", u"1.2.3.4+b", 0},
        {u"1.2.3.5+a", u"1.2.3.4+z", 1},
        {u"65537", u"1", 0},
        {u"0.1.0", u"N/A", 1},
        {u"garbage", u"0.1.0", -1},
        // Unsigned: the high half of 16 bits is not negative.
        {u"40000", u"30000", 1},
        {u"1.0.0.0", u"0.65535.65535.65535", 1},
    };
    for (const CompareCase& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.A) + " vs " + Utf16ToUtf8(Row.B));
        EXPECT_EQ(CompareVersion(Row.A, Row.B), Row.Expected);
    }
}

struct ShownCase {
    std::u16string Text;
    std::u16string Expected;
};

TEST_F(Version, ShowsAtMost64PrintableCharactersOnOneLine) {
    const ShownCase Cases[] = {
        {u"1.2.3\n", u"1.2.3"},
        {u"1.2\r\n3\t4\x1b[2J\x7f\x85", u"1.234[2J"},
        {u"1.0 beta", u"1.0 beta"},
        {u"1\u20282\u20293\u202e4", u"1234"},
        {std::u16string(10000, u'9'), std::u16string(64, u'9')},
        {u"\n\n" + std::u16string(70, u'\x01') + std::u16string(70, u'a'),
         std::u16string(64, u'a')},
        // A character beyond 16 bits counts once and is never cut in half.
        {std::u16string(63, u'a') + u"\U0001F600\U0001F600",
         std::u16string(63, u'a') + u"\U0001F600"},
        {u"", u""},
    };
    for (const ShownCase& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Text.substr(0, 80)));
        EXPECT_EQ(ShownVersion(Row.Text), Row.Expected);
    }
}

} // namespace
