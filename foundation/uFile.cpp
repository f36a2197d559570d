// SPDX-License-Identifier: GPL-3.0-or-later
#include "uFile.h"

#include "uErrorText.h"
#include "uFileName.h"
#include "uOutputFormat.h"
#include "uUnicode.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// With FBufEnd at 0 and FBufStart here, no position lies inside the empty window and no write
// range overlaps it.
constexpr int64_t EmptyBufStart = INT64_MAX;
// Positions stay far below the 64-bit limit, so a position plus any count cannot overflow.
constexpr int64_t MaxPosition = int64_t{1} << 62;
// Writers lock this one byte, beyond any data: readers take no lock, so they are never
// kept out, and the ranges of TFile::Lock never reach it.
constexpr off_t WriterMark = MaxPosition;

// Created on first use; constructors copy it, so SetFileCallbacks only affects files constructed
// afterwards.
TFileCallbacks& Defaults() {
    static TFileCallbacks Callbacks;
    return Callbacks;
}

// "Forcing close file '/a/b'.": the file name quoted in place of "%1".
std::u16string Quoted(std::u16string_view Text, std::u16string_view FileName) {
    // Every text passed here holds "%1"; the name replaces its first occurrence.
    std::u16string Result(Text);
    const std::size_t Pos = Result.find(u"%1");
    Result.replace(Pos, 2, u"'" + std::u16string(FileName) + u"'");
    return Result;
}

// Why a file of this kind is not opened; empty for a regular file.
std::u16string KindProblem(mode_t Kind) {
    // Anything that is neither regular, folder, pipe nor socket is reported as a device.
    if (S_ISREG(Kind))
        return {};
    if (S_ISDIR(Kind))
        return ErrorCodeToText(EISDIR);
    if (S_ISFIFO(Kind))
        return u"Not a regular file but a named pipe";
    if (S_ISSOCK(Kind))
        return u"Not a regular file but a socket";
    return u"Not a regular file but a device";
}

// Process-wide counters, bumped once per Transfer call however many system calls that call makes.
std::atomic<uint64_t> ReadCalls{0};
std::atomic<uint64_t> ReadBytes{0};
std::atomic<uint64_t> WriteCalls{0};
std::atomic<uint64_t> WriteBytes{0};

// Names reach the platform as UTF-8 bytes.
std::string Native(std::u16string_view Name) {
    return Utf16ToUtf8(Name);
}

// Open file descriptions own these locks, so two TFile objects of one process exclude each
// other as two processes do.
bool SetLock(int Handle, short Type, off_t Start, off_t Length) {
    // F_OFD_SETLK never waits: a conflict fails at once with EAGAIN or EACCES, and the callers'
    // Retry loops decide whether to try again.
    struct flock Range {};
    Range.l_type = Type;
    Range.l_whence = SEEK_SET;
    Range.l_start = Start;
    Range.l_len = Length;
    return fcntl(Handle, F_OFD_SETLK, &Range) == 0;
}

// Opens Name relative to Dir and accepts only a regular file: for a folder, a pipe or a
// device it gives -1 and says why in Problem, and never blocks (a pipe without a reader or
// writer is not even opened). Other failures give -1 with errno set.
int OpenRegular(int Dir, const char* Name, int Flags, mode_t Mode, std::u16string& Problem) {
    // A failing fstatat, as for a missing file, is no error here; the open below decides.
    struct stat Info {};
    if (fstatat(Dir, Name, &Info, 0) == 0 && !S_ISREG(Info.st_mode)) {
        Problem = KindProblem(Info.st_mode);
        return -1;
    }
    // O_NONBLOCK keeps the open from hanging if the name became a pipe after the check; the second
    // check below catches such a swap.
    const int Handle = openat(Dir, Name, Flags | O_CLOEXEC | O_NONBLOCK, Mode);
    if (Handle < 0)
        return -1;
    // For a regular file O_NONBLOCK is cleared again, so reads and writes block as usual.
    int Code = 0;
    if (fstat(Handle, &Info) != 0)
        Code = errno;
    else if (!S_ISREG(Info.st_mode))
        Problem = KindProblem(Info.st_mode);
    else if (fcntl(Handle, F_SETFL, fcntl(Handle, F_GETFL) & ~O_NONBLOCK) != 0)
        Code = errno;
    // A kind problem leaves errno at 0; callers look at Problem first.
    if (Code != 0 || !Problem.empty()) {
        close(Handle);
        errno = Code;
        return -1;
    }
    return Handle;
}

// Mapping both conflict codes to EBUSY gives the retry callback and the error text one code for
// "another writer holds it".
bool LockAsWriter(int Handle) {
    if (SetLock(Handle, F_WRLCK, WriterMark, 1))
        return true;
    if (errno == EAGAIN || errno == EACCES)
        errno = EBUSY;
    return false;
}

// Returns -1 so a caller can both close and mark the handle failed in one assignment.
int CloseKeepingErrno(int Handle) {
    const int Code = errno;
    close(Handle);
    errno = Code;
    return -1;
}

