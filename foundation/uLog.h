// The diagnostic log: one time-stamped, escaped line per entry in a UTF-8 file that is
// archived above 4 MiB, and the process-wide main log every module writes to. It shows
// nothing to the user (that is uMsg) and does nothing while no main log exists.
#pragma once

#include "uTypes.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

class TFile;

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
    // memory for Flush.
    TLog(std::u16string_view FileName, TMessageLevel LogLevel, bool DirectWrite);
    // Adds "Finished", writes what is pending and closes the file.
    ~TLog() override;
    TLog(const TLog&) = delete;
    TLog& operator=(const TLog&) = delete;

    void Add(std::u16string_view Line, TMessageLevel MessageLevel) override;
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
    void WriteEntry(const std::string& Entry);

    std::u16string FData;
    std::u16string FFileName;
    std::unique_ptr<TFile> FFile;
    bool FDirectWrite;
    TMessageLevel FLoggingLevel;
};

// The program's file version, written as "Started Version " + ProgramVersion; the program
// sets it at start from its version information.
extern std::u16string ProgramVersion;

// Not owned: InitMainLog and FreeMainLog create and free the desktop program's log; tests
// may point it at a log of their own.
extern TLog* MainLog;

void MainLogAdd(std::u16string_view Text, TMessageLevel Level);
// True when an entry of Level would be written: callers skip building costly texts otherwise.
bool MainLogAccepts(TMessageLevel Level);

// The local time now, in days since 30 December 1899.
double LocalNow();
// A moment since 1970 (a file's time) in local days since 30 December 1899.
double LocalDateTime(time_t Seconds, long Milliseconds);

// Opens the main log under MainLogFileName (taking over or converting an older log next to
// the program) and registers the command-line parameter "Log".
void InitMainLog();
void FreeMainLog();
// Moves the log of an older version at OldName to NewName, converting the format of versions
// before the header line; nothing when OldName is missing or empty.
void TakeOverOldLog(const std::u16string& OldName, const std::u16string& NewName);
// The parameter "Log", which sets the level of the main log: "/Log=Debug".
void RegisterLogParameter();
// "Debug" → mlDebug; empty or unknown → mlInformation; "0..." → mlNone.
TMessageLevel LogLevelFromText(std::u16string_view Value);
