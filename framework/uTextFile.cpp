// SPDX-License-Identifier: GPL-3.0-or-later
#include "uTextFile.h"

#include "uFile.h"
#include "uFiles.h"
#include "uLog.h"
#include "uUnicode.h"

#include <QByteArrayView>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Each pair of bytes makes one unit, low byte first: the bytes 0x41 0x00 give u'A'.
std::u16string Utf16LeToText(std::string_view Bytes) {
    // The size rounds down, so a trailing odd byte is ignored: 5 bytes give 2 units.
    std::u16string Text(Bytes.size() / 2, u'\0');
    for (size_t Index = 0; Index < Text.size(); ++Index)
        Text[Index] = static_cast<char16_t>(static_cast<uint8_t>(Bytes[2 * Index]) |
                                            static_cast<uint8_t>(Bytes[2 * Index + 1]) << 8);
    return Text;
}

// Picks the converter by the charset that the open reported. Bytes without a mark are tried as
// UTF-8 first, and only bytes that are not valid UTF-8, such as a lone 0xE9, go through
// AnsiToUtf16.
std::u16string Decode(std::string_view Bytes, TFileCharset Charset) {
    switch (Charset) {
    case fcUTF8:
        return Utf8ToUtf16(Bytes);
    case fcUTF16LE:
        return Utf16LeToText(Bytes);
    case fcAnsi:
        // Files written by hand on this system are UTF-8 without a mark.
        if (QByteArrayView(Bytes.data(), static_cast<qsizetype>(Bytes.size())).isValidUtf8())
            return Utf8ToUtf16(Bytes);
        return AnsiToUtf16(Bytes);
    // Any other charset the file object reports is read as ANSI.
    default:
        return AnsiToUtf16(Bytes);
    }
}

// The file holds the mark of UTF-8 and then exactly Bytes.
bool SameContent(std::u16string_view FileName, std::string_view Bytes) {
    // The stat check comes before any open, so a wrong size or a file that is not regular answers
    // false at once. With 10 bytes of text, only a size of the mark's length plus 10 goes on.
    struct stat Info {};
    const std::string Mark(ByteOrderMark(fcUTF8));
    if (stat(Utf16ToUtf8(FileName).c_str(), &Info) != 0 || !S_ISREG(Info.st_mode) ||
        static_cast<uint64_t>(Info.st_size) != Mark.size() + Bytes.size())
        return false;
    TFile File;
    if (!File.Open(FileName, fmReadOnly, SequentialScan))
        return false;
    // FileSize is compared with Bytes alone, so it counts what follows the mark. A mark of another
    // charset makes the file differ even when the sizes match.
    bool Same = File.Charset() == fcUTF8 && File.FileSize() == static_cast<int64_t>(Bytes.size());
    std::vector<char> Block(FileBufferSize);
    // Compares block by block and stops at the first failed read or difference: with 10 bytes and
    // a 4-byte block, the counts are 4, 4, 2.
    for (size_t Done = 0; Same && Done < Bytes.size(); Done += Block.size()) {
        const auto Count = static_cast<uint32_t>(std::min(Block.size(), Bytes.size() - Done));
        Same = File.BlockRead(Block.data(), Count) &&
               std::equal(Block.data(), Block.data() + Count, Bytes.data() + Done);
    }
    File.Close(false, false);
    return Same;
}

// AT_EACCESS checks with the effective user and group, the ones the rewrite will run as. Any
// failure of faccessat, a missing path included, counts as not writable.
bool Writable(const std::string& Path) {
    return faccessat(AT_FDCWD, Path.c_str(), W_OK, AT_EACCESS) == 0;
}

} // namespace

TTextRead ReadTextFile(std::u16string_view FileName, int64_t MaxBytes, std::u16string& Text) {
    return ReadTextFile(FileName, MaxBytes, Text, FileCallbacks());
}

