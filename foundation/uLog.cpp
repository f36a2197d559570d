#include "uLog.h"

#include "uEscape.h"
#include "uFile.h"
#include "uFiles.h"
#include "uMsg.h"
#include "uOutputFormat.h"
#include "uParams.h"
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
constexpr double MsPerDay = 86400000.0;

// The file object logs its own operations; while the log writes, those entries would land
// in the very file being written, so the main log is set aside for the write.
class TMainLogDetach {
public:
    TMainLogDetach() : FSaved(std::exchange(MainLog, nullptr)) {}
    ~TMainLogDetach() { MainLog = FSaved; }
    TMainLogDetach(const TMainLogDetach&) = delete;
    TMainLogDetach& operator=(const TMainLogDetach&) = delete;

private:
    TLog* FSaved;
};

std::filesystem::path PathOf(std::u16string_view FileName) {
    return std::filesystem::path(Utf16ToUtf8(FileName));
}

// Name with Insert placed before the extension: ("/a/X.log", "12") gives "/a/X12.log".
std::u16string InsertBeforeExtension(std::u16string_view FileName, std::u16string_view Insert) {
    const size_t Slash = FileName.find_last_of(u'/');
    size_t Dot = FileName.find_last_of(u'.');
    if (Dot == std::u16string_view::npos || (Slash != std::u16string_view::npos && Dot < Slash)) {
        Dot = FileName.size();
    }
    std::u16string Result(FileName.substr(0, Dot));
    Result += Insert;
    Result += FileName.substr(Dot);
    return Result;
}

void RenameWithRetry(const std::u16string& OldName, const std::u16string& NewName) {
    const std::string From = Utf16ToUtf8(OldName);
    const std::string To = Utf16ToUtf8(NewName);
    while (std::rename(From.c_str(), To.c_str()) != 0) {
        std::u16string Text = ErrorCodeToText(errno);
        Text += u'\n';
        Text += OldName;
        Text += u'\n';
        Text += NewName;
        if (!ErrorRetry(Text)) {
            return;
        }
    }
}

// The log of an older version: lines of a type letter ("S" started, "F" finished), TAB and
// the text. Becomes the current format, every line an information entry.
std::u16string ConvertedOldLog(const std::u16string& OldName) {
    std::u16string Result(LogHeader);
    TFile Old;
    if (!Old.Open(OldName, fmReadOnly)) {
        return Result;
    }
    std::u16string Line;
    while (Old.Readln(Line)) {
        const size_t Tab = Line.find(u'\t');
        std::u16string Type;
        for (const char16_t Letter : std::u16string_view(Line).substr(0, Tab)) {
            if (Letter == u'S') {
                Type += u"Started";
            } else if (Letter == u'F') {
                Type += u"Finished";
            } else {
                Type += Letter;
            }
        }
        if (Tab != std::u16string::npos) {
            Result.append(Line, Tab + 1);
        }
        Result += u"\tI\t";
        Result += Type;
        Result += u"\r\n";
    }
    Old.Close(false, false);
    return Result;
}

std::unique_ptr<TLog> OwnedMainLog;

} // namespace

// A log in the current format (a first line that starts with ";") is moved as it is.
void TakeOverOldLog(const std::u16string& OldName, const std::u16string& NewName) {
    std::error_code Error;
    if (OldName == NewName || std::filesystem::file_size(PathOf(OldName), Error) == 0 || Error) {
        return;
    }
    std::u16string FirstLine;
    {
        TFile Old;
        if (!Old.Open(OldName, fmReadOnly)) {
            return;
        }
        Old.Readln(FirstLine);
        Old.Close(false, false);
    }
    if (!FirstLine.empty() && FirstLine.front() == u';') {
        std::filesystem::rename(PathOf(OldName), PathOf(NewName), Error);
        if (Error) {
            // Another file system: copy, and keep the old log when that fails too.
            std::filesystem::copy_file(PathOf(OldName), PathOf(NewName),
                                       std::filesystem::copy_options::overwrite_existing, Error);
            if (!Error) {
                std::filesystem::remove(PathOf(OldName), Error);
            }
        }
        return;
    }
    TFile Converted;
    Converted.SetCharset(fcUTF8);
    if (Converted.Open(NewName, fmRewrite) && Converted.Write(ConvertedOldLog(OldName)) &&
        Converted.Close(true, false)) {
        std::filesystem::remove(PathOf(OldName), Error);
    }
}

double LocalDateTime(time_t Seconds, long Milliseconds) {
    using namespace std::chrono;
    std::tm Local{};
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
    return LocalDateTime(Now.tv_sec, Now.tv_nsec / 1000000);
}

