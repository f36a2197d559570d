#include "uFile.h"

#include "uFiles.h"
#include "uLog.h"
#include "uMsg.h"
#include "uOutputFormat.h"
#include "uUnicode.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int64_t EmptyBufStart = INT64_MAX;
// Positions stay far below the 64-bit limit, so a position plus any count cannot overflow.
constexpr int64_t MaxPosition = int64_t{1} << 62;
// Writers lock this one byte, beyond any data: readers take no lock, so they are never
// kept out, and the ranges of TFile::Lock never reach it.
constexpr off_t WriterMark = MaxPosition;
constexpr std::u16string_view UnsupportedCharset = u"Unsupported charset in file %1";

std::atomic<uint64_t> ReadCalls{0};
std::atomic<uint64_t> ReadBytes{0};
std::atomic<uint64_t> WriteCalls{0};
std::atomic<uint64_t> WriteBytes{0};

std::string Native(std::u16string_view Name) {
    return Utf16ToUtf8(Name);
}

// Open file descriptions own these locks, so two TFile objects of one process exclude each
// other as two processes do.
bool SetLock(int Handle, short Type, off_t Start, off_t Length) {
    struct flock Range {};
    Range.l_type = Type;
    Range.l_whence = SEEK_SET;
    Range.l_start = Start;
    Range.l_len = Length;
    return fcntl(Handle, F_OFD_SETLK, &Range) == 0;
}

// Opens Name relative to Dir and accepts only a regular file: a folder, a pipe or a device
// where a file is expected gives -1 with errno set, and never blocks.
int OpenRegular(int Dir, const char* Name, int Flags, mode_t Mode) {
    const int Handle = openat(Dir, Name, Flags | O_CLOEXEC | O_NONBLOCK, Mode);
    if (Handle < 0)
        return -1;
    struct stat Info {};
    int Code = 0;
    if (fstat(Handle, &Info) != 0)
        Code = errno;
    else if (S_ISDIR(Info.st_mode))
        Code = EISDIR;
    else if (!S_ISREG(Info.st_mode))
        Code = ESPIPE;
    else if (fcntl(Handle, F_SETFL, fcntl(Handle, F_GETFL) & ~O_NONBLOCK) != 0)
        Code = errno;
    if (Code != 0) {
        close(Handle);
        errno = Code;
        return -1;
    }
    return Handle;
}

bool LockAsWriter(int Handle) {
    if (SetLock(Handle, F_WRLCK, WriterMark, 1))
        return true;
    if (errno == EAGAIN || errno == EACCES)
        errno = EBUSY;
    return false;
}

int CloseKeepingErrno(int Handle) {
    const int Code = errno;
    close(Handle);
    errno = Code;
    return -1;
}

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

std::u16string_view FileModeName(TFileMode Mode) {
    static constexpr std::array<std::u16string_view, 4> Names = {u"Read Only", u"Rewrite",
                                                                 u"Append", u"Read And Write"};
    return Names[Mode];
}

TFileCounters FileCounters() {
    return {ReadCalls.load(), ReadBytes.load(), WriteCalls.load(), WriteBytes.load()};
}

TFile::TFile() = default;

TFile::~TFile() {
    if (Opened()) {
        Warning(u"Forcing close of file %1.", {FTempFileName});
        Close(true, true);
    }
}

bool TFile::Retry(int Code) {
    if (Code == EINTR)
        return true;
    std::u16string Name = FTempFileName;
    return IOErrorRetry(Name, Code);
}

void TFile::ResetBuffer() {
    FBufferSize = FileBufferSize;
    FBufStart = EmptyBufStart;
    FBufEnd = 0;
    FNeedSaveBuffer = false;
}

