// SPDX-License-Identifier: GPL-3.0-or-later
#include "uLog.h"

#include "uEscape.h"
#include "uOutputFormat.h"
#include "uUnicode.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <utility>

std::u16string ProgramVersion;
TLog* MainLog = nullptr;

namespace {

// X.log, X1.log, X12.log, ... X12345678.log.
constexpr int LogNameAttempts = 9;
// Milliseconds per day, 24 * 60 * 60 * 1000, which turns a time of day into the fraction of a day
// count.
constexpr double MsPerDay = 86400000.0;

std::filesystem::path PathOf(std::u16string_view FileName) {
    return std::filesystem::path(Utf16ToUtf8(FileName));
}

// Name with Insert placed before the extension: ("/a/X.log", "12") gives "/a/X12.log".
std::u16string InsertBeforeExtension(std::u16string_view FileName, std::u16string_view Insert) {
    const size_t Slash = FileName.find_last_of(u'/');
    size_t Dot = FileName.find_last_of(u'.');
    // A dot before the last slash belongs to a folder name, so the insert goes at the end:
    // ("/a.b/X", "1") gives "/a.b/X1".
    if (Dot == std::u16string_view::npos || (Slash != std::u16string_view::npos && Dot < Slash)) {
        Dot = FileName.size();
    }
    std::u16string Result(FileName.substr(0, Dot));
    Result += Insert;
    Result += FileName.substr(Dot);
    return Result;
}

// Clears a flag on every path out of a write.
class TWriting {
public:
    explicit TWriting(bool& Flag) : FFlag(Flag) { FFlag = true; }
    ~TWriting() { FFlag = false; }
    TWriting(const TWriting&) = delete;
    TWriting& operator=(const TWriting&) = delete;

private:
    bool& FFlag;
};

} // namespace

// Whole days since the epoch plus the time of day as a fraction: local noon of 31 December 1899
// gives Day - Epoch = 1 and Ms = 43200000, so 1 + 0.5 = 1.5.
double LocalDateTime(time_t Seconds, long Milliseconds) {
    using namespace std::chrono;
    std::tm Local{};
    // A time that localtime_r cannot convert yields 0, the epoch itself.
    if (localtime_r(&Seconds, &Local) == nullptr) {
        return 0;
    }
    const sys_days Day = year{Local.tm_year + 1900} /
                         month{static_cast<unsigned>(Local.tm_mon + 1)} /
                         day{static_cast<unsigned>(Local.tm_mday)};
    constexpr sys_days Epoch = year{1899} / December / 30;
    const long Ms =
        ((Local.tm_hour * 60L + Local.tm_min) * 60L + Local.tm_sec) * 1000L + Milliseconds;
    return static_cast<double>((Day - Epoch).count()) + static_cast<double>(Ms) / MsPerDay;
}

double LocalNow() {
    timespec Now{};
    clock_gettime(CLOCK_REALTIME, &Now);
    // Nanoseconds are cut to whole milliseconds.
    return LocalDateTime(Now.tv_sec, Now.tv_nsec / 1000000);
}

TLog::TLog(std::u16string_view FileName, TMessageLevel LogLevel, bool DirectWrite)
    : FFileName(FileName), FRetry(FileCallbacks().Retry),
      FFile(std::make_unique<TFile>(TFileLogger(), FRetry)), FDirectWrite(DirectWrite),
      FLoggingLevel(LogLevel) {
    // When no name could be opened, no Started entry is written, and Opened stays false, so Add
    // and Flush write nothing.
    if (!OpenFile()) {
        return;
    }
    // The header goes only into an empty file, whether new or just archived; when reopening after
    // archiving fails, nothing is written.
    if (ArchiveIfTooLarge() && FFile->FileSize() == 0) {
        WriteWhole(Utf16ToUtf8(LogHeader), false);
    }
    // A file left without a final line end makes the next write begin with CR LF.
    FLineOpen = FFile->Opened() && !EndsWithLineEnd();
    std::u16string Started = u"Started Version ";
    Started += ProgramVersion;
    Add(Started, mlInformation);
}

TLog::~TLog() {
    // Added before Flush, so a buffered log writes it together with the pending entries.
    Add(u"Finished", mlInformation);
    if (Opened()) {
        Flush();
        FFile->Close(true, false);
    }
}

bool TLog::Opened() const {
    return FFile->Opened();
}

bool TLog::OpenFile() {
    const std::u16string Asked = FFileName;
    std::u16string Inserted;
    // Attempt 1 tries X.log and appends '1', attempt 2 tries X1.log and appends '2', and so on up
    // to X12345678.log; when all fail, the name asked for is restored.
    for (int Attempt = 1; Attempt <= LogNameAttempts; ++Attempt) {
        FFileName = InsertBeforeExtension(Asked, Inserted);
        if (FFile->Open(FFileName, fmAppend)) {
            return true;
        }
        Inserted += static_cast<char16_t>(u'0' + Attempt);
    }
    FFileName = Asked;
    return false;
}

// The retry question names both files: "/a/X.log", a line break, "/a/X_2010-05-17.log".
void TLog::RenameWithRetry(const std::u16string& OldName, const std::u16string& NewName) {
    const std::string From = Utf16ToUtf8(OldName);
    const std::string To = Utf16ToUtf8(NewName);
    // The rename is repeated as long as the retry question answers yes; otherwise the file keeps
    // its name and the log goes on in it.
    while (std::rename(From.c_str(), To.c_str()) != 0) {
        if (!FRetry || !FRetry(OldName + u'\n' + NewName, errno)) {
            return;
        }
    }
}

