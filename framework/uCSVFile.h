// SPDX-License-Identifier: GPL-3.0-or-later
// TCSVFile: reads a text file of separated fields line by line, through TFile and its charset
// detection. Tab, "," and ";" all separate; double quotes protect separators. It does not
// write, and gives the fields no meaning.
#pragma once

#include "uFile.h"

#include <string>
#include <string_view>
#include <vector>

// The fields of one line: `a;"b,c"` gives a and "b,c"; `""` inside quotes is one quote; a
// quote inside an unquoted field is dropped and starts a quoted stretch (`a"b;c"d` gives
// "ab;cd").
std::vector<std::u16string> SplitCSVLine(std::u16string_view Line);

class TCSVFile {
public:
    TCSVFile() = default;
    ~TCSVFile() { Close(); }
    TCSVFile(const TCSVFile&) = delete;
    TCSVFile& operator=(const TCSVFile&) = delete;

    bool Open(std::u16string_view FileName);
    // The fields of the next line, skipping empty lines and lines that begin with "#"; false
    // at the end of the file. A file without a byte-order mark is read as UTF-8 where its
    // bytes are valid UTF-8, otherwise as ANSI.
    bool ReadLine(std::vector<std::u16string>& Fields);
    void Close();

private:
    TFile FFile;
    std::string FBytes;
    std::u16string FLine;

    bool NextLine();
};