// Copies in 64 KiB chunks; a partial write continues from where it stopped, and an interrupted
// write adds 0 and tries the same bytes again.
bool CopyContent(int From, int To) {
    std::array<char, 65536> Chunk;
    for (;;) {
        const ssize_t Got = read(From, Chunk.data(), Chunk.size());
        if (Got == 0)
            return true;
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t Put = 0; Put < Got;) {
            const ssize_t Moved =
                write(To, Chunk.data() + Put, static_cast<std::size_t>(Got - Put));
            if (Moved < 0 && errno != EINTR)
                return false;
            Put += std::max<ssize_t>(Moved, 0);
        }
    }
}

} // namespace

// Indexed by the enum value, so the order must match TFileMode.
std::u16string_view FileModeName(TFileMode Mode) {
    static constexpr std::array<std::u16string_view, 4> Names = {u"Read Only", u"Rewrite",
                                                                 u"Append", u"Read And Write"};
    return Names[Mode];
}

// The four loads are separate, so while other threads transfer the snapshot need not be consistent
// as a group.
TFileCounters FileCounters() {
    return {ReadCalls.load(), ReadBytes.load(), WriteCalls.load(), WriteBytes.load()};
}

void SetFileCounters(const TFileCounters& Counters) {
    ReadCalls = Counters.ReadCalls;
    ReadBytes = Counters.ReadBytes;
    WriteCalls = Counters.WriteCalls;
    WriteBytes = Counters.WriteBytes;
}

void SetFileCallbacks(TFileLogger Logger, TFileRetry Retry) {
    Defaults() = {std::move(Logger), std::move(Retry)};
}

TFileCallbacks FileCallbacks() {
    return Defaults();
}

// Copies the current default callbacks; later SetFileCallbacks calls leave this file's copies
// unchanged.
TFile::TFile() : FLogger(Defaults().Logger), FRetry(Defaults().Retry) {}

TFile::TFile(TFileLogger Logger, TFileRetry Retry)
    : FLogger(std::move(Logger)), FRetry(std::move(Retry)) {}

// A forced close skips the fsync and, for a protected file, neither renames nor removes the copy,
// so the next open finds it stale.
TFile::~TFile() {
    if (Opened()) {
        Log(mlWarning, Quoted(u"Forcing close of file %1.", FTempFileName));
        Close(true, true);
    }
}

void TFile::Log(TMessageLevel Level, std::u16string_view Text) const {
    if (FLogger)
        FLogger(Level, Text);
}

// For a protected file FTempFileName names the hidden copy, so errors show that name.
void TFile::LogError(std::u16string_view ErrorText) const {
    if (FLogger)
        FLogger(mlError, std::u16string(ErrorText) + u": " + FTempFileName);
}

// EINTR is always retried without asking; any other code goes to the callback, and without one the
// operation gives up.
bool TFile::Retry(int Code) {
    if (Code == EINTR)
        return true;
    return FRetry && FRetry(FTempFileName, Code);
}

// Forgets the window without writing it; callers call SaveBuffer first when its bytes matter.
void TFile::ResetBuffer() {
    FBufferSize = FileBufferSize;
    FBufStart = EmptyBufStart;
    FBufEnd = 0;
    FNeedSaveBuffer = false;
}

// An open file is first closed normally, with its date changed, before the state below is reset
// for the new name.
bool TFile::Open(std::u16string_view FileName, TFileMode Mode, uint32_t Flags) {
    if (Opened()) {
        Log(mlWarning, Quoted(u"Forcing close file %1.", FileName));
        Close(true, false);
    }
    FFileName = FileName;
    FFilePos = 0;
    FFileBegin = 0;
    FFileSize = 0;
    FMode = Mode;
    FWriteFailed = false;
    FLineSplitReported = false;
    FCharsetReported = false;
    ResetBuffer();
    FTempFileName = AbsoluteFileName(FileName);
    // The platform would take "a\0b" for "a": such a name never reaches it.
    if (FTempFileName.find(u'\0') != std::u16string::npos) {
        LogError(ErrorCodeToText(EINVAL));
        return false;
    }
    // A new file gets the mark of Charset, so only a text charset can begin one.
    if (Mode == fmRewrite && !CanConvert())
        return false;
    // Appending and reading never go through a copy; only rewrite and read-and-write do, and only
    // when protection is on.
    const bool Protect = FProtection && (Mode == fmRewrite || Mode == fmReadAndWrite);
    if (!(Protect ? OpenTempCopy(Mode) : OpenHandle(Mode)))
        return false;

    // If fstat fails the size stays 0.
    struct stat Info {};
    if (fstat(FHandle, &Info) == 0)
        FFileSize = Info.st_size;
    if ((Flags & SequentialScan) != 0)
        posix_fadvise(FHandle, 0, 0, POSIX_FADV_SEQUENTIAL);
    // The rewrite mark goes through the buffer as ordinary data, so FFileBegin stays 0 and
    // positions include it: a mark of N bytes leaves FFilePos at N.
    switch (Mode) {
    case fmRewrite:
        while (ftruncate(FHandle, 0) != 0) {
            if (!Retry(errno)) {
                Abandon();
                return false;
            }
        }
        FFileSize = 0;
        return WriteNoConversion(ByteOrderMark(FCharset));
    case fmAppend:
        // A non-empty file keeps its own mark and charset; writing starts at its end.
        if (FFileSize > 0) {
            if (!DetectMark())
                return false;
            FFilePos = FFileSize;
            return true;
        }
        return BeginWithMark();
    case fmReadOnly:
    case fmReadAndWrite:
        return DetectMark();
    }
    return true;
}

