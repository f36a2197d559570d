// SPDX-License-Identifier: GPL-3.0-or-later
// TFile: the system's file object. Block reads and writes at an explicit position, text lines
// through a 128 KiB window with charset detection by byte-order mark, and protected rewrites
// that replace the target atomically when closed. Text is converted only for ANSI
// (Windows-1252), UTF-8 and UTF-16LE; files marked with another charset are refused at Open.
// Only regular files are opened: a pipe or a device is refused, never waited for.
// A file neither logs nor asks by itself: it hands its log entries and its retry question to
// callbacks that the program sets (SetFileCallbacks), and calls nothing above it.
#pragma once

#include "uData.h"
#include "uTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The value names are logged ("Opening for Read Only ...").
enum TFileMode { fmReadOnly, fmRewrite, fmAppend, fmReadAndWrite };

enum TFileCharset {
    fcAnsi,
    fcUTF8,
    fcUTF16BE,
    fcUTF16LE,
    fcUTF32BE,
    fcUTF32LE,
    fcUTF7a,
    fcUTF7b,
    fcUTF7c,
    fcUTF7d,
    fcUTF1,
    fcUTFEBCDIC,
    fcSCSU,
    fcBOCU1,
    fcBOCU1b,
    fcGB18030
};

// "Read Only", "Rewrite", "Append", "Read And Write".
std::u16string_view FileModeName(TFileMode Mode);

// The mark bytes of Charset; empty for fcAnsi.
std::string_view ByteOrderMark(TFileCharset Charset);
// Charset of the mark that Start begins with; Default and MarkLength 0 when none matches.
// The longest matching mark wins: FF FE 00 00 is UTF-32LE, not UTF-16LE.
TFileCharset DetectCharset(std::string_view Start, TFileCharset Default, int32_t& MarkLength);
// fcAnsi, fcUTF8 and fcUTF16LE: the charsets whose text is read and written.
bool IsTextCharset(TFileCharset Charset);

// Windows-1252, the ANSI code page of files written by other systems. Bytes without a
// character in it map to the control code of the same value; characters it lacks become "?".
std::u16string AnsiToUtf16(std::string_view Text);
std::string Utf16ToAnsi(std::u16string_view Text);

// Process-wide counts of block reads and writes, for diagnostics.
struct TFileCounters {
    uint64_t ReadCalls = 0;
    uint64_t ReadBytes = 0;
    uint64_t WriteCalls = 0;
    uint64_t WriteBytes = 0;
};
TFileCounters FileCounters();
// Sets the counters, as the desktop program does to carry its totals over from earlier runs.
void SetFileCounters(const TFileCounters& Counters);

// Open flag: the file is read from start to end (read-ahead hint).
inline constexpr uint32_t SequentialScan = 1;

inline constexpr int64_t FileBufferSize = 131072;
// No line read is longer than this many bytes of the file: a longer one comes in pieces of
// at most this size, cut between characters, and the first cut is reported (once per
// opening). So no input, not even a file of zeros without a line end, exhausts memory.
inline constexpr int64_t MaxLineLength = 4194304;

// Receives what a file has to tell: its operations at mlDebug, problems at mlWarning and
// mlError (the text names the file).
using TFileLogger = std::function<void(TMessageLevel Level, std::u16string_view Text)>;
// The question after a failed platform call: true repeats the call, false gives it up.
using TFileRetry = std::function<bool(std::u16string_view FileName, int Code)>;

struct TFileCallbacks {
    TFileLogger Logger;
    TFileRetry Retry;
};

// The callbacks of every TFile made afterwards without callbacks of its own, set by the
// program at start. Empty ones log nothing and never retry: Ignore is the answer.
void SetFileCallbacks(TFileLogger Logger, TFileRetry Retry);
TFileCallbacks FileCallbacks();

class TFile : public TObject {
public:
    // With the callbacks of SetFileCallbacks.
    TFile();
    TFile(TFileLogger Logger, TFileRetry Retry);
    // An open file is closed forced, with a warning: a protected rewrite that was never
    // closed leaves the target as it was.
    ~TFile() override;
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    TFileCharset Charset() const { return FCharset; }
    void SetCharset(TFileCharset Value) { FCharset = Value; }
    TFileCharset DefaultCharset() const { return FDefaultCharset; }
    void SetDefaultCharset(TFileCharset Value) { FDefaultCharset = Value; }
    bool Protection() const { return FProtection; }
    void SetProtection(bool Value) { FProtection = Value; }
    bool DeleteAfterClose() const { return FDeleteAfterClose; }
    void SetDeleteAfterClose(bool Value) { FDeleteAfterClose = Value; }
    int Handle() const { return FHandle; }
    const std::u16string& FileName() const { return FFileName; }
    // The name actually opened: the temporary copy of a protected rewrite.
    const std::u16string& TempFileName() const { return FTempFileName; }
    int64_t FilePos() const { return FFilePos; }
    int64_t FileSize() const { return FFileSize; }
    bool Opened() const { return FHandle >= 0; }

