// SPDX-License-Identifier: GPL-3.0-or-later
#include "uCSVFile.h"

#include "uUnicode.h"

#include <QByteArrayView>

namespace {

bool IsSeparator(char16_t C) {
    return C == u'\t' || C == u',' || C == u';';
}

} // namespace

std::vector<std::u16string> SplitCSVLine(std::u16string_view Line) {
    // One empty field to start: an empty line gives one empty field, and n separators give n + 1
    // fields.
    std::vector<std::u16string> Fields(1);
    bool Quoted = false;
    for (size_t Index = 0; Index < Line.size(); ++Index) {
        const char16_t C = Line[Index];
        if (Quoted) {
            // Inside quotes, a doubled quote adds one quote and a single one ends the stretch:
            // `"b""c"` gives b"c.
            if (C != u'"')
                Fields.back() += C;
            else if (Index + 1 < Line.size() && Line[Index + 1] == u'"')
                Fields.back() += Line[++Index];
            else
                Quoted = false;
        } else if (C == u'"') {
            Quoted = true;
        } else if (IsSeparator(C)) {
            Fields.emplace_back();
        } else {
            Fields.back() += C;
        }
    }
    return Fields;
}

bool TCSVFile::Open(std::u16string_view FileName) {
    return FFile.Open(FileName, fmReadOnly, SequentialScan);
}

void TCSVFile::Close() {
    if (FFile.Opened())
        FFile.Close();
}

bool TCSVFile::NextLine() {
    // A charset other than fcAnsi means TFile found a mark and converts the text itself; otherwise
    // the raw bytes decide.
    if (FFile.Charset() != fcAnsi)
        return FFile.Readln(FLine);
    if (!FFile.ReadlnNoConversion(FBytes))
        return false;
    // Files written by hand on this system are UTF-8 without a mark.
    if (QByteArrayView(FBytes.data(), static_cast<qsizetype>(FBytes.size())).isValidUtf8())
        FLine = Utf8ToUtf16(FBytes);
    else
        FLine = AnsiToUtf16(FBytes);
    return true;
}

bool TCSVFile::ReadLine(std::vector<std::u16string>& Fields) {
    // Returns false at once for a file that is not open; Fields is changed only when true is
    // returned.
    while (FFile.Opened() && NextLine()) {
        if (FLine.empty() || FLine.front() == u'#')
            continue;
        Fields = SplitCSVLine(FLine);
        return true;
    }
    return false;
}