// Reads the mark at the start; a charset whose text cannot be converted closes the file.
bool TFile::DetectMark() {
    // Reads up to four bytes from offset 0 (FFileBegin is still 0): a two-byte file reads two, and
    // a failed read detects on whatever arrived.
    char Start[4] = {};
    const auto Count = static_cast<uint32_t>(std::min<int64_t>(FFileSize, sizeof(Start)));
    bool Failed = false;
    const uint32_t Got = Count > 0 ? Transfer(false, Start, Count, Failed) : 0;
    int32_t MarkLength = 0;
    FCharset = DetectCharset(std::string_view(Start, Got), FDefaultCharset, MarkLength);
    // From here on every offset skips the mark and the size excludes it; FFilePos is reset because
    // the Transfer above moved it.
    FFileBegin = MarkLength;
    FFileSize -= MarkLength;
    FFilePos = 0;
    if (CanConvert())
        return true;
    Abandon();
    return false;
}

// A new file for appending: its mark is written at once, so that positions and size count
// from its end, as in a file that had the mark already.
bool TFile::BeginWithMark() {
    // The mark is written at once with Transfer, not buffered, since FFileBegin must move past it
    // before any other data; the values Transfer left are reset below.
    const std::string_view Mark = ByteOrderMark(FCharset);
    bool Failed = false;
    if (!CanConvert() ||
        (!Mark.empty() && Transfer(true, const_cast<char*>(Mark.data()),
                                   static_cast<uint32_t>(Mark.size()), Failed) != Mark.size())) {
        Abandon();
        return false;
    }
    FFileBegin = static_cast<int64_t>(Mark.size());
    FFilePos = 0;
    FFileSize = 0;
    return true;
}

// Drops buffered data unwritten; only a protected file has a directory handle, so only its copy is
// removed and an unprotected file stays as it is.
void TFile::Abandon() {
    FBuffer.reset();
    ResetBuffer();
    close(FHandle);
    FHandle = -1;
    if (FDirHandle >= 0) {
        unlinkat(FDirHandle, FTempName.c_str(), 0);
        close(FDirHandle);
        FDirHandle = -1;
    }
}

// Read-and-write and append open read-write, rewrite opens write-only, and reading alone neither
// creates nor locks.
bool TFile::OpenHandle(TFileMode Mode) {
    // Appending reads the mark of the file first.
    int Access = O_RDWR | O_CREAT;
    if (Mode == fmReadOnly)
        Access = O_RDONLY;
    else if (Mode == fmRewrite)
        Access = O_WRONLY | O_CREAT;
    const std::string Name = Native(FTempFileName);
    Log(mlDebug, u"Opening for " + std::u16string(FileModeName(Mode)) + u" " + FTempFileName);
    for (;;) {
        std::u16string Problem;
        int Handle = OpenRegular(AT_FDCWD, Name.c_str(), Access, 0666, Problem);
        if (!Problem.empty()) {
            LogError(Problem);
            return false;
        }
        // A second writer finds the mark byte locked and gets EBUSY, which goes to Retry like any
        // other failure.
        if (Handle >= 0 && Mode != fmReadOnly && !LockAsWriter(Handle))
            Handle = CloseKeepingErrno(Handle);
        if (Handle >= 0) {
            FHandle = Handle;
            return true;
        }
        // A kind problem above ends at once; only errno failures are offered to Retry.
        if (!Retry(errno))
            return false;
    }
}

// The copy lies next to the target under a hidden name, so that closing can rename it over
// the target in one step: a crash or a full disk at any moment leaves the old or the new
// file whole. It is created anew, never through a link, and locked while in use, so that a
// second writer of the same target is refused instead of sharing the copy.
bool TFile::OpenTempCopy(TFileMode Mode) {
    // realpath resolves links, so the copy lies beside the real file and the rename replaces that
    // file rather than the link; a missing target keeps the name as given.
    std::string Target = Native(FTempFileName);
    if (char* Real = realpath(Target.c_str(), nullptr); Real != nullptr) {
        Target = Real;
        std::free(Real);
    }
    const std::size_t Slash = Target.rfind('/');
    // "/home/u/a.txt" gives folder "/home/u", copy ".~a.txt" and "/home/u/.~a.txt"; "/a" gives
    // folder "/" and "/.~a", without a doubled slash.
    FTargetDir = Slash == 0 ? "/" : Target.substr(0, Slash);
    FTargetName = Target.substr(Slash + 1);
    FTempName = ".~" + FTargetName;
    FTempFileName = Utf8ToUtf16(FTargetDir + (Slash == 0 ? "" : "/") + FTempName);
    Log(mlDebug, u"Opening for " + std::u16string(FileModeName(Mode)) + u" " + FTempFileName);
    struct stat Info {};
    // A name with nothing after its last slash reaches the loop below and fails there with EISDIR.
    if (!FTargetName.empty() && stat(Target.c_str(), &Info) == 0 && !S_ISREG(Info.st_mode)) {
        FTempFileName = Utf8ToUtf16(Target);
        LogError(KindProblem(Info.st_mode));
        return false;
    }
    for (;;) {
        if (FTargetName.empty())
            errno = EISDIR;
        else if (const int Handle = CreateTempCopy(Mode); Handle >= 0) {
            FHandle = Handle;
            return true;
        }
        // The folder handle is dropped after each failure, so the next attempt opens the folder
        // again.
        if (FDirHandle >= 0)
            close(FDirHandle);
        FDirHandle = -1;
        if (!Retry(errno))
            return false;
    }
}

