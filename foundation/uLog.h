// SPDX-License-Identifier: GPL-3.0-or-later
// The diagnostic log: one time-stamped, escaped line per entry in a UTF-8 file that is
// archived above 4 MiB, and the process-wide main log every module writes to. It shows
// nothing to the user (that is uMsg), does nothing while no main log exists, and its file
// logs nothing of its own. Where the main log lives and how it starts: uMainLog.
#pragma once

#include "uFile.h"
#include "uTypes.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

class TLogger {
public:
    virtual ~TLogger() = default;
    virtual void Add(std::u16string_view Line, TMessageLevel MessageLevel) = 0;
    // LogTime: local time in days since 30 December 1899, the time of day as the fraction.
    virtual void Add(double LogTime, std::u16string_view Line, TMessageLevel MessageLevel) = 0;
};

inline constexpr int64_t LogArchiveSize = 4194304;
inline constexpr std::u16string_view LogHeader = u";Local Date Time\tType\tMessage\r\n";

class TLog : public TLogger {
public:
    // Opens or creates the log (another name when the file cannot be opened, archiving when
    // it is too large) and adds "Started Version ...". Without DirectWrite entries wait in
    // memory for Flush. The file's retry question is the one of SetFileCallbacks.
    TLog(std::u16string_view FileName, TMessageLevel LogLevel, bool DirectWrite);
    // Adds "Finished", writes what is pending and closes the file.
    ~TLog() override;
    TLog(const TLog&) = delete;
    TLog& operator=(const TLog&) = delete;

    void Add(std::u16string_view Line, TMessageLevel MessageLevel) override;
    // An entry is written whole or not at all, and always begins a line. An entry made
    // while another is being written (by the retry question of a failed write) is dropped.
    void Add(double LogTime, std::u16string_view Line, TMessageLevel MessageLevel) override;
    void Flush();

    // The name actually in use, which differs from the one asked for when that failed to open.
    const std::u16string& FileName() const { return FFileName; }
    TMessageLevel LoggingLevel() const { return FLoggingLevel; }
    void SetLoggingLevel(TMessageLevel Level) { FLoggingLevel = Level; }
    bool Opened() const;

private:
    bool OpenFile();
    bool ArchiveIfTooLarge();
    void RenameWithRetry(const std::u16string& OldName, const std::u16string& NewName);
    // Whether the file ends with a line end, read at its end.
    bool EndsWithLineEnd();
    // Writes Bytes at the end of the file; after a failure the file is cut back to where it
    // ended, or, when that fails too, the next entry begins with a line end.
    void WriteWhole(std::string_view Bytes, bool Buffered);

    std::u16string FData;
    std::u16string FFileName;
    TFileRetry FRetry;
    std::unique_ptr<TFile> FFile;
    bool FDirectWrite;
    TMessageLevel FLoggingLevel;
    bool FWriting = false;
    // The file ends inside a line: left so by an earlier program or a write that failed.
    bool FLineOpen = false;
};

// The program's file version, written as "Started Version " + ProgramVersion; the program
// sets it at start from its version information.
extern std::u16string ProgramVersion;

// Not owned: InitMainLog and FreeMainLog (uMainLog) create and free the desktop program's
// log; tests may point it at a log of their own.
extern TLog* MainLog;

void MainLogAdd(std::u16string_view Text, TMessageLevel Level);
// True when an entry of Level would be written: callers skip building costly texts otherwise.
bool MainLogAccepts(TMessageLevel Level);

// The local time now, in days since 30 December 1899.
double LocalNow();
// A moment since 1970 (a file's time) in local days since 30 December 1899.
double LocalDateTime(time_t Seconds, long Milliseconds);

// "Debug" → mlDebug; empty or unknown → mlInformation; "0..." → mlNone.
TMessageLevel LogLevelFromText(std::u16string_view Value);
