// SPDX-License-Identifier: GPL-3.0-or-later
// Files watched for changes made by other programs: when the application becomes the active
// one, each watched file whose modification time changed is offered for reloading. Only
// the times are compared; what a reload means is the caller's routine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

using TReload = std::function<void()>;

struct TWatchedFile {
    std::u16string FileName;
    // Nanoseconds since 1970 of the last change seen; 0 while the file does not exist.
    int64_t Time = 0;
    TReload Reload;
};

// Adds an entry with the file's current modification time. With an application running,
// its activations start checking the list.
void WatchFile(std::u16string_view FileName, TReload Reload);
// Removes the first entry for FileName.
void UnwatchFile(std::u16string_view FileName);
bool Watched(std::u16string_view FileName);

// One check of every entry, with the reload question for each changed file. A check asked
// for while one runs (the question lets the application be activated again) makes the
// running check go round once more.
void CheckWatchedFiles();
// A check is running (its question is shown).
bool CheckingWatchedFiles();

// "<name>\nhas been modified <time> outside of the application\nReload it?"
std::u16string ReloadQuestion(std::u16string_view FileName, double LocalTime);