int TFile::CreateTempCopy(TFileMode Mode) {
    if (FDirHandle < 0)
        FDirHandle = open(FTargetDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FDirHandle < 0)
        return -1;
    // Steps in order: reject a copy whose writer still holds the lock, remove a stale one, create
    // the new copy exclusively, lock it, copy rights and owner, then copy content for
    // read-and-write.
    const char* Temp = FTempName.c_str();
    // A copy left by a forced close is stale unless its writer still holds the lock.
    if (const int Stale = openat(FDirHandle, Temp, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        Stale >= 0) {
        const bool InUse = !LockAsWriter(Stale);
        close(Stale);
        if (InUse) {
            errno = EBUSY;
            return -1;
        }
    }
    // A missing copy is the usual case and not an error.
    if (unlinkat(FDirHandle, Temp, 0) != 0 && errno != ENOENT)
        return -1;
    struct stat Info {};
    const bool TargetExists = fstatat(FDirHandle, FTargetName.c_str(), &Info, 0) == 0;
    // The target turned into something else since it was looked at.
    if (TargetExists && !S_ISREG(Info.st_mode)) {
        errno = S_ISDIR(Info.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    // The target's bits, special ones included, are kept for fchmod below; the create itself masks
    // them to 0666, so the new file has no execute or special bits before it is locked and owned.
    const mode_t Permissions = TargetExists ? (Info.st_mode & 07777) : 0666;
    // O_EXCL with O_NOFOLLOW makes the create fail if anything, a link included, appeared under
    // the copy's name since the unlink.
    int Handle = openat(FDirHandle, Temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        Permissions & 0666);
    if (Handle < 0)
        return -1;
    // A new target gets no fchmod, so the process umask shapes its rights.
    bool Ready = LockAsWriter(Handle);
    if (Ready && TargetExists) {
        Ready = fchmod(Handle, Permissions) == 0;
        // The owner is kept when the rights allow it (a root rewrite of a user's file); a
        // plain user cannot give files away and keeps the copy as his own.
        if (Ready && fchown(Handle, Info.st_uid, Info.st_gid) != 0)
            Ready = fchmod(Handle, Permissions & 0777) == 0;
    }
    // Only read-and-write needs the old content; a rewrite starts empty anyway.
    if (Ready && TargetExists && Mode == fmReadAndWrite) {
        std::u16string Problem;
        // The source is opened through the held folder handle, so it is the same folder that will
        // receive the rename.
        const int Source = OpenRegular(FDirHandle, FTargetName.c_str(), O_RDONLY, 0, Problem);
        Ready = Source >= 0 && CopyContent(Source, Handle);
        if (Source >= 0)
            CloseKeepingErrno(Source);
        else if (!Problem.empty())
            errno = EINVAL;
    }
    if (Ready)
        return Handle;
    // errno from the failed step survives both the close and the unlink for the caller's Retry.
    CloseKeepingErrno(Handle);
    const int Code = errno;
    unlinkat(FDirHandle, Temp, 0);
    errno = Code;
    return -1;
}

// Every step runs even after a failure, so the handle is always released; the result joins the
// buffer save, the writes and the protected finish.
bool TFile::Close(bool ChangeDate, bool Forced) {
    if (!Opened()) {
        Log(mlWarning, Quoted(u"Cannot again close file %1.", FTempFileName));
        return false;
    }
    Log(mlDebug, u"Closing " + FTempFileName);
    bool Result = SaveBuffer();
    FBuffer.reset();
    ResetBuffer();
    if (ChangeDate && FMode != fmReadOnly) {
        // Access time is left alone; only the modification time becomes now. A failure here is not
        // reported.
        const timespec Times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        while (futimens(FHandle, Times) != 0 && Retry(errno)) {
        }
    }
    // Only protected files have a folder handle; their content is synced before the rename so the
    // renamed file is whole on disk.
    const bool Protect = FDirHandle >= 0;
    if (Protect && !Forced) {
        while (fsync(FHandle) != 0) {
            if (!Retry(errno)) {
                FWriteFailed = true;
                break;
            }
        }
    }
    // Retrying close would close a descriptor that may already be reused: report only.
    if (close(FHandle) != 0 && errno != EINTR) {
        LogError(ErrorCodeToText(errno));
        FWriteFailed = true;
    }
    FHandle = -1;
    if (Protect)
        return FinishProtected(Forced) && Result && !FWriteFailed;
    // For an unprotected file FTempFileName is the file itself; a failed unlink returns false
    // whatever the earlier results were.
    if (FDeleteAfterClose) {
        const std::string Name = Native(FTempFileName);
        while (unlink(Name.c_str()) != 0) {
            if (!Retry(errno))
                return false;
        }
    }
    return Result && !FWriteFailed;
}

// A forced finish renames and removes nothing, leaving the copy for the stale check of a later
// open.
bool TFile::FinishProtected(bool Forced) {
    bool Result = true;
    if (!Forced) {
        const char* Temp = FTempName.c_str();
        struct stat Now {};
        struct stat Held {};
        // The held folder must still be the one at its path, matched by device and inode; a folder
        // moved or replaced since the open fails this, and the copy is removed rather than renamed
        // into a folder no longer at that path.
        const bool FolderStays = stat(FTargetDir.c_str(), &Now) == 0 &&
                                 fstat(FDirHandle, &Held) == 0 && Now.st_dev == Held.st_dev &&
                                 Now.st_ino == Held.st_ino;
        if (!FolderStays) {
            if (FLogger)
                FLogger(mlError, ErrorCodeToText(ENOENT) + u": " + FFileName);
            Result = false;
        } else if (!FDeleteAfterClose && !FWriteFailed) {
            // The rename happens only for a kept file with all writes complete; otherwise the
            // target is untouched.
            while (renameat(FDirHandle, Temp, FDirHandle, FTargetName.c_str()) != 0) {
                if (!Retry(errno)) {
                    Result = false;
                    break;
                }
            }
            // Syncing the folder makes the rename itself durable.
            if (Result)
                fsync(FDirHandle);
        }
        if (FWriteFailed)
            Result = false;
        // A failed or deleted file takes its copy away, leaving the target as it was.
        if (!Result || FDeleteAfterClose)
            unlinkat(FDirHandle, Temp, 0);
    }
    close(FDirHandle);
    FDirHandle = -1;
    return Result;
}

// Only moves the position; no system call and no buffer change. A later write past the end leaves
// a gap that pwrite fills as the platform does.
bool TFile::Seek(int64_t Pos) {
    if (Pos < 0 || Pos > MaxPosition)
        return false;
    FFilePos = Pos;
    return true;
}

// Bypasses the window and works at FFileBegin plus FFilePos; callers that hold a window save or
// drop it first. A zero transfer counts as end of file.
uint32_t TFile::Transfer(bool Writing, void* Buf, uint32_t Count, bool& Failed) {
    auto* Bytes = static_cast<char*>(Buf);
    uint32_t Done = 0;
    Failed = false;
    while (Done < Count) {
        const off_t Offset = FFileBegin + FFilePos + Done;
        const ssize_t Moved = Writing ? pwrite(FHandle, Bytes + Done, Count - Done, Offset)
                                      : pread(FHandle, Bytes + Done, Count - Done, Offset);
        if (Moved > 0) {
            Done += static_cast<uint32_t>(Moved);
        } else if (Moved == 0) {
            break;
        } else if (!Retry(errno)) {
            Failed = true;
            break;
        }
    }
    // Positions and size follow the bytes actually moved, so a short write still advances and
    // marks FWriteFailed.
    FFilePos += Done;
    (Writing ? WriteCalls : ReadCalls).fetch_add(1, std::memory_order_relaxed);
    (Writing ? WriteBytes : ReadBytes).fetch_add(Done, std::memory_order_relaxed);
    if (Writing) {
        FFileSize = std::max(FFileSize, FFilePos);
        FWriteFailed = FWriteFailed || Done < Count;
    }
    if (!FLogger)
        return Done;
    const std::u16string_view Direction = Writing ? u"Writing " : u"Reading ";
    const std::u16string_view Preposition = Writing ? u" to " : u" from ";
    if (Done == Count) {
        FLogger(mlDebug, std::u16string(Direction) + BytesToText(Count, ofIO) +
                             std::u16string(Preposition) + FTempFileName);
    } else {
        FLogger(mlWarning, std::u16string(Direction) + u"only " + BytesToText(Done, ofIO) + u"/" +
                               BytesToText(Count, ofIO) + std::u16string(Preposition) +
                               FTempFileName);
    }
    return Done;
}

// Buffered bytes are written first so the read sees them on disk.
bool TFile::BlockRead(void* Buf, uint32_t Count) {
    if (!Opened())
        return false;
    SaveBuffer();
    bool Failed = false;
    return Transfer(false, Buf, Count, Failed) == Count;
}

bool TFile::BlockWrite(const void* Buf, uint32_t Count) {
    if (!Opened())
        return false;
    SaveBuffer();
    // A write over part of the window makes the window stale, so it is dropped: with a window of
    // 0..99, ten bytes at 95 overlap it. The empty window never overlaps.
    if (FFilePos <= FBufEnd && FFilePos + Count > FBufStart)
        ResetBuffer();
    bool Failed = false;
    return Transfer(true, const_cast<void*>(Buf), Count, Failed) == Count;
}

// Each piece is a separate BlockWrite, so a failure stops with the earlier pieces already written.
bool TFile::FillWrite(uint32_t Count) {
    static const std::array<char, FileBufferSize> Zeros{};
    while (Count > 0) {
        const uint32_t Piece = std::min<uint32_t>(Count, Zeros.size());
        if (!BlockWrite(Zeros.data(), Piece))
            return false;
        Count -= Piece;
    }
    return true;
}

bool TFile::SaveBuffer() {
    if (!FNeedSaveBuffer)
        return true;
    // The flag is cleared before writing, so a failed save is not tried again; the loss shows
    // through FWriteFailed set by Transfer.
    FNeedSaveBuffer = false;
    // Bytes past the file's end are not written back: a window of 0..99 after truncating to 50
    // writes only 0..49.
    const int64_t Last = std::min(FBufEnd, FFileSize - 1);
    if (Last < FBufStart)
        return true;
    const int64_t Pos = FFilePos;
    FFilePos = FBufStart;
    bool Failed = false;
    const auto Count = static_cast<uint32_t>(Last - FBufStart + 1);
    const bool Whole = Transfer(true, FBuffer.get(), Count, Failed) == Count;
    FFilePos = Pos;
    return Whole;
}

// Saves pending writes, then reads the aligned block holding Pos: with a buffer size of 4096, Pos
// 5000 loads from 4096. It fails when Pos lies past what could be read.
bool TFile::ReadWindow(int64_t Pos) {
    if (!SaveBuffer())
        return false;
    if (!FBuffer)
        FBuffer = std::make_unique<uint8_t[]>(static_cast<std::size_t>(FBufferSize));
    const int64_t Start = Pos - Pos % FBufferSize;
    const int64_t Wanted = std::min(FBufferSize, FFileSize - Start);
    const int64_t Saved = FFilePos;
    FFilePos = Start;
    bool Failed = false;
    const uint32_t Got = Transfer(false, FBuffer.get(), static_cast<uint32_t>(Wanted), Failed);
    FFilePos = Saved;
    FBufStart = Start;
    // An empty read leaves FBufEnd at Start - 1, an empty window.
    FBufEnd = Start + Got - 1;
    // The file is shorter than it was: what is missing reads as its end, so reading stops.
    if (Got < Wanted)
        FFileSize = std::min(FFileSize, Start + Got);
    return Pos <= FBufEnd;
}

// Pos is the data position of Bytes[0]; in UTF-16LE a hit counts only at an even position followed
// by a zero byte, so U+0A41 (bytes 41 0A) and U+410A (bytes 0A 41) are skipped. Count means not
// found.
std::size_t TFile::FindCode(const uint8_t* Bytes, std::size_t Count, uint8_t Code,
                            int64_t Pos) const {
    const auto* Found = static_cast<const uint8_t*>(std::memchr(Bytes, Code, Count));
    if (FCharset != fcUTF16LE)
        return Found != nullptr ? static_cast<std::size_t>(Found - Bytes) : Count;
    while (Found != nullptr) {
        const auto At = static_cast<std::size_t>(Found - Bytes);
        // A hit in the last byte is rejected, since its high byte lies outside the range.
        if (((Pos + static_cast<int64_t>(At)) & 1) == 0 && At + 1 < Count && Bytes[At + 1] == 0)
            return At;
        Found = static_cast<const uint8_t*>(std::memchr(Bytes + At + 1, Code, Count - At - 1));
    }
    return Count;
}

bool TFile::NextLine(std::string_view& Line) {
    if (!Opened() || Eof())
        return false;
    // The window is read only when the position has left it; the returned view points into the
    // buffer and lasts until the window changes.
    if ((FFilePos < FBufStart || FFilePos > FBufEnd) && !ReadWindow(FFilePos))
        return false;
    // The usual line lies whole in the window and has no CR but the one of its CR LF.
    const uint8_t* Start = FBuffer.get() + (FFilePos - FBufStart);
    const auto Available =
        static_cast<std::size_t>(std::min(FBufEnd, FFileSize - 1) - FFilePos + 1);
    const std::size_t Unit = FCharset == fcUTF16LE ? 2 : 1;
    const std::size_t Lf = FindCode(Start, Available, '\n', FFilePos);
    if (Lf < Available) {
        std::size_t Length = Lf;
        const std::size_t Cr = FindCode(Start, Length, '\r', FFilePos);
        // "ab\r\n" gives Lf 3 and Cr 2, so the line is "ab"; in "a\rb\n" the CR stands inside, so
        // the line is gathered instead.
        if (Cr + Unit == Length)
            Length = Cr;
        if (Cr >= Length) {
            Line = std::string_view(reinterpret_cast<const char*>(Start), Length);
            FFilePos += static_cast<int64_t>(Lf + Unit);
            return true;
        }
    }
    // Lines with an inner CR or without an LF in the window take the slower path.
    return GatherLine(Line);
}

// A line across windows, with CRs inside or longer than MaxLineLength.
bool TFile::GatherLine(std::string_view& Line) {
    FLine.clear();
    const std::size_t Unit = FCharset == fcUTF16LE ? 2 : 1;
    while (FFilePos < FFileSize) {
        if ((FFilePos < FBufStart || FFilePos > FBufEnd) && !ReadWindow(FFilePos))
            break;
        const uint8_t* Start = FBuffer.get() + (FFilePos - FBufStart);
        const auto Available =
            static_cast<std::size_t>(std::min(FBufEnd, FFileSize - 1) - FFilePos + 1);
        const std::size_t Lf = FindCode(Start, Available, '\n', FFilePos);
        // The cap counts bytes already gathered in earlier windows.
        std::size_t Take = std::min(Lf, static_cast<std::size_t>(MaxLineLength) - FLine.size());
        const bool Full = Take < Lf;
        // In UTF-16LE a cut at an odd position is moved back one byte so units stay whole.
        if (Full && Unit == 2)
            Take -= static_cast<std::size_t>((FFilePos + static_cast<int64_t>(Take)) & 1);
        // When no CR remains, FindCode returns the rest, the tail is appended and From passes
        // Take, ending the loop.
        for (std::size_t From = 0; From < Take;) {
            const std::size_t Cr = From + FindCode(Start + From, Take - From, '\r',
                                                   FFilePos + static_cast<int64_t>(From));
            FLine.append(reinterpret_cast<const char*>(Start + From), std::min(Cr, Take) - From);
            From = Cr + Unit;
        }
        FFilePos += static_cast<int64_t>(Take);
        // Bytes cut off to keep characters whole are given back by rewinding, so they begin the
        // next piece; the warning appears once per open.
        if (Full) {
            const std::size_t Keep = CutBetweenCharacters(FLine);
            FFilePos -= static_cast<int64_t>(FLine.size() - Keep);
            FLine.resize(Keep);
            if (!FLineSplitReported && FLogger)
                FLogger(mlWarning, u"Lines longer than " + BytesToText(MaxLineLength, ofIO) +
                                       u" are read in pieces: " + FTempFileName);
            FLineSplitReported = true;
            break;
        }
        // The LF itself is skipped; without one the next window is read.
        if (Lf < Available) {
            FFilePos += static_cast<int64_t>(Unit);
            break;
        }
    }
    Line = FLine;
    return true;
}

// The length of Piece without a character that it cuts at its end: the lead bytes of an
// unfinished UTF-8 sequence, or a UTF-16 high surrogate.
std::size_t TFile::CutBetweenCharacters(std::string_view Piece) const {
    const std::size_t Size = Piece.size();
    if (FCharset == fcUTF16LE) {
        // The second byte of a unit is its high byte; D8..DB there marks a high surrogate, which
        // is dropped.
        const bool High = Size >= 2 && (static_cast<uint8_t>(Piece[Size - 1]) & 0xFC) == 0xD8;
        return High ? Size - 2 : Size;
    }
    if (FCharset != fcUTF8)
        return Size;
    // Walks back over continuation bytes to the lead byte: a tail E2 82 needs three bytes but has
    // two, so both are cut; E2 82 AC is kept.
    for (std::size_t Back = 1; Back <= std::min<std::size_t>(3, Size); ++Back) {
        const auto Byte = static_cast<uint8_t>(Piece[Size - Back]);
        if ((Byte & 0xC0) == 0x80)
            continue;
        const std::size_t Needed = Byte >= 0xF0 ? 4 : Byte >= 0xE0 ? 3 : Byte >= 0xC0 ? 2 : 1;
        return Needed > Back ? Size - Back : Size;
    }
    return Size;
}

// The message appears once per open, since Open resets the flag.
bool TFile::CanConvert() {
    if (IsTextCharset(FCharset))
        return true;
    if (!FCharsetReported && FLogger)
        FLogger(mlError, Quoted(u"Unsupported charset in file %1", FFileName));
    FCharsetReported = true;
    return false;
}

// The bytes stay in the file's charset; copying them lets the line outlive window changes.
bool TFile::ReadlnNoConversion(std::string& Line) {
    std::string_view Raw;
    const bool Read = NextLine(Raw);
    Line.assign(Raw);
    return Read;
}

namespace {

void Utf16LeToText(std::string_view Bytes, std::u16string& Text) {
    // An odd trailing byte is dropped by the halving.
    Text.resize(Bytes.size() / 2);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(Text.data(), Bytes.data(), Text.size() * 2);
    } else {
        for (std::size_t I = 0; I < Text.size(); ++I)
            Text[I] = static_cast<char16_t>(static_cast<uint8_t>(Bytes[2 * I]) |
                                            static_cast<uint8_t>(Bytes[2 * I + 1]) << 8);
    }
}

} // namespace

// UTF-8 and UTF-16 lines go through FWide, whose storage serves every line; other charsets are
// handed over unchanged.
bool TFile::Readln(std::string& Line) {
    std::string_view Raw;
    if (!Opened() || !CanConvert() || !NextLine(Raw)) {
        Line.clear();
        return false;
    }
    switch (FCharset) {
    case fcUTF8:
        Utf8ToUtf16(Raw, FWide);
        Line = Utf16ToAnsi(FWide);
        break;
    case fcUTF16LE:
        Utf16LeToText(Raw, FWide);
        Line = Utf16ToAnsi(FWide);
        break;
    default:
        Line.assign(Raw);
        break;
    }
    return true;
}

bool TFile::Readln(std::u16string& Line) {
    std::string_view Raw;
    if (!Opened() || !CanConvert() || !NextLine(Raw)) {
        Line.clear();
        return false;
    }
    switch (FCharset) {
    case fcUTF8:
        Utf8ToUtf16(Raw, Line);
        break;
    case fcUTF16LE:
        Utf16LeToText(Raw, Line);
        break;
    default:
        Line = AnsiToUtf16(Raw);
        break;
    }
    return true;
}

// A negative length writes nothing and fails.
bool TFile::WriteNoConversion(const void* Line, int32_t LineLength) {
    if (LineLength < 0)
        return false;
    return WriteNoConversion(
        std::string_view(static_cast<const char*>(Line), static_cast<std::size_t>(LineLength)));
}

bool TFile::WriteNoConversion(std::string_view Line) {
    if (!Opened())
        return false;
    const char* In = Line.data();
    auto Left = static_cast<int64_t>(Line.size());
    while (Left > 0) {
        // The window takes the bytes when the position is inside it or just after its end and room
        // remains; otherwise it is saved and a new, empty window starts at the position. With a
        // window of 0..99, a write at 100 extends it.
        const bool Inside =
            FFilePos >= FBufStart && FFilePos <= FBufEnd + 1 && FFilePos - FBufStart < FBufferSize;
        if (!Inside) {
            if (!SaveBuffer())
                return false;
            if (!FBuffer)
                FBuffer = std::make_unique<uint8_t[]>(static_cast<std::size_t>(FBufferSize));
            FBufStart = FFilePos;
            FBufEnd = FFilePos - 1;
        }
        const int64_t Offset = FFilePos - FBufStart;
        const int64_t Take = std::min(Left, FBufferSize - Offset);
        std::memcpy(FBuffer.get() + Offset, In, static_cast<std::size_t>(Take));
        In += Take;
        Left -= Take;
        FFilePos += Take;
        FBufEnd = std::max(FBufEnd, FFilePos - 1);
        FFileSize = std::max(FFileSize, FFilePos);
        FNeedSaveBuffer = true;
    }
    return true;
}

// Appends to Out. UTF-16LE output is low byte first: 0x00E9 becomes E9 00.
bool TFile::Encode(std::u16string_view Text, std::string& Out) {
    if (!CanConvert())
        return false;
    switch (FCharset) {
    case fcAnsi:
        Out += Utf16ToAnsi(Text);
        break;
    case fcUTF8:
        Out += Utf16ToUtf8(Text);
        break;
    default:
        for (char16_t C : Text) {
            Out += static_cast<char>(C & 0xFF);
            Out += static_cast<char>(C >> 8);
        }
        break;
    }
    return true;
}

// Narrow text is copied as is into an Ansi file and converted through UTF-16 for any other
// charset.
bool TFile::Encode(std::string_view Text, std::string& Out) {
    if (FCharset != fcAnsi)
        return Encode(AnsiToUtf16(Text), Out);
    Out += Text;
    return true;
}

// A text that cannot be converted counts as a failed write.
template <typename TText>
bool TFile::WriteText(TText Line, bool LineEnd) {
    if (!Opened())
        return false;
    FEncoded.clear();
    if (!Encode(Line, FEncoded) || (LineEnd && !Encode(std::u16string_view(u"\r\n"), FEncoded))) {
        FWriteFailed = true;
        return false;
    }
    return WriteNoConversion(FEncoded);
}

// Empty text succeeds without encoding, so an unconvertible charset is not reported by it; Writeln
// always writes the line end.
bool TFile::Write(std::string_view Line) {
    return Line.empty() || WriteText(Line, false);
}

bool TFile::Write(std::u16string_view Line) {
    return Line.empty() || WriteText(Line, false);
}

bool TFile::Writeln(std::string_view Line) {
    return WriteText(Line, true);
}

bool TFile::Writeln(std::u16string_view Line) {
    return WriteText(Line, true);
}

// Cuts at FFileBegin plus FFilePos, so the mark stays; a failed buffer save does not stop the cut.
bool TFile::Truncate() {
    if (!Opened())
        return false;
    SaveBuffer();
    while (ftruncate(FHandle, FFileBegin + FFilePos) != 0) {
        if (!Retry(errno))
            return false;
    }
    FFileSize = FFilePos;
    // Clipping the window keeps SaveBuffer from writing back bytes past the new end.
    FBufEnd = std::min(FBufEnd, FFilePos - 1);
    return true;
}

// A failed buffer save still lets the sync run, but the result reports it.
bool TFile::FlushFileBuffers() {
    if (!Opened())
        return false;
    bool Result = SaveBuffer();
    while (fsync(FHandle) != 0) {
        if (!Retry(errno))
            return false;
    }
    return Result;
}

// From counts raw file bytes, mark included, since no FFileBegin is added. The bound keeps From +
// Count at most MaxPosition, so the range ends before WriterMark: From MaxPosition - 1 with Count
// 1 is accepted, with Count 2 refused.
bool TFile::Lock(int64_t From, int64_t Count) {
    if (!Opened() || From < 0 || Count <= 0 || Count > MaxPosition - From)
        return false;
    // Read-only files take shared locks, all others exclusive; a conflict goes to Retry, which
    // decides whether to wait.
    const short Type = FMode == fmReadOnly ? F_RDLCK : F_WRLCK;
    while (!SetLock(FHandle, Type, From, Count)) {
        if (!Retry(errno))
            return false;
    }
    return true;
}

// Bounds match those of Lock.
bool TFile::UnLock(int64_t From, int64_t Count) {
    if (!Opened() || From < 0 || Count <= 0 || Count > MaxPosition - From)
        return false;
    while (!SetLock(FHandle, F_UNLCK, From, Count)) {
        if (!Retry(errno))
            return false;
    }
    return true;
}
