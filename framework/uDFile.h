// SPDX-License-Identifier: GPL-3.0-or-later
// A data file saved by a timer on the main thread (every 60 seconds by default) and, from
// its first timer save on, watched for changes made by other programs, which reload it.
// Without a running application (tools, tests) there is no timer: the file is saved only
// when asked.
#pragma once

#include "uRWFile.h"

#include <memory>
#include <string>

class QTimer;

inline constexpr int DefaultSaveInterval = 60000;

class TDFile : public TRWFile {
public:
    explicit TDFile(std::u16string_view FileName);
    // Stops the timer and the watching.
    ~TDFile() override;

    int SaveInterval() const { return FSaveInterval; }
    void SetSaveInterval(int Milliseconds);

protected:
    // One timer tick: save everything, then watch the file again (also after a failed save).
    void TimerSave();

private:
    int FSaveInterval = DefaultSaveInterval;
    std::unique_ptr<QTimer> FTimer;
    // The name under which the file is watched (it may have been renamed since); empty
    // while it is not watched.
    std::u16string FWatchedName;
    bool FSaving = false;

    void Unwatch();
};
