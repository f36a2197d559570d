// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's stored definitions in a real settings file: storing writes the file at once,
// all or nothing, and reading skips bad entries.
#include "uDIniFile.h"
#include "uDriver.h"
#include "uNamespace.h"
#include "uStoredDefinitionsFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class StoredDefinitionsFile : public testing::Test {
protected:
    // Built-in functions must be registered before Calculate can parse the inputs. Each process
    // gets its own folder, named from its id, and the folder is removed with all its files after
    // each test.
    void SetUp() override {
        RegisterFunctions();
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    // Binary mode keeps the CR LF line ends, so the expected text below matches byte for byte.
    std::string ReadBack() const {
        std::ifstream File(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
    }

    const fs::path Folder =
        fs::temp_directory_path() / ("tallix-stored-definitions-" + std::to_string(getpid()));
    const fs::path Path = Folder / "Tallix.ini";
};

TEST_F(StoredDefinitionsFile, StoresTheInputsDefinitionsAtOnce) {
    TStoredDefinitionsFile Stored;
    {
        TDIniFile Ini(Path.u16string());
        const TCalculation Input = Calculate(u"r := 1/3; area(w;h) := w*h; 2");
        // A false result means the store succeeded; a failure comes back as a message. r is stored
        // with its computed value, while area, which takes parameters, is stored with its text
        // only.
        EXPECT_FALSE(Stored.Store(Input.Definitions, &Ini));
        // On disk before the file object goes.
        EXPECT_EQ(ReadBack(), "\xEF\xBB\xBF\r\n[Definitions]\r\nCount=2\r\nName0=r\r\n"
                              "Text0=r := 1/3\r\nValue0=0.33333333333333333334\r\nName1=area\r\n"
                              "Text1=area(w;h) := w*h\r\n");
        // Redefining r with the stored table in use replaces its entry rather than adding one, and
        // the new text ends up last.
        const TCalculation Again = Calculate(u"r := 5", {.Definitions = Stored.Table()});
        EXPECT_FALSE(Stored.Store(Again.Definitions, &Ini));
        EXPECT_EQ(Stored.Entries().size(), 2U);
        EXPECT_EQ(Stored.Entries().back().Text, u"r := 5");
        EXPECT_EQ(Stored.Store({}, &Ini), u"The input holds no definition.");
    }
    TStoredDefinitionsFile Read;
    TDIniFile Ini(Path.u16string());
    Read.Serialize(Ini, false);
    // A fresh reader over the same file sees r = 5, so area(r; 2) is 5 * 2 = 10.
    const TCalculation Use = Calculate(u"area(r; 2)", {.Definitions = Read.Table()});
    EXPECT_EQ(Use.Value, TVector{10});
}

TEST_F(StoredDefinitionsFile, RefusesDefinitionsThatWouldMakeACycle) {
    TDIniFile Ini(Path.u16string());
    TStoredDefinitionsFile Stored;
    ASSERT_FALSE(Stored.Store(Calculate(u"g() := h()+1").Definitions, &Ini));
    const std::string Before = ReadBack();
    EXPECT_EQ(Stored.Store(Calculate(u"h() := g()").Definitions, &Ini),
              u"The definitions would make a function use itself.");
    EXPECT_EQ(Stored.Entries().size(), 1U);
    // The refused store leaves both the entries and the file on disk as they were.
    EXPECT_EQ(ReadBack(), Before);
}

TEST_F(StoredDefinitionsFile, SkipsBadEntriesWhenRead) {
    std::ofstream(Path, std::ios::binary)
        << "[Definitions]\r\nCount=4294967299\r\nName0=pi\r\nText0=pi := 3\r\nValue0=3\r\n"
           "Name1=k\r\nText1=k := 2\r\nValue1=2\r\nName2=q\r\nText2=q(a) := a*k\r\n";
    TDIniFile Ini(Path.u16string());
    TStoredDefinitionsFile Stored;
    Stored.Serialize(Ini, false);
    ASSERT_EQ(Stored.Entries().size(), 2U);
    // Of the three named entries, two survive reading. q, which uses k, still evaluates to 5 * 2 =
    // 10.
    EXPECT_EQ(Calculate(u"q(5)", {.Definitions = Stored.Table()}).Value, TVector{10});
}

} // namespace
