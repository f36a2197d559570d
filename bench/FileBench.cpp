// Text throughput of TFile: a 100 MB UTF-8 file written with Writeln and read with Readln.
#include "uFile.h"
#include "uUnicode.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int64_t FileBytes = 100'000'000;

// A folder under the system's temporary folder, removed when the benchmark ends.
class TBenchFolder {
public:
    TBenchFolder() : FFolder(std::filesystem::temp_directory_path() / "tallix-file-bench") {
        std::filesystem::remove_all(FFolder);
        std::filesystem::create_directories(FFolder);
    }
    ~TBenchFolder() { std::filesystem::remove_all(FFolder); }
    std::u16string Name(const char* File) const { return Utf8ToUtf16((FFolder / File).string()); }

private:
    std::filesystem::path FFolder;
};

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
int64_t WriteFile(const std::u16string& Name, const std::vector<std::u16string>& Lines) {
    TFile File;
    File.SetProtection(false);
    File.Open(Name, fmRewrite, SequentialScan);
    while (File.FileSize() < FileBytes) {
        for (const std::u16string& Line : Lines)
            File.Writeln(Line);
    }
    const int64_t Size = File.FileSize();
    File.Close();
    return Size;
}

void BM_Writeln(benchmark::State& State) {
    const TBenchFolder Folder;
    const std::vector<std::u16string> Lines = SampleLines();
    int64_t Bytes = 0;
    for (auto _ : State)
        Bytes += WriteFile(Folder.Name("write.txt"), Lines);
    State.SetBytesProcessed(Bytes);
}
BENCHMARK(BM_Writeln)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Readln(benchmark::State& State) {
    const TBenchFolder Folder;
    const std::u16string Name = Folder.Name("read.txt");
    WriteFile(Name, SampleLines());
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
BENCHMARK(BM_Readln)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
