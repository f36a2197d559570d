// SPDX-License-Identifier: GPL-3.0-or-later
#include "uFileName.h"

#include "uUnicode.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// readlink does not add a terminating zero, and a length that fills the buffer may be cut off, so
// only a shorter result is used; the name is kept up to and including its last "/".
std::u16string FindExeDir() {
    std::vector<char> Path(4096);
    const ssize_t Length = readlink("/proc/self/exe", Path.data(), Path.size());
    if (Length > 0 && static_cast<std::size_t>(Length) < Path.size()) {
        std::string Exe(Path.data(), static_cast<std::size_t>(Length));
        const std::size_t Slash = Exe.rfind('/');
        if (Slash != std::string::npos)
            return Utf8ToUtf16(Exe.substr(0, Slash + 1));
    }
    std::error_code Error;
    std::string Folder = std::filesystem::current_path(Error).string();
    if (Folder.empty() || Folder.back() != '/')
        Folder += '/';
    return Utf8ToUtf16(Folder);
}

} // namespace

const std::u16string& ExeDir() {
    static const std::u16string Folder = FindExeDir();
    return Folder;
}

// Relative names are taken against the program's folder, not the current one; lexically_normal
// works on the text only, so links are not followed and the disk is not touched.
std::u16string AbsoluteFileName(std::u16string_view FileName) {
    std::filesystem::path Path(Utf16ToUtf8(FileName));
    if (Path.is_relative())
        Path = std::filesystem::path(Utf16ToUtf8(ExeDir())) / Path;
    return Utf8ToUtf16(Path.lexically_normal().string());
}
