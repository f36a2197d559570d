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
#include "uWorker.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

struct TTransfer {
    int Handle = -1;
    int64_t Written = 0;
    // Why the body was refused; curl only knows that the writing stopped.
    std::string Problem;
};

size_t WriteBody(char* Data, size_t, size_t Count, void* User) {
    TTransfer& Transfer = *static_cast<TTransfer*>(User);
    if (Transfer.Written + static_cast<int64_t>(Count) > MaxDownloadBytes) {
        Transfer.Problem =
            "The response is larger than " + std::to_string(MaxDownloadBytes) + " bytes";
        return 0;
    }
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
int StopWhenAsked(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return WorkerStopping() ? 1 : 0;
}

void Fetch(const std::string& URL, int Handle) {
    const TCurl& Api = Curl();
    const std::unique_ptr<CURL, decltype(Api.EasyCleanup)> Client(Api.EasyInit(), Api.EasyCleanup);
    if (!Client)
        throw EError("The HTTP client could not be created");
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
    Set(C, CURLOPT_FAILONERROR, 1L);
    // Time-outs by signal are unsafe off the main thread.
    Set(C, CURLOPT_NOSIGNAL, 1L);
    Set(C, CURLOPT_WRITEFUNCTION, &WriteBody);
    Set(C, CURLOPT_WRITEDATA, &Transfer);
    Set(C, CURLOPT_XFERINFOFUNCTION, &StopWhenAsked);
    Set(C, CURLOPT_NOPROGRESS, 0L);
    const CURLcode Code = Api.EasyPerform(C);
    if (!Transfer.Problem.empty())
        throw EError(Transfer.Problem);
    if (Code != CURLE_OK)
        throw EError(ErrorText[0] != '\0' ? ErrorText : Api.EasyStrerror(Code));
}

// True when nothing is left at FileName. A link is removed itself, never what it points to.
bool DeleteIfExists(const std::u16string& FileName) {
    const std::string Path = Utf16ToUtf8(FileName);
    struct stat Info {};
    if (FileName.empty() || lstat(Path.c_str(), &Info) != 0)
        return true;
    OnMainThread([FileName] { MainLogAdd(u"Delete file \"" + FileName + u"\"", mlDebug); });
    if (unlink(Path.c_str()) == 0 || errno == ENOENT)
        return true;
    const int Code = errno;
    OnMainThread([FileName, Code] { IOError(FileName, Code); });
    return false;
}

std::u16string ReadStringFromFile(const std::u16string& FileName) {
    const auto Read = OnMainThread([FileName] {
        std::u16string Text;
        const TTextRead Status = ReadTextFile(FileName, MaxDownloadBytes, Text);
        return std::pair(Status, Text);
    });
    if (!Read || Read->first != TTextRead::Read)
        throw EError("The file \"" + Utf16ToUtf8(FileName) + "\" can not be read");
    return Read->second;
}

// Only the file a download made is cleaned up: anything else there was reported already.
void DeleteDownloaded(const std::u16string& FileName) {
    struct stat Info {};
    if (lstat(Utf16ToUtf8(FileName).c_str(), &Info) == 0 && S_ISREG(Info.st_mode))
        DeleteIfExists(FileName);
}

// "Timeout\r\n" gives "Timeout".
std::u16string TrimmedReason(std::string_view Message) {
    constexpr std::u16string_view Blanks(u"\0\t\n\v\r ", 6);
    const std::u16string Text = Utf8ToUtf16(Message);
    const size_t First = Text.find_first_not_of(Blanks);
    if (First == std::u16string::npos)
        return {};
    return Text.substr(First, Text.find_last_not_of(Blanks) - First + 1);
}

} // namespace

void DownloadFile(std::u16string_view URL, std::u16string_view FileName) {
    const std::u16string Address(URL);
    const std::u16string Name(FileName);
    OnMainThread([Address] { MainLogAdd(u"Download file \"" + Address + u"\"", mlDebug); });
    if (!DeleteIfExists(Name))
        throw EError("The file \"" + Utf16ToUtf8(Name) + "\" is in the way");
    // Exclusive and without following links: nothing planted at the name is written through.
    const int Handle =
        open(Utf16ToUtf8(Name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (Handle < 0) {
        const int Code = errno;
        throw EError(Utf16ToUtf8(Name + u": " + ErrorCodeToText(Code)));
    }
    try {
        Fetch(Utf16ToUtf8(Address), Handle);
    } catch (...) {
        close(Handle);
        throw;
    }
    if (close(Handle) != 0) {
        const int Code = errno;
        throw EError(Utf16ToUtf8(Name + u": " + ErrorCodeToText(Code)));
    }
}

std::u16string WebVersionFileName() {
    const std::u16string Folder =
        OnMainThread([] { return std::u16string(TempDir()); }).value_or(std::u16string());
    return Folder.empty() ? Folder : Folder + u"version.txt";
}

std::u16string GetWebVersion(std::u16string_view WebAddress) {
    const std::u16string URL = std::u16string(WebAddress) + u"version.txt";
    const std::u16string FileName = WebVersionFileName();
    try {
        if (FileName.empty())
            throw EError("There is no private temporary folder");
        DownloadFile(URL, FileName);
        std::u16string Result = ReadStringFromFile(FileName);
        DeleteDownloaded(FileName);
        return Result;
    } catch (const std::exception& E) {
        DeleteDownloaded(FileName);
        const std::u16string Reason = TrimmedReason(E.what());
        OnMainThread([Reason, URL] {
            Warning(TranslateText(u"%1, can not receive project version from %2!"), {Reason, URL});
        });
        return u"?";
    }
}
