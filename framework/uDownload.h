// Fetching one small file from the web into the private temporary folder, and reading the
// version text the product's web site publishes. Reports go to the main thread (uWorker);
// what the version means is decided elsewhere (uUpdate).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A response body longer than this is refused: the files fetched are a few bytes.
inline constexpr int64_t MaxDownloadBytes = 65536;

// Fetches URL (http or https, at most 5 redirects) into FileName, a new file of this user's
// only; a file, link or folder left there is deleted first, and when it cannot be, nothing is
// fetched. Throws EError with the reason (the text of the HTTP client). A worker that is asked
// to stop abandons the transfer.
void DownloadFile(std::u16string_view URL, std::u16string_view FileName);

// Where the version text is fetched to: "version.txt" in the private temporary folder; empty
// when there is no such folder.
std::u16string WebVersionFileName();

// The whole text of WebAddress + "version.txt"; "?" when it could not be fetched, after the
// warning that says why. The temporary file is gone afterwards.
std::u16string GetWebVersion(std::u16string_view WebAddress);
