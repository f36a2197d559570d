// SPDX-License-Identifier: GPL-3.0-or-later
// Text throughput of TFile: 100 MB files written with Writeln and read with Readln, in UTF-8
// and in UTF-16LE, beside a plain std::getline loop over the same UTF-8 file as the yardstick.
#include "uFile.h"
#include "uUnicode.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int64_t FileBytes = 100'000'000;

// Lines of 20 to 140 characters, a few of them outside ASCII, as in settings and logs.
std::vector<std::u16string> SampleLines() {
    std::vector<std::u16string> Lines;
    for (int I = 0; I < 1000; ++I) {
        std::u16string Line = u"Key" + Utf8ToUtf16(std::to_string(I)) + u"=";
        Line.append(static_cast<std::size_t>(20 + I * 37 % 120),
                    static_cast<char16_t>(u'a' + I % 26));
        if (I % 10 == 0)
            Line += u"\u010D\u00E9\u20AC";
        Lines.push_back(std::move(Line));
    }
    return Lines;
}

// Writes lines until the file holds FileBytes; returns the bytes written.
int64_t WriteFile(const std::u16string& Name, TFileCharset Charset) {
    static const std::vector<std::u16string> Lines = SampleLines();
    TFile File;
    File.SetProtection(false);
    File.SetCharset(Charset);
    File.Open(Name, fmRewrite, SequentialScan);
    while (File.FileSize() < FileBytes) {
        for (const std::u16string& Line : Lines)
            File.Writeln(Line);
    }
    const int64_t Size = File.FileSize();
    File.Close();
    return Size;
}

// The files every benchmark reads, written once under the system's temporary folder and
// removed when the benchmarks end.
class TBenchFiles {
public:
    TBenchFiles() : FFolder(std::filesystem::temp_directory_path() / "tallix-file-bench") {
        std::filesystem::remove_all(FFolder);
        std::filesystem::create_directories(FFolder);
        WriteFile(Name("utf8.txt"), fcUTF8);
        WriteFile(Name("utf16.txt"), fcUTF16LE);
    }
    ~TBenchFiles() { std::filesystem::remove_all(FFolder); }
    TBenchFiles(const TBenchFiles&) = delete;
    TBenchFiles& operator=(const TBenchFiles&) = delete;

    std::u16string Name(const char* File) const { return Utf8ToUtf16(Path(File)); }
    std::string Path(const char* File) const { return (FFolder / File).string(); }

    static const TBenchFiles& Get() {
        static const TBenchFiles Files;
        return Files;
    }

private:
    std::filesystem::path FFolder;
};

void BM_Writeln(benchmark::State& State) {
    const std::u16string Name = TBenchFiles::Get().Name("write.txt");
    int64_t Bytes = 0;
    for (auto _ : State)
        Bytes += WriteFile(Name, fcUTF8);
    State.SetBytesProcessed(Bytes);
}
BENCHMARK(BM_Writeln)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void ReadAll(benchmark::State& State, const char* File) {
    const std::u16string Name = TBenchFiles::Get().Name(File);
    int64_t Bytes = 0;
    for (auto _ : State) {
        TFile File;
        File.Open(Name, fmReadOnly, SequentialScan);
        std::u16string Line;
        int64_t Lines = 0;
        while (File.Readln(Line))
            ++Lines;
        benchmark::DoNotOptimize(Lines);
        Bytes += File.FileSize();
        File.Close();
    }
    State.SetBytesProcessed(Bytes);
}

void BM_ReadlnUtf8(benchmark::State& State) {
    ReadAll(State, "utf8.txt");
}
BENCHMARK(BM_ReadlnUtf8)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ReadlnUtf16(benchmark::State& State) {
    ReadAll(State, "utf16.txt");
}
BENCHMARK(BM_ReadlnUtf16)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The yardstick: the same UTF-8 file as bytes, without any conversion.
void BM_GetlineUtf8(benchmark::State& State) {
    const std::string Path = TBenchFiles::Get().Path("utf8.txt");
    int64_t Bytes = 0;
    for (auto _ : State) {
        std::ifstream In(Path, std::ios::binary);
        std::string Line;
        int64_t Lines = 0;
        while (std::getline(In, Line))
            ++Lines;
        benchmark::DoNotOptimize(Lines);
        Bytes += static_cast<int64_t>(std::filesystem::file_size(Path));
    }
    State.SetBytesProcessed(Bytes);
}
BENCHMARK(BM_GetlineUtf8)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
