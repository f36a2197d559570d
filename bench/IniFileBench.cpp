// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the settings file with 10,000 favorites-like rows of 5 keys each: the routine that
// writes every value into memory, then the save, which compares the bytes with the file and
// writes only when they differ.
#include "uDIniFile.h"
#include "uUnicode.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 10000;

struct TRow {
    std::u16string Name;
    std::u16string Text;
    std::u16string Created;
    int64_t Uses;
    bool Pinned;
};

std::vector<TRow> SampleRows() {
    std::vector<TRow> Table;
    for (int Row = 0; Row < Rows; ++Row) {
        const std::u16string Number = Utf8ToUtf16(std::to_string(Row));
        Table.push_back({u"Favorite " + Number,
                         u"sin(" + Number + u"*pi/180)^2 + cos(x)\u00B2 / " + Number,
                         u"2026-12-16 19:26:28.12", Row * 7, Row % 3 == 0});
    }
    return Table;
}

// Keys as a table model writes them: the row number, "_", the column.
void WriteRows(TDIniFile& Ini, std::vector<TRow>& Table, bool Save) {
    size_t Count = Table.size();
    Ini.RWNum(u"Favorites", u"Count", Count, Save);
    for (size_t Row = 0; Row < Table.size(); ++Row) {
        const std::u16string Key = Utf8ToUtf16(std::to_string(Row)) + u"_";
        Ini.RWString(u"Favorites", Key + u"Name", Table[Row].Name, Save);
        Ini.RWMultilineString(u"Favorites", Key + u"Text", Table[Row].Text, Save);
        Ini.RWString(u"Favorites", Key + u"Created", Table[Row].Created, Save);
        Ini.RWNum(u"Favorites", Key + u"Uses", Table[Row].Uses, Save);
        Ini.RWBool(u"Favorites", Key + u"Pinned", Table[Row].Pinned, Save);
    }
}

class TBenchFolder {
public:
    TBenchFolder() : FFolder(std::filesystem::temp_directory_path() / "tallix-ini-bench") {
        std::filesystem::remove_all(FFolder);
        std::filesystem::create_directories(FFolder);
    }
    ~TBenchFolder() { std::filesystem::remove_all(FFolder); }
    std::u16string Name() const { return Utf8ToUtf16((FFolder / "Tallix.ini").string()); }

private:
    std::filesystem::path FFolder;
};

// Nothing changed since the last save: every value is written into memory again and the
// bytes compared; the disk is not written.
void BM_SaveUnchanged(benchmark::State& State) {
    TBenchFolder Folder;
    std::vector<TRow> Table = SampleRows();
    TDIniFile Ini(Folder.Name());
    Ini.RegisterRW(&Table, [&](bool Save) { WriteRows(Ini, Table, Save); });
    Ini.RWAll(true);
    for (auto _ : State)
        Ini.RWAll(true);
    State.counters["bytes"] = static_cast<double>(
        std::filesystem::file_size(std::filesystem::path(Utf16ToUtf8(Folder.Name()))));
    Ini.UnregisterRW(&Table);
}
BENCHMARK(BM_SaveUnchanged)->Unit(benchmark::kMillisecond);

// One value changed before every save: the whole file is written through the protected
// rewrite.
void BM_SaveChanged(benchmark::State& State) {
    TBenchFolder Folder;
    std::vector<TRow> Table = SampleRows();
    TDIniFile Ini(Folder.Name());
    Ini.RegisterRW(&Table, [&](bool Save) { WriteRows(Ini, Table, Save); });
    for (auto _ : State) {
        ++Table.front().Uses;
        Ini.RWAll(true);
    }
    Ini.UnregisterRW(&Table);
}
BENCHMARK(BM_SaveChanged)->Unit(benchmark::kMillisecond);

// The start: the file read and every value read back.
void BM_Load(benchmark::State& State) {
    TBenchFolder Folder;
    std::vector<TRow> Table = SampleRows();
    {
        TDIniFile Ini(Folder.Name());
        WriteRows(Ini, Table, true);
    }
    for (auto _ : State) {
        TDIniFile Ini(Folder.Name());
        WriteRows(Ini, Table, false);
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

} // namespace
