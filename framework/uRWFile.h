// SPDX-License-Identifier: GPL-3.0-or-later
// The base of the program's data files: a file name and one operation that reads (Save
// false) or writes (Save true) everything the file holds. How and when is left to the
// derived classes.
#pragma once

#include <string>
#include <string_view>

class TRWFile {
public:
    explicit TRWFile(std::u16string_view FileName) : FFileName(FileName) {}
    virtual ~TRWFile() = default;
    TRWFile(const TRWFile&) = delete;
    TRWFile& operator=(const TRWFile&) = delete;

    const std::u16string& FileName() const { return FFileName; }
    // Another name reloads everything from that file.
    void SetFileName(std::u16string_view FileName);
    bool Open(std::u16string_view FileName);

    virtual void RWAll(bool Save) = 0;

protected:
    std::u16string FFileName;
};