bool TFile::Open(std::u16string_view FileName, TFileMode Mode, uint32_t Flags) {
    if (Opened()) {
        Warning(u"Forcing close file %1.", {FileName});
        Close(true, false);
    }
    FFileName = FileName;
    FFilePos = 0;
    FFileBegin = 0;
    FFileSize = 0;
    FMode = Mode;
    FWriteFailed = false;
    ResetBuffer();
    FTempFileName = AbsoluteFileName(FileName);
    // The platform would take "a\0b" for "a": such a name never reaches it.
    if (FTempFileName.find(u'\0') != std::u16string::npos) {
        IOError(FTempFileName, EINVAL);
        return false;
    }
    const bool Protect = FProtection && (Mode == fmRewrite || Mode == fmReadAndWrite);
    if (!(Protect ? OpenTempCopy(Mode) : OpenHandle(Mode)))
        return false;

    struct stat Info {};
    if (fstat(FHandle, &Info) == 0)
        FFileSize = Info.st_size;
    if ((Flags & SequentialScan) != 0)
        posix_fadvise(FHandle, 0, 0, POSIX_FADV_SEQUENTIAL);
    switch (Mode) {
    case fmRewrite:
        while (ftruncate(FHandle, 0) != 0) {
            if (!Retry(errno)) {
                Close(false, true);
                return false;
            }
        }
        FFileSize = 0;
        return WriteNoConversion(ByteOrderMark(FCharset));
    case fmAppend:
        if (FFileSize > 0) {
            FFilePos = FFileSize;
            return true;
        }
        return WriteNoConversion(ByteOrderMark(FCharset));
    case fmReadOnly:
    case fmReadAndWrite: {
        char Start[4] = {};
        const auto Count = static_cast<uint32_t>(std::min<int64_t>(FFileSize, sizeof(Start)));
        bool Failed = false;
        const uint32_t Got = Count > 0 ? Transfer(false, Start, Count, Failed) : 0;
        int32_t MarkLength = 0;
        FCharset = DetectCharset(std::string_view(Start, Got), FDefaultCharset, MarkLength);
        FFileBegin = MarkLength;
        FFileSize -= MarkLength;
        FFilePos = 0;
        return true;
    }
    }
    return true;
}

bool TFile::OpenHandle(TFileMode Mode) {
    int Access = O_RDONLY;
    if (Mode == fmRewrite || Mode == fmAppend)
        Access = O_WRONLY | O_CREAT;
    else if (Mode == fmReadAndWrite)
        Access = O_RDWR | O_CREAT;
    const std::string Name = Native(FTempFileName);
    if (MainLogAccepts(mlDebug))
        MainLogAdd(u"Opening for " + std::u16string(FileModeName(Mode)) + u" " + FTempFileName,
                   mlDebug);
    for (;;) {
        int Handle = OpenRegular(AT_FDCWD, Name.c_str(), Access, 0666);
        if (Handle >= 0 && Mode != fmReadOnly && !LockAsWriter(Handle))
            Handle = CloseKeepingErrno(Handle);
        if (Handle >= 0) {
            FHandle = Handle;
            return true;
        }
        if (!Retry(errno))
            return false;
    }
}