// A file above LogArchiveSize is renamed to "X_2010-05-17.log" after the day of its last
// change and a new file is begun; when that archive exists already, the big file goes on.
// False when the log could not be opened again.
bool TLog::ArchiveIfTooLarge() {
    std::error_code Error;
    const std::filesystem::path Path = PathOf(FFileName);
    const uintmax_t Size = std::filesystem::file_size(Path, Error);
    // A missing or unreadable file counts as small.
    if (Error || Size <= static_cast<uintmax_t>(LogArchiveSize)) {
        return true;
    }
    // Closed before renaming, so that reopening the old name afterwards begins a new file.
    FFile->Close(false, false);
    struct stat Status {};
    const double Changed =
        ::stat(Path.c_str(), &Status) == 0 ? LocalDateTime(Status.st_mtim.tv_sec, 0) : LocalNow();
    std::u16string Suffix = u"_";
    Suffix += DateToText(ofIO, Changed);
    const std::u16string ArchiveName = InsertBeforeExtension(FFileName, Suffix);
    if (!std::filesystem::exists(PathOf(ArchiveName), Error)) {
        RenameWithRetry(FFileName, ArchiveName);
    }
    return FFile->Open(FFileName, fmAppend);
}

bool TLog::EndsWithLineEnd() {
    const int64_t End = FFile->FileSize();
    // An empty file counts as ending with a line end.
    char Last = '\n';
    if (End > 0 && FFile->Seek(End - 1)) {
        FFile->BlockRead(&Last, 1);
    }
    // Back at the end, so the following writes append.
    FFile->Seek(End);
    return Last == '\n';
}

void TLog::WriteWhole(std::string_view Bytes, bool Buffered) {
    // FWriting stays set for the whole write, so an Add made by the retry question during it
    // returns at once.
    const TWriting Writing(FWriting);
    const int64_t End = FFile->FileSize();
    FFile->Seek(End);
    // The buffered form, used by Flush, also pushes the data to the file; single direct entries go
    // through BlockWrite.
    const bool Written = Buffered
                             ? FFile->WriteNoConversion(Bytes) && FFile->FlushFileBuffers()
                             : FFile->BlockWrite(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
    if (Written) {
        FLineOpen = false;
        return;
    }
    FFile->Seek(End);
    // When the cut fails or the size differs, part of an entry may remain, so the next entry
    // begins with a line end.
    FLineOpen = !FFile->Truncate() || FFile->FileSize() != End;
    FFile->Seek(FFile->FileSize());
}

void TLog::Add(std::u16string_view Line, TMessageLevel MessageLevel) {
    // Checked before LocalNow, so a filtered entry costs no clock call.
    if (MessageLevel < FLoggingLevel) {
        return;
    }
    Add(LocalNow(), Line, MessageLevel);
}

void TLog::Add(double LogTime, std::u16string_view Line, TMessageLevel MessageLevel) {
    if (MessageLevel < FLoggingLevel || !Opened() || FWriting) {
        return;
    }
    // Entry layout: date and time, TAB, the first letter of the level name, TAB, the escaped line,
    // CR LF.
    std::u16string Entry = DateTimeToText(3, ofIO, LogTime);
    Entry += u'\t';
    Entry += MessageLevelName(MessageLevel).front();
    Entry += u'\t';
    Entry += Escape(Line, true);
    Entry += u"\r\n";
    // Without direct writing, entries collect in FData until Flush.
    if (!FDirectWrite) {
        FData += Entry;
        return;
    }
    // A file ending inside a line gets a line end before the entry.
    WriteWhole(Utf16ToUtf8(FLineOpen ? u"\r\n" + Entry : Entry), false);
}

void TLog::Flush() {
    if (!Opened() || FWriting) {
        return;
    }
    // With nothing pending, the file's buffers are still flushed.
    if (FData.empty()) {
        FFile->FlushFileBuffers();
        return;
    }
    if (FLineOpen) {
        FData.insert(0, u"\r\n");
    }
    WriteWhole(Utf16ToUtf8(FData), true);
    FData.clear();
}

void MainLogAdd(std::u16string_view Text, TMessageLevel Level) {
    if (MainLog != nullptr) {
        MainLog->Add(Text, Level);
    }
}

bool MainLogAccepts(TMessageLevel Level) {
    // The same conditions as TLog::Add, except for a write already in progress.
    return MainLog != nullptr && Level >= MainLog->LoggingLevel() && MainLog->Opened();
}

TMessageLevel LogLevelFromText(std::u16string_view Value) {
    if (Value.empty()) {
        return mlInformation;
    }
    // Any value starting with '0' turns logging off: "0", "00" or "0x".
    if (Value.front() == u'0') {
        return mlNone;
    }
    // Folds only the ASCII letters 'A'..'Z', by adding 32.
    const auto SameLetter = [](char16_t A, char16_t B) {
        const auto Lower = [](char16_t C) {
            return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C + 32) : C;
        };
        return Lower(A) == Lower(B);
    };
    // The whole name must match, in any case: "debug" or "DEBUG" give mlDebug, and "Deb" falls
    // through to mlInformation.
    for (int Level = mlConfirmation; Level <= mlNone; ++Level) {
        const std::u16string_view Name = MessageLevelName(static_cast<TMessageLevel>(Level));
        if (std::ranges::equal(Name, Value, SameLetter)) {
            return static_cast<TMessageLevel>(Level);
        }
    }
    return mlInformation;
}
