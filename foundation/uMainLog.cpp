// SPDX-License-Identifier: GPL-3.0-or-later
#include "uMainLog.h"

#include "uFile.h"
#include "uFiles.h"
#include "uLog.h"
#include "uParams.h"
#include "uUnicode.h"

#include <filesystem>
#include <memory>

namespace {

// Owns the log that MainLog points to; FreeMainLog clears the pointer before destroying the log.
std::unique_ptr<TLog> OwnedMainLog;

std::filesystem::path PathOf(std::u16string_view FileName) {
    return std::filesystem::path(Utf16ToUtf8(FileName));
}

// The log of an older version: lines of a type letter ("S" started, "F" finished), TAB and
// the text. Becomes the current format, every line an information entry.
std::u16string ConvertedOldLog(const std::u16string& OldName) {
    // Begins with the header, so the converted file has the ';' first line that TakeOverOldLog
    // treats as the current format.
    std::u16string Result(LogHeader);
    TFile Old;
    if (!Old.Open(OldName, fmReadOnly)) {
        return Result;
    }
    std::u16string Line;
    while (Old.Readln(Line)) {
        // "S\tVersion 1" becomes "Version 1\tI\tStarted\r\n": the text after the tab goes first,
        // the expanded type last, and other letters are copied; a line without a tab becomes only
        // the type.
        const size_t Tab = Line.find(u'\t');
        std::u16string Type;
        for (const char16_t Letter : std::u16string_view(Line).substr(0, Tab)) {
            if (Letter == u'S') {
                Type += u"Started";
            } else if (Letter == u'F') {
                Type += u"Finished";
            } else {
                Type += Letter;
            }
        }
        if (Tab != std::u16string::npos) {
            Result.append(Line, Tab + 1);
        }
        Result += u"\tI\t";
        Result += Type;
        Result += u"\r\n";
    }
    Old.Close(false, false);
    return Result;
}

} // namespace

// A log in the current format (a first line that starts with ";") is moved as it is.
void TakeOverOldLog(const std::u16string& OldName, const std::u16string& NewName) {
    std::error_code Error;
    // Nothing is done for the same name, a missing old file (an error) or an empty one.
    if (OldName == NewName || std::filesystem::file_size(PathOf(OldName), Error) == 0 || Error) {
        return;
    }
    std::u16string FirstLine;
    {
        TFile Old;
        if (!Old.Open(OldName, fmReadOnly)) {
            return;
        }
        // Only the first line decides the format.
        Old.Readln(FirstLine);
        Old.Close(false, false);
    }
    if (!FirstLine.empty() && FirstLine.front() == u';') {
        std::filesystem::rename(PathOf(OldName), PathOf(NewName), Error);
        if (Error) {
            // Another file system: copy, and keep the old log when that fails too.
            std::filesystem::copy_file(PathOf(OldName), PathOf(NewName),
                                       std::filesystem::copy_options::overwrite_existing, Error);
            if (!Error) {
                std::filesystem::remove(PathOf(OldName), Error);
            }
        }
        return;
    }
    TFile Converted;
    // The converted text is written as UTF-8.
    Converted.SetCharset(fcUTF8);
    if (Converted.Open(NewName, fmRewrite) && Converted.Write(ConvertedOldLog(OldName)) &&
        Converted.Close(true, false)) {
        // The old log is removed only when opening, writing and closing all succeeded.
        std::filesystem::remove(PathOf(OldName), Error);
    }
}

void InitMainLog() {
    const std::u16string& FileName = MainLogFileName();
    bool Existed = false;
    // The folder part keeps its last slash: "/a/b.log" gives "/a/"; without a slash npos + 1 is 0,
    // so the folder is empty.
    ForceFolder(FileName.substr(0, FileName.find_last_of(u'/') + 1), Existed);
    std::u16string OldName = ExeDir();
    OldName += InternalName;
    OldName += u".log";
    // Taken over before the TLog opens the file, so the new entries are appended to the moved log.
    TakeOverOldLog(OldName, FileName);
    // Direct writing: every entry reaches the file at once.
    OwnedMainLog = std::make_unique<TLog>(FileName, mlInformation, true);
    MainLog = OwnedMainLog.get();
}

void FreeMainLog() {
    MainLog = nullptr;
    OwnedMainLog.reset();
}

void RegisterLogParameter() {
    std::u16string Description = u"Logging level: Log[";
    // Builds "Logging level: Log[...]", with the level names in level order separated by '|'.
    for (int Level = mlConfirmation; Level <= mlNone; ++Level) {
        if (Level != mlConfirmation) {
            Description += u'|';
        }
        Description += MessageLevelName(static_cast<TMessageLevel>(Level));
    }
    Description += u']';
    RegisterParameter(u"Log", Description, [](std::u16string_view Value, size_t) {
        // The value changes the level only while a main log exists.
        if (MainLog != nullptr) {
            MainLog->SetLoggingLevel(LogLevelFromText(Value));
        }
    });
}