// The copy lies next to the target under a hidden name, so that closing can rename it over
// the target in one step: a crash or a full disk at any moment leaves the old or the new
// file whole. It is created anew, never through a link, and locked while in use, so that a
// second writer of the same target is refused instead of sharing the copy.
bool TFile::OpenTempCopy(TFileMode Mode) {
    std::string Target = Native(FTempFileName);
    if (char* Real = realpath(Target.c_str(), nullptr); Real != nullptr) {
        Target = Real;
        std::free(Real);
    }
    const std::size_t Slash = Target.rfind('/');
    FTargetDir = Slash == 0 ? "/" : Target.substr(0, Slash);
    FTargetName = Target.substr(Slash + 1);
    FTempName = ".~" + FTargetName;
    FTempFileName = Utf8ToUtf16(FTargetDir + (Slash == 0 ? "" : "/") + FTempName);
    if (MainLogAccepts(mlDebug))
        MainLogAdd(u"Opening for " + std::u16string(FileModeName(Mode)) + u" " + FTempFileName,
                   mlDebug);
    for (;;) {
        if (FTargetName.empty())
            errno = EISDIR;
        else if (const int Handle = CreateTempCopy(Mode); Handle >= 0) {
            FHandle = Handle;
            return true;
        }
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
    if (unlinkat(FDirHandle, Temp, 0) != 0 && errno != ENOENT)
        return -1;
    struct stat Info {};
    const bool TargetExists = fstatat(FDirHandle, FTargetName.c_str(), &Info, 0) == 0;
    if (TargetExists && !S_ISREG(Info.st_mode)) {
        errno = S_ISDIR(Info.st_mode) ? EISDIR : ESPIPE;
        return -1;
    }
    const mode_t Permissions = TargetExists ? (Info.st_mode & 07777) : 0666;
    int Handle = openat(FDirHandle, Temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        Permissions & 0666);
    if (Handle < 0)
        return -1;
    bool Ready = LockAsWriter(Handle);
    if (Ready && TargetExists) {
        Ready = fchmod(Handle, Permissions) == 0;
        // The owner is kept when the rights allow it (a root rewrite of a user's file); a
        // plain user cannot give files away and keeps the copy as his own.
        if (Ready && fchown(Handle, Info.st_uid, Info.st_gid) != 0)
            Ready = fchmod(Handle, Permissions & 0777) == 0;
    }
    if (Ready && TargetExists && Mode == fmReadAndWrite) {
        const int Source = OpenRegular(FDirHandle, FTargetName.c_str(), O_RDONLY, 0);
        Ready = Source >= 0 && CopyContent(Source, Handle);
        if (Source >= 0)
            CloseKeepingErrno(Source);
    }
    if (Ready)
        return Handle;
    CloseKeepingErrno(Handle);
    const int Code = errno;
    unlinkat(FDirHandle, Temp, 0);
    errno = Code;
    return -1;
}

bool TFile::Close(bool ChangeDate, bool Forced) {
    if (!Opened()) {
        Warning(u"Cannot again close file %1.", {FTempFileName});
        return false;
    }
    if (MainLogAccepts(mlDebug))
        MainLogAdd(u"Closing " + FTempFileName, mlDebug);
    bool Result = SaveBuffer();
    FBuffer.reset();
    ResetBuffer();
    if (ChangeDate && FMode != fmReadOnly) {
        const timespec Times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        while (futimens(FHandle, Times) != 0 && Retry(errno)) {
        }
    }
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
        IOError(FTempFileName, errno);
        FWriteFailed = true;
        Result = false;
    }
    FHandle = -1;
    if (Protect)
        return FinishProtected(Forced) && Result;
    if (FDeleteAfterClose) {
        const std::string Name = Native(FTempFileName);
        while (unlink(Name.c_str()) != 0) {
            if (!Retry(errno))
                return false;
        }
    }
    return Result;
}

bool TFile::FinishProtected(bool Forced) {
    bool Result = true;
    if (!Forced) {
        const char* Temp = FTempName.c_str();
        struct stat Now {};
        struct stat Held {};
        const bool FolderStays = stat(FTargetDir.c_str(), &Now) == 0 &&
                                 fstat(FDirHandle, &Held) == 0 && Now.st_dev == Held.st_dev &&
                                 Now.st_ino == Held.st_ino;
        if (!FolderStays) {
            IOError(FFileName, ENOENT);
            Result = false;
        } else if (!FDeleteAfterClose && !FWriteFailed) {
            while (renameat(FDirHandle, Temp, FDirHandle, FTargetName.c_str()) != 0) {
                if (!Retry(errno)) {
                    Result = false;
                    break;
                }
            }
            if (Result)
                fsync(FDirHandle);
        }
        if (FWriteFailed)
            Result = false;
        if (!Result || FDeleteAfterClose)
            unlinkat(FDirHandle, Temp, 0);
    }
    close(FDirHandle);
    FDirHandle = -1;
    return Result;
}

