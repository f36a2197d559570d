// SPDX-License-Identifier: GPL-3.0-or-later
// Fetching one small file from the web into the private temporary folder, and reading the
// version text the product's web site publishes. The fetch runs on any thread and shows
// nothing: what it has to tell is kept in its own log and told on the main thread afterwards.
// What the version means is decided elsewhere (uUpdate).
#pragma once

#include "uFile.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// A response body longer than this is refused: the files fetched are a few bytes.
inline constexpr int64_t MaxDownloadBytes = 65536;

// What one fetch has to tell, in order: log entries and file reports, and failed file
// operations. Owned by one thread at a time; told on the main thread.
class TFetchLog {
public:
    void Add(TMessageLevel Level, std::u16string_view Text);
    // A report that only goes to the log, at any level.
    void Note(TMessageLevel Level, std::u16string_view Text);
    void Failed(std::u16string_view FileName, int Code);
    // For a file of the fetch: its reports are kept, and a failure is kept and not retried.
    TFileLogger Logger();
    TFileRetry Retry();
    // Writes the entries to the main log and, when Show, reports the rest as the file
    // callbacks of the program would have. Main thread only.
    void Tell(bool Show) const;

private:
    struct TEntry {
        TMessageLevel Level;
        // The text of a report, or the name of the file of a failure.
        std::u16string Text;
        // Not 0: a failure with this error code.
        int Code;
        bool LogOnly = false;
    };
    std::vector<TEntry> FEntries;
};

// Fetches URL (http or https, at most 5 redirects) into FileName, a new file of this user's
// only; a file, link or folder left there is deleted first, and when it cannot be, nothing is
// fetched. Throws EError with the reason (the text of the HTTP client). A stop request
// abandons the transfer.
void DownloadFile(std::u16string_view URL, std::u16string_view FileName, TFetchLog& Log,
                  std::stop_token Stop = {});

// Where the version text is fetched to: "version.txt" in the private temporary folder; empty
// when there is no such folder. Main thread only.
std::u16string WebVersionFileName();

struct TWebVersion {
    // The whole text of the file, or none when it could not be fetched or read as text.
    std::optional<std::u16string> Text;
    // Why not, as the warning shows it; empty when the file came but is no text (a charset
    // the file object does not read).
    std::u16string Reason;
    std::u16string URL;
    TFetchLog Log;
};

// WebAddress + "version.txt" fetched through FileName, which is gone afterwards. Runs on any
// thread and shows nothing.
TWebVersion FetchWebVersion(std::u16string_view WebAddress, std::u16string_view FileName,
                            std::stop_token Stop = {});

// Writes what the fetch logged to the main log and, when Show, reports its file problems as
// the program's file callbacks would. Main thread only.
void TellFetchLog(const TWebVersion& Fetched, bool Show);