TLog::TLog(std::u16string_view FileName, TMessageLevel LogLevel, bool DirectWrite)
    : FFileName(FileName), FFile(std::make_unique<TFile>()), FDirectWrite(DirectWrite),
      FLoggingLevel(LogLevel) {
    const TMainLogDetach Detach;
    if (!OpenFile()) {
        return;
    }
    if (ArchiveIfTooLarge() &&
        FFile->FileSize() <= static_cast<int64_t>(ByteOrderMark(FFile->Charset()).size())) {
        const std::string Header = Utf16ToUtf8(LogHeader);
        FFile->BlockWrite(Header.data(), static_cast<uint32_t>(Header.size()));
    }
    std::u16string Started = u"Started Version ";
    Started += ProgramVersion;
    Add(Started, mlInformation);
}

TLog::~TLog() {
    Add(u"Finished", mlInformation);
    if (Opened()) {
        Flush();
        const TMainLogDetach Detach;
        FFile->Close(true, false);
    }
}

bool TLog::Opened() const {
    return FFile->Opened();
}

bool TLog::OpenFile() {
    const std::u16string Asked = FFileName;
    std::u16string Inserted;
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

// A file above LogArchiveSize is renamed to "X_2010-05-17.log" after the day of its last
// change and a new file is begun; when that archive exists already, the big file goes on.
// False when the log could not be opened again.
bool TLog::ArchiveIfTooLarge() {
    std::error_code Error;
    const std::filesystem::path Path = PathOf(FFileName);
    const uintmax_t Size = std::filesystem::file_size(Path, Error);
    if (Error || Size <= static_cast<uintmax_t>(LogArchiveSize)) {
        return true;
    }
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

void TLog::Add(std::u16string_view Line, TMessageLevel MessageLevel) {
    if (MessageLevel < FLoggingLevel) {
        return;
    }
    Add(LocalNow(), Line, MessageLevel);
}

void TLog::Add(double LogTime, std::u16string_view Line, TMessageLevel MessageLevel) {
    if (MessageLevel < FLoggingLevel || !Opened()) {
        return;
    }
    std::u16string Entry = DateTimeToText(3, ofIO, LogTime);
    Entry += u'\t';
    Entry += MessageLevelName(MessageLevel).front();
    Entry += u'\t';
    Entry += Escape(Line, true);
    Entry += u"\r\n";
    if (!FDirectWrite) {
        FData += Entry;
        return;
    }
    const std::string Encoded = Utf16ToUtf8(Entry);
    const TMainLogDetach Detach;
    FFile->BlockWrite(Encoded.data(), static_cast<uint32_t>(Encoded.size()));
}

void TLog::Flush() {
    if (!Opened()) {
        return;
    }
    const TMainLogDetach Detach;
    if (!FData.empty()) {
        FFile->Write(FData);
        FData.clear();
    }
    FFile->FlushFileBuffers();
}

void MainLogAdd(std::u16string_view Text, TMessageLevel Level) {
    if (MainLog != nullptr) {
        MainLog->Add(Text, Level);
    }
}

bool MainLogAccepts(TMessageLevel Level) {
    return MainLog != nullptr && Level >= MainLog->LoggingLevel() && MainLog->Opened();
}

TMessageLevel LogLevelFromText(std::u16string_view Value) {
    if (Value.empty()) {
        return mlInformation;
    }
    if (Value.front() == u'0') {
        return mlNone;
    }
    const auto SameLetter = [](char16_t A, char16_t B) {
        const auto Lower = [](char16_t C) {
            return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C + 32) : C;
        };
        return Lower(A) == Lower(B);
    };
    for (int Level = mlConfirmation; Level <= mlNone; ++Level) {
        const std::u16string_view Name = MessageLevelName(static_cast<TMessageLevel>(Level));
        if (std::ranges::equal(Name, Value, SameLetter)) {
            return static_cast<TMessageLevel>(Level);
        }
    }
    return mlInformation;
}

void InitMainLog() {
    const std::u16string& FileName = MainLogFileName();
    bool Existed = false;
    ForceFolder(FileName.substr(0, FileName.find_last_of(u'/') + 1), Existed);
    std::u16string OldName = ExeDir();
    OldName += InternalName;
    OldName += u".log";
    TakeOverOldLog(OldName, FileName);
    OwnedMainLog = std::make_unique<TLog>(FileName, mlInformation, true);
    MainLog = OwnedMainLog.get();
    RegisterLogParameter();
}

void RegisterLogParameter() {
    std::u16string Description = u"Logging level: Log[";
    for (int Level = mlConfirmation; Level <= mlNone; ++Level) {
        if (Level != mlConfirmation) {
            Description += u'|';
        }
        Description += MessageLevelName(static_cast<TMessageLevel>(Level));
    }
    Description += u']';
    RegisterParameter(u"Log", Description, [](std::u16string_view Value, size_t) {
        if (MainLog != nullptr) {
            MainLog->SetLoggingLevel(LogLevelFromText(Value));
        }
    });
}

void FreeMainLog() {
    MainLog = nullptr;
    OwnedMainLog.reset();
}
