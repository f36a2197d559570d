// SPDX-License-Identifier: GPL-3.0-or-later
// Work on a background thread that hands the main thread one result: the work runs on a
// thread of its own and shows nothing; once it is done, one queued call runs its follow-up on
// the main thread, where the result is shown. Ending the program stops the workers instead of
// waiting for them. What the work is, is not known here.
#pragma once

#include <functional>
#include <stop_token>

// Runs Work on a thread of its own, then Done (when given) on the main thread. Work polls its
// stop token in long operations. Whatever Work writes, Done may read without a lock of its
// own: Done runs after Work has ended. Called on the main thread.
void StartWorker(std::function<void(std::stop_token)> Work, std::function<void()> Done);

// Asks every worker to stop and waits until they have ended; the Done of each, ended or not,
// is dropped. Runs by itself when the application is about to quit. Main thread only.
void StopWorkers();