    // Readers let others read and write, writers let others only read; a conflicting
    // writer gets the retry question. Flags: 0 or SequentialScan. A file whose charset is
    // not a text charset is refused: the one read by its mark, the one a rewrite would
    // write (Charset) or, for fmAppend to a file with data, the one of its mark (the
    // default charset without one), in which the appended text is then written.
    bool Open(std::u16string_view FileName, TFileMode Mode, uint32_t Flags = 0);
    // A forced close skips replacing the target of a protected rewrite. False when any
    // write or conversion since Open failed: a protected rewrite then leaves its target
    // as it was.
    bool Close(bool ChangeDate = true, bool Forced = false);

    // Positions count from the end of the byte-order mark; negative ones are refused.
    bool Seek(int64_t Pos);
    bool SeekBegin() { return Seek(0); }
    bool SeekEnd() { return Seek(FFileSize); }
    bool Eof() const { return FFilePos >= FFileSize; }

    // Block operations bypass the text window (after writing it back).
    bool BlockRead(void* Buf, uint32_t Count);
    bool BlockWrite(const void* Buf, uint32_t Count);
    bool FillWrite(uint32_t Count);

    // A line ends at LF; CR is dropped wherever it occurs (in UTF-16LE only as a whole
    // code unit). False at the end of the file. A file that grows while it is read ends
    // where it ended at Open.
    bool ReadlnNoConversion(std::string& Line);
    // Byte-string forms convert to and from ANSI.
    bool Readln(std::string& Line);
    bool Readln(std::u16string& Line);

    bool WriteNoConversion(const void* Line, int32_t LineLength);
    bool WriteNoConversion(std::string_view Line);
    bool Write(std::string_view Line);
    bool Write(std::u16string_view Line);
    bool Writeln(std::string_view Line);
    bool Writeln(std::u16string_view Line);

    bool Truncate();
    bool FlushFileBuffers();
    // Byte ranges of the file itself (the mark included); non-blocking.
    bool Lock(int64_t From, int64_t Count);
    bool UnLock(int64_t From, int64_t Count);

private:
    TFileLogger FLogger;
    TFileRetry FRetry;
    TFileCharset FCharset = fcUTF8;
    bool FProtection = true;
    TFileCharset FDefaultCharset = fcAnsi;
    bool FDeleteAfterClose = false;
    int FHandle = -1;
    std::u16string FFileName;
    std::u16string FTempFileName;
    TFileMode FMode = fmReadOnly;
    std::unique_ptr<uint8_t[]> FBuffer;
    int64_t FBufStart = INT64_MAX;
    int64_t FBufEnd = 0;
    int64_t FBufferSize = FileBufferSize;
    bool FNeedSaveBuffer = false;
    int64_t FFileBegin = 0;
    int64_t FFilePos = 0;
    int64_t FFileSize = 0;

    // A protected rewrite: the target's folder, kept open so that the copy is renamed in the
    // folder it was made in even when the folder is moved, and the names inside it.
    int FDirHandle = -1;
    std::string FTargetDir;
    std::string FTargetName;
    std::string FTempName;
    // A write or conversion failed: a protected rewrite must leave its target as it was.
    bool FWriteFailed = false;
    // Reported once per opening.
    bool FLineSplitReported = false;
    bool FCharsetReported = false;
    std::string FLine;
    std::u16string FWide;
    std::string FEncoded;

    void Log(TMessageLevel Level, std::u16string_view Text) const;
    // "Error Code 21 - Is a directory: /a/b" at mlError.
    void LogError(std::u16string_view ErrorText) const;
    bool OpenHandle(TFileMode Mode);
    bool OpenTempCopy(TFileMode Mode);
    int CreateTempCopy(TFileMode Mode);
    bool DetectMark();
    bool BeginWithMark();
    // Closes without writing back and removes the copy of a protected rewrite.
    void Abandon();
    bool FinishProtected(bool Forced);
    void ResetBuffer();
    bool ReadWindow(int64_t Pos);
    bool SaveBuffer();
    // The next line's bytes, CR removed: a view into the window when the whole line lies
    // in it, otherwise gathered in FLine. Valid until the next operation.
    bool NextLine(std::string_view& Line);
    bool GatherLine(std::string_view& Line);
    // The offset of the first LF (or CR) in Bytes, which begin at file position Pos; in
    // UTF-16LE a whole code unit. Count when there is none.
    std::size_t FindCode(const uint8_t* Bytes, std::size_t Count, uint8_t Code, int64_t Pos) const;
    std::size_t CutBetweenCharacters(std::string_view Piece) const;
    bool CanConvert();
    bool Encode(std::u16string_view Text, std::string& Out);
    bool Encode(std::string_view Text, std::string& Out);
    template <typename TText>
    bool WriteText(TText Line, bool LineEnd);
    // Moves Count bytes at the position (a block read or write): retries, logs, counts and
    // advances the position; returns the bytes moved, Failed when an error was not retried.
    uint32_t Transfer(bool Writing, void* Buf, uint32_t Count, bool& Failed);
    // The retry question for an errno code; EINTR is retried silently.
    bool Retry(int Code);
};
