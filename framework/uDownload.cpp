// SPDX-License-Identifier: GPL-3.0-or-later
#include "uDownload.h"

#include "uCurl.h"
#include "uDictionary.h"
#include "uError.h"
#include "uErrorText.h"
#include "uFiles.h"
#include "uLog.h"
#include "uMsg.h"
#include "uTextFile.h"
#include "uUnicode.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Shared between Fetch and WriteBody through CURLOPT_WRITEDATA. Handle is the open file
// descriptor, and Written counts the bytes already stored so the size limit spans all chunks.
struct TTransfer {
    int Handle = -1;
    int64_t Written = 0;
    // Why the body was refused; curl only knows that the writing stopped.
    std::string Problem;
};

// Any return other than Count makes curl abort with a write error. The size argument is ignored
// and Count is taken as the byte count. Example: with 65000 bytes written and a 1000-byte chunk,
// 66000 > 65536, so the chunk is refused.
size_t WriteBody(char* Data, size_t, size_t Count, void* User) {
    TTransfer& Transfer = *static_cast<TTransfer*>(User);
    if (Transfer.Written + static_cast<int64_t>(Count) > MaxDownloadBytes) {
        Transfer.Problem =
            "The response is larger than " + std::to_string(MaxDownloadBytes) + " bytes";
        return 0;
    }
    // A short write continues from Done until the whole chunk is on disk, and an interrupted write
    // is repeated.
    for (size_t Done = 0; Done < Count;) {
        const ssize_t Put = write(Transfer.Handle, Data + Done, Count - Done);
        if (Put < 0 && errno == EINTR)
            continue;
        if (Put <= 0) {
            Transfer.Problem = Utf16ToUtf8(ErrorCodeToText(errno));
            return 0;
        }
        Done += static_cast<size_t>(Put);
    }
    Transfer.Written += static_cast<int64_t>(Count);
    return Count;
}

// Called by curl about once a second and more often while data flows.
int StopWhenAsked(void* Stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::stop_token*>(Stop)->stop_requested() ? 1 : 0;
}

// The easy handle is owned by a unique_ptr so it is cleaned up on every throw below.
void Fetch(const std::string& URL, int Handle, const std::stop_token& Stop) {
    const TCurl& Api = Curl();
    const std::unique_ptr<CURL, decltype(Api.EasyCleanup)> Client(Api.EasyInit(), Api.EasyCleanup);
    if (!Client)
        throw EError("The HTTP client could not be created");
    // curl fills this text on failure; zeroing it lets an empty first character mean curl wrote
    // nothing.
    char ErrorText[CURL_ERROR_SIZE] = {};
    TTransfer Transfer;
    Transfer.Handle = Handle;
    CURL* C = Client.get();
    const auto Set = Api.EasySetopt;
    Set(C, CURLOPT_URL, URL.c_str());
    Set(C, CURLOPT_ERRORBUFFER, ErrorText);
    Set(C, CURLOPT_FOLLOWLOCATION, 1L);
    Set(C, CURLOPT_MAXREDIRS, 5L);
    Set(C, CURLOPT_PROTOCOLS_STR, "http,https");
    Set(C, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Set(C, CURLOPT_CONNECTTIMEOUT, 5L);
    Set(C, CURLOPT_TIMEOUT, 20L);
    // HTTP statuses of 400 and above fail the transfer instead of writing an error page into the
    // file.
    Set(C, CURLOPT_FAILONERROR, 1L);
    // Time-outs by signal are unsafe off the main thread.
    Set(C, CURLOPT_NOSIGNAL, 1L);
    Set(C, CURLOPT_WRITEFUNCTION, &WriteBody);
    Set(C, CURLOPT_WRITEDATA, &Transfer);
    Set(C, CURLOPT_XFERINFOFUNCTION, &StopWhenAsked);
    Set(C, CURLOPT_XFERINFODATA, &Stop);
    // The progress callback is only called with NOPROGRESS off; when it returns nonzero, curl
    // aborts.
    Set(C, CURLOPT_NOPROGRESS, 0L);
    const CURLcode Code = Api.EasyPerform(C);
    // Problem is checked first, because for a refused write curl's own code and text only say that
    // writing stopped.
    if (!Transfer.Problem.empty())
        throw EError(Transfer.Problem);
    if (Code != CURLE_OK)
        throw EError(ErrorText[0] != '\0' ? ErrorText : Api.EasyStrerror(Code));
}

// True when nothing is left at FileName. A link is removed itself, never what it points to.
bool DeleteIfExists(const std::u16string& FileName, TFetchLog& Log) {
    // An empty name counts as nothing there. lstat rather than stat, so a link is found itself.
    const std::string Path = Utf16ToUtf8(FileName);
    struct stat Info {};
    if (FileName.empty() || lstat(Path.c_str(), &Info) != 0)
        return true;
    Log.Add(mlDebug, u"Delete file \"" + FileName + u"\"");
    // ENOENT means the file vanished meanwhile, which still leaves nothing at the name.
    if (unlink(Path.c_str()) == 0 || errno == ENOENT)
        return true;
    Log.Failed(FileName, errno);
    return false;
}

// The file's reports (an unsupported charset) only go to the log: what the user learns is
// that the reply is no version.
std::optional<std::u16string> ReadStringFromFile(const std::u16string& FileName, TFetchLog& Log) {
    // Reports go to the log only, through Note. Failures are recorded through Retry, which never
    // retries.
    std::u16string Text;
    const TFileLogger Note = [&Log](TMessageLevel Level, std::u16string_view Report) {
        Log.Note(Level, Report);
    };
    if (ReadTextFile(FileName, MaxDownloadBytes, Text, {Note, Log.Retry()}) != TTextRead::Read)
        return std::nullopt;
    return Text;
}

// Only the file a download made is cleaned up: anything else there was reported already.
void DeleteDownloaded(const std::u16string& FileName, TFetchLog& Log) {
    // Anything at the name that is not a regular file is left alone.
    struct stat Info {};
    if (lstat(Utf16ToUtf8(FileName).c_str(), &Info) == 0 && S_ISREG(Info.st_mode))
        DeleteIfExists(FileName, Log);
}

// "Timeout\r\n" gives "Timeout".
std::u16string TrimmedReason(std::string_view Message) {
    // The length is given explicitly because the literal starts with a null character.
    constexpr std::u16string_view Blanks(u"\0\t\n\v\r ", 6);
    const std::u16string Text = Utf8ToUtf16(Message);
    const size_t First = Text.find_first_not_of(Blanks);
    if (First == std::u16string::npos)
        return {};
    // For "  Timeout\r\n", First is 2 and the last non-blank is 8, so 7 characters are kept.
    return Text.substr(First, Text.find_last_not_of(Blanks) - First + 1);
}

} // namespace