bool TFile::Seek(int64_t Pos) {
    if (Pos < 0 || Pos > MaxPosition)
        return false;
    FFilePos = Pos;
    return true;
}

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
    FFilePos += Done;
    (Writing ? WriteCalls : ReadCalls).fetch_add(1, std::memory_order_relaxed);
    (Writing ? WriteBytes : ReadBytes).fetch_add(Done, std::memory_order_relaxed);
    if (Writing) {
        FFileSize = std::max(FFileSize, FFilePos);
        FWriteFailed = FWriteFailed || Done < Count;
    }
    const std::u16string_view Direction = Writing ? u"Writing " : u"Reading ";
    const std::u16string_view Preposition = Writing ? u" to " : u" from ";
    if (Done == Count) {
        if (MainLogAccepts(mlDebug))
            MainLogAdd(std::u16string(Direction) + BytesToText(Count, ofIO) +
                           std::u16string(Preposition) + FTempFileName,
                       mlDebug);
    } else {
        Warning(std::u16string(Direction) + u"only " + BytesToText(Done, ofIO) + u"/" +
                BytesToText(Count, ofIO) + std::u16string(Preposition) + FTempFileName);
    }
    return Done;
}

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
    if (FFilePos <= FBufEnd && FFilePos + Count > FBufStart)
        ResetBuffer();
    bool Failed = false;
    Transfer(true, const_cast<void*>(Buf), Count, Failed);
    return !Failed;
}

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
    FNeedSaveBuffer = false;
    const int64_t Last = std::min(FBufEnd, FFileSize - 1);
    if (Last < FBufStart)
        return true;
    const int64_t Pos = FFilePos;
    FFilePos = FBufStart;
    bool Failed = false;
    Transfer(true, FBuffer.get(), static_cast<uint32_t>(Last - FBufStart + 1), Failed);
    FFilePos = Pos;
    return !Failed;
}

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
    FBufEnd = Start + Got - 1;
    // The file is shorter than it was: what is missing reads as its end, so reading stops.
    if (Got < Wanted)
        FFileSize = std::min(FFileSize, Start + Got);
    return Pos <= FBufEnd;
}

int TFile::ReadByte(int64_t Pos) {
    if (Pos >= FFileSize)
        return -1;
    if ((Pos < FBufStart || Pos > FBufEnd) && !ReadWindow(Pos))
        return -1;
    return FBuffer[static_cast<std::size_t>(Pos - FBufStart)];
}

bool TFile::ReadlnNoConversion(std::string& Line) {
    Line.clear();
    if (!Opened() || Eof())
        return false;
    if (FCharset == fcUTF16LE)
        return ReadUtf16Line(Line);
    while (FFilePos < FFileSize) {
        if ((FFilePos < FBufStart || FFilePos > FBufEnd) && !ReadWindow(FFilePos))
            break;
        const uint8_t* Start = FBuffer.get() + (FFilePos - FBufStart);
        const auto Available =
            static_cast<std::size_t>(std::min(FBufEnd, FFileSize - 1) - FFilePos + 1);
        const auto* Lf = static_cast<const uint8_t*>(std::memchr(Start, '\n', Available));
        const std::size_t Take = Lf != nullptr ? static_cast<std::size_t>(Lf - Start) : Available;
        const auto* Segment = reinterpret_cast<const char*>(Start);
        if (std::memchr(Segment, '\r', Take) == nullptr) {
            Line.append(Segment, Take);
        } else {
            std::copy_if(Segment, Segment + Take, std::back_inserter(Line),
                         [](char C) { return C != '\r'; });
        }
        FFilePos += static_cast<int64_t>(Take);
        if (Lf != nullptr) {
            ++FFilePos;
            break;
        }
    }
    return true;
}

// CR and LF count only as whole code units: 0D 00 and 0A 00 at an even offset.
bool TFile::ReadUtf16Line(std::string& Line) {
    while (FFilePos < FFileSize) {
        const int Low = ReadByte(FFilePos);
        if (Low < 0)
            break;
        if ((FFilePos & 1) == 0 && (Low == '\n' || Low == '\r') && ReadByte(FFilePos + 1) == 0) {
            FFilePos += 2;
            if (Low == '\n')
                break;
            continue;
        }
        Line += static_cast<char>(Low);
        ++FFilePos;
    }
    return true;
}

