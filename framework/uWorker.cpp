// SPDX-License-Identifier: GPL-3.0-or-later
#include "uWorker.h"

#include <QCoreApplication>
#include <QThread>
#include <cassert>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace {

[[maybe_unused]] bool OnMain() {
    return QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

struct TRun {
    uint64_t Id;
    std::jthread Thread;
};

struct TEnded {
    uint64_t Id;
    std::function<void()> Done;
};

// Main thread only.
std::list<TRun>& Runs() {
    static std::list<TRun> List;
    return List;
}

// The hand-over from the workers: a worker's writes reach the main thread through this lock,
// which the thread checkers see, not through Qt's event queue, which they do not.
std::mutex EndedLock;
std::vector<TEnded>& Ended() {
    static std::vector<TEnded> List;
    return List;
}

// The queued call holds no data of its own, so nothing a worker wrote passes unlocked.
void RunEnded() {
    std::vector<TEnded> Taken;
    {
        const std::lock_guard Guard(EndedLock);
        Taken.swap(Ended());
    }
    std::list<TRun>& List = Runs();
    for (TEnded& Run : Taken) {
        // The worker is past its Work and only returning: the join is at once.
        std::erase_if(List, [&Run](const TRun& Each) { return Each.Id == Run.Id; });
        if (Run.Done)
            Run.Done();
    }
}

} // namespace

void StartWorker(std::function<void(std::stop_token)> Work, std::function<void()> Done) {
    assert(OnMain());
    static std::once_flag StopsAtQuit;
    std::call_once(StopsAtQuit, [] {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         &StopWorkers);
    });
    static uint64_t LastId = 0;
    const uint64_t Id = ++LastId;
    Runs().push_back({Id, std::jthread([Id, Work = std::move(Work),
                                        Done = std::move(Done)](std::stop_token Stop) mutable {
                          Work(Stop);
                          if (Stop.stop_requested())
                              return;
                          {
                              const std::lock_guard Guard(EndedLock);
                              Ended().push_back({Id, std::move(Done)});
                          }
                          QMetaObject::invokeMethod(
                              QCoreApplication::instance(), [] { RunEnded(); },
                              Qt::QueuedConnection);
                      })});
}

void StopWorkers() {
    assert(OnMain());
    // Destroying a jthread asks it to stop and joins it.
    Runs().clear();
    const std::lock_guard Guard(EndedLock);
    Ended().clear();
}