void TFetchLog::Add(TMessageLevel Level, std::u16string_view Text) {
    FEntries.push_back({Level, std::u16string(Text), 0});
}

void TFetchLog::Note(TMessageLevel Level, std::u16string_view Text) {
    // The fourth field is LogOnly, so Tell never shows this entry to the user.
    FEntries.push_back({Level, std::u16string(Text), 0, true});
}

void TFetchLog::Failed(std::u16string_view FileName, int Code) {
    FEntries.push_back({mlError, std::u16string(FileName), Code});
}

TFileLogger TFetchLog::Logger() {
    // The callback keeps a pointer to this log, so the log must outlive it.
    return [this](TMessageLevel Level, std::u16string_view Text) { Add(Level, Text); };
}

TFileRetry TFetchLog::Retry() {
    return [this](std::u16string_view FileName, int Code) {
        Failed(FileName, Code);
        // Returning false stops the file operation from trying again.
        return false;
    };
}

void TFetchLog::Tell(bool Show) const {
    for (const TEntry& Entry : FEntries) {
        // A failure is shown with IOError or logged with its error text. A report is shown with
        // FileReport unless it is log-only or Show is false, and is logged otherwise.
        if (Entry.Code != 0 && Show)
            IOError(Entry.Text, Entry.Code);
        else if (Entry.Code != 0)
            MainLogAdd(ErrorCodeToText(Entry.Code) + u": " + Entry.Text, mlError);
        else if (Show && !Entry.LogOnly)
            FileReport(Entry.Level, Entry.Text);
        else
            MainLogAdd(Entry.Text, Entry.Level);
    }
}

void DownloadFile(std::u16string_view URL, std::u16string_view FileName, TFetchLog& Log,
                  std::stop_token Stop) {
    const std::u16string Address(URL);
    const std::u16string Name(FileName);
    Log.Add(mlDebug, u"Download file \"" + Address + u"\"");
    if (!DeleteIfExists(Name, Log))
        throw EError("The file \"" + Utf16ToUtf8(Name) + "\" is in the way");
    // Exclusive and without following links: nothing planted at the name is written through.
    const int Handle =
        open(Utf16ToUtf8(Name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // errno is saved before building the message, since the calls that build it may change it.
    if (Handle < 0) {
        const int Code = errno;
        throw EError(Utf16ToUtf8(Name + u": " + ErrorCodeToText(Code)));
    }
    try {
        Fetch(Utf16ToUtf8(Address), Handle, Stop);
    } catch (...) {
        // On any failure the descriptor is closed and the partial file is left for the caller to
        // remove.
        close(Handle);
        throw;
    }
    // A failing close is reported as a failed download too.
    if (close(Handle) != 0) {
        const int Code = errno;
        throw EError(Utf16ToUtf8(Name + u": " + ErrorCodeToText(Code)));
    }
}

std::u16string WebVersionFileName() {
    const std::u16string Folder(TempDir());
    // An empty folder gives an empty name, which FetchWebVersion treats as having no private
    // temporary folder.
    return Folder.empty() ? Folder : Folder + u"version.txt";
}

TWebVersion FetchWebVersion(std::u16string_view WebAddress, std::u16string_view FileName,
                            std::stop_token Stop) {
    // No std::exception leaves this function: a failure leaves Text empty and sets Reason.
    TWebVersion Result;
    Result.URL = std::u16string(WebAddress) + u"version.txt";
    const std::u16string Name(FileName);
    try {
        if (Name.empty())
            throw EError("There is no private temporary folder");
        DownloadFile(Result.URL, Name, Result.Log, Stop);
        // If the file arrived but is not readable as text, Text stays empty and Reason stays empty
        // too.
        Result.Text = ReadStringFromFile(Name, Result.Log);
        DeleteDownloaded(Name, Result.Log);
    } catch (const std::exception& E) {
        // The file is removed on the failure path as well, so the name is free for the next fetch.
        DeleteDownloaded(Name, Result.Log);
        Result.Reason = TrimmedReason(E.what());
    }
    return Result;
}

void TellFetchLog(const TWebVersion& Fetched, bool Show) {
    // The log of the fetch is only told here, on the main thread, after the fetch ended.
    Fetched.Log.Tell(Show);
}