TTextRead ReadTextFile(std::u16string_view FileName, int64_t MaxBytes, std::u16string& Text,
                       const TFileCallbacks& Callbacks) {
    // Emptied first, so every result but Read leaves Text empty.
    Text.clear();
    // Made absolute once, so stat, the access check and the open all see the same path.
    const std::u16string Name = AbsoluteFileName(FileName);
    const std::string Path = Utf16ToUtf8(Name);
    struct stat Info {};
    if (stat(Path.c_str(), &Info) != 0)
        return errno == ENOENT ? TTextRead::Missing : TTextRead::Unreadable;
    // A pipe or a device would block or never end; an unreadable file would ask the retry
    // question at every access.
    if (!S_ISREG(Info.st_mode) || faccessat(AT_FDCWD, Path.c_str(), R_OK, AT_EACCESS) != 0)
        return TTextRead::Unreadable;
    // With MaxBytes 100, a 101-byte file is TooLarge and a 100-byte one is read.
    if (Info.st_size > MaxBytes)
        return TTextRead::TooLarge;
    TFile File(Callbacks.Logger, Callbacks.Retry);
    if (!File.Open(Name, fmReadOnly, SequentialScan))
        return TTextRead::Unreadable;
    // Capped at MaxBytes as well, since the file may have grown after the stat. An empty file
    // skips BlockRead and decodes to empty text.
    std::string Bytes(static_cast<size_t>(std::min(File.FileSize(), MaxBytes)), '\0');
    const bool Read =
        Bytes.empty() || File.BlockRead(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
    File.Close(false, false);
    if (!Read)
        return TTextRead::Unreadable;
    // The charset is asked after Close and is the one found at the open.
    Text = Decode(Bytes, File.Charset());
    return TTextRead::Read;
}

bool WriteTextFile(std::u16string_view FileName, std::u16string_view Text, int64_t MaxBytes,
                   std::u16string& Problem) {
    Problem.clear();
    const std::u16string Name = AbsoluteFileName(FileName);
    const std::string Bytes = Utf16ToUtf8(Text);
    // The mark's length is added, since the written file holds the mark and then the text.
    if (static_cast<int64_t>(ByteOrderMark(fcUTF8).size() + Bytes.size()) > MaxBytes) {
        Problem = Name + u" would be too large";
        return false;
    }
    // Unchanged bytes return true before any refusal check. A read-only or foreign file that
    // already holds the text therefore counts as written and is not touched.
    if (SameContent(Name, Bytes))
        return true;
    // Problem is either the refusal or empty, and only a non-empty one stops the write.
    Problem = WriteRefusal(Name);
    if (!Problem.empty())
        return false;
    TFile File;
    File.SetCharset(fcUTF8);
    bool Written = File.Open(Name, fmRewrite);
    if (Written) {
        Written = File.WriteNoConversion(Bytes);
        // A close after a failed write leaves the target as it was.
        Written = File.Close(true, false) && Written;
    }
    // A failed open, write or close all give the same message.
    if (!Written)
        Problem = Name + u" could not be written";
    return Written;
}

std::u16string WriteRefusal(std::u16string_view FileName) {
    const std::u16string Name = AbsoluteFileName(FileName);
    const std::string Path = Utf16ToUtf8(Name);
    struct stat Info {};
    // lstat, not stat, so a link is seen as itself. A path that does not exist yet goes straight
    // on to the folder checks.
    if (lstat(Path.c_str(), &Info) == 0) {
        if (S_ISLNK(Info.st_mode))
            return Name + u" is a link to elsewhere";
        if (!S_ISREG(Info.st_mode))
            return Name + u" is not a regular file";
        // Compared with the effective user, so even a root process is refused a file that belongs
        // to another user.
        if (Info.st_uid != geteuid())
            return Name + u" belongs to another user";
        if (!Writable(Path))
            return Name + u" is read-only";
    }
    // The folder is what comes before the last slash: "/a/b.txt" gives "/a", "/b.txt" gives "/",
    // and "b.txt" gives ".".
    const size_t Slash = Path.rfind('/');
    const std::string Folder =
        Slash == std::string::npos ? "." : (Slash == 0 ? "/" : Path.substr(0, Slash));
    // This stat follows links, so a folder reached through a link is judged by its target.
    if (stat(Folder.c_str(), &Info) != 0)
        return Name + u": the folder does not exist";
    if (!S_ISDIR(Info.st_mode))
        return Name + u": " + Utf8ToUtf16(Folder) + u" is not a folder";
    if (Info.st_uid != geteuid())
        return Name + u": the folder belongs to another user";
    if (!Writable(Folder))
        return Name + u": the folder is read-only";
    return {};
}
