#include "uWorker.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <list>
#include <mutex>
#include <stop_token>
#include <thread>

namespace {

// Empty on every thread that StartWorker did not start.
thread_local std::stop_token WorkerToken;

[[maybe_unused]] bool OnMain() {
    return QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

class TRun {
public:
    TRun(std::function<void()> Work, std::function<void()> Done)
        : FThread([Work = std::move(Work), Done = std::move(Done), Token = FStop.get_token(),
                   Finished = FFinished] {
              WorkerToken = Token;
              Work();
              // Done is dropped when the program began to end in the meantime.
              QMetaObject::invokeMethod(
                  QCoreApplication::instance(),
                  [Done, Token] {
                      if (Done && !Token.stop_requested())
                          Done();
                  },
                  Qt::QueuedConnection);
              Finished->store(true);
          }) {}
    ~TRun() {
        if (FThread.joinable()) {
            FStop.request_stop();
            FThread.join();
        }
    }
    TRun(const TRun&) = delete;
    TRun& operator=(const TRun&) = delete;

    bool Finished() const { return FFinished->load(); }
    void RequestStop() { FStop.request_stop(); }
    void Join() { FThread.join(); }

private:
    std::stop_source FStop;
    std::shared_ptr<std::atomic<bool>> FFinished = std::make_shared<std::atomic<bool>>(false);
    std::thread FThread;
};

std::list<TRun>& Runs() {
    static std::list<TRun> List;
    return List;
}

} // namespace

void StartWorker(std::function<void()> Work, std::function<void()> Done) {
    assert(OnMain());
    static std::once_flag StopsAtQuit;
    std::call_once(StopsAtQuit, [] {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         &StopWorkers);
    });
    std::list<TRun>& List = Runs();
    // An ended run is joined without a stop request, which would drop its Done.
    for (auto It = List.begin(); It != List.end();) {
        if (It->Finished()) {
            It->Join();
            It = List.erase(It);
        } else {
            ++It;
        }
    }
    List.emplace_back(std::move(Work), std::move(Done));
}

void StopWorkers() {
    assert(OnMain());
    std::list<TRun>& List = Runs();
    for (TRun& Run : List)
        Run.RequestStop();
    List.clear();
}

bool WorkerStopping() {
    return WorkerToken.stop_requested();
}

bool RunOnMainThread(std::function<void()> Step) {
    const std::stop_token Token = WorkerToken;
    if (!Token.stop_possible()) {
        Step();
        return true;
    }
    struct TWait {
        std::mutex Lock;
        std::condition_variable_any Ready;
        bool Ran = false;
    };
    auto Wait = std::make_shared<TWait>();
    if (Token.stop_requested())
        return false;
    // The stop is asked for on the main thread too, so Step either runs whole before it or
    // not at all.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [Step = std::move(Step), Wait, Token] {
            if (Token.stop_requested())
                return;
            Step();
            const std::lock_guard Guard(Wait->Lock);
            Wait->Ran = true;
            Wait->Ready.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock Guard(Wait->Lock);
    return Wait->Ready.wait(Guard, Token, [&Wait] { return Wait->Ran; });
}