bool TFile::Readln(std::string& Line) {
    if (FCharset == fcAnsi)
        return ReadlnNoConversion(Line);
    if (!ReadlnNoConversion(FLine)) {
        Line.clear();
        return false;
    }
    if (FCharset == fcUTF8) {
        Line = Utf16ToAnsi(Utf8ToUtf16(FLine));
    } else {
        Line.clear();
        Warning(UnsupportedCharset, {FFileName});
    }
    return true;
}

bool TFile::Readln(std::u16string& Line) {
    Line.clear();
    if (!ReadlnNoConversion(FLine))
        return false;
    switch (FCharset) {
    case fcAnsi:
        Line = AnsiToUtf16(FLine);
        break;
    case fcUTF8:
        Line = Utf8ToUtf16(FLine);
        break;
    case fcUTF16LE:
        Line.resize(FLine.size() / 2);
        for (std::size_t I = 0; I < Line.size(); ++I)
            Line[I] = static_cast<char16_t>(static_cast<uint8_t>(FLine[2 * I]) |
                                            static_cast<uint8_t>(FLine[2 * I + 1]) << 8);
        break;
    default:
        Warning(UnsupportedCharset, {FFileName});
        break;
    }
    return true;
}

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

bool TFile::Encode(std::u16string_view Text, std::string& Out) {
    switch (FCharset) {
    case fcAnsi:
        Out += Utf16ToAnsi(Text);
        return true;
    case fcUTF8:
        Out += Utf16ToUtf8(Text);
        return true;
    case fcUTF16LE:
        for (char16_t C : Text) {
            Out += static_cast<char>(C & 0xFF);
            Out += static_cast<char>(C >> 8);
        }
        return true;
    default:
        Warning(UnsupportedCharset, {FFileName});
        return false;
    }
}

bool TFile::Encode(std::string_view Text, std::string& Out) {
    switch (FCharset) {
    case fcAnsi:
        Out += Text;
        return true;
    case fcUTF8:
        Out += Utf16ToUtf8(AnsiToUtf16(Text));
        return true;
    default:
        return Encode(AnsiToUtf16(Text), Out);
    }
}

bool TFile::Write(std::string_view Line) {
    if (Line.empty())
        return true;
    FEncoded.clear();
    return Encode(Line, FEncoded) && WriteNoConversion(FEncoded);
}

bool TFile::Write(std::u16string_view Line) {
    if (Line.empty())
        return true;
    FEncoded.clear();
    return Encode(Line, FEncoded) && WriteNoConversion(FEncoded);
}

bool TFile::Writeln(std::string_view Line) {
    FEncoded.clear();
    return Encode(Line, FEncoded) && Encode(std::string_view("\r\n"), FEncoded) &&
           WriteNoConversion(FEncoded);
}

bool TFile::Writeln(std::u16string_view Line) {
    FEncoded.clear();
    return Encode(Line, FEncoded) && Encode(std::u16string_view(u"\r\n"), FEncoded) &&
           WriteNoConversion(FEncoded);
}

bool TFile::Truncate() {
    if (!Opened())
        return false;
    SaveBuffer();
    while (ftruncate(FHandle, FFileBegin + FFilePos) != 0) {
        if (!Retry(errno))
            return false;
    }
    FFileSize = FFilePos;
    FBufEnd = std::min(FBufEnd, FFilePos - 1);
    return true;
}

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

bool TFile::Lock(int64_t From, int64_t Count) {
    if (!Opened() || From < 0 || Count <= 0 || Count > MaxPosition - From)
        return false;
    const short Type = FMode == fmReadOnly ? F_RDLCK : F_WRLCK;
    while (!SetLock(FHandle, Type, From, Count)) {
        if (!Retry(errno))
            return false;
    }
    return true;
}

bool TFile::UnLock(int64_t From, int64_t Count) {
    if (!Opened() || From < 0 || Count <= 0 || Count > MaxPosition - From)
        return false;
    while (!SetLock(FHandle, F_UNLCK, From, Count)) {
        if (!Retry(errno))
            return false;
    }
    return true;
}
