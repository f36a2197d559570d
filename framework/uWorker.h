// Work on a background thread whose visible steps run on the main thread: a worker hands
// each message, question and log entry to the main thread and waits for it. Ending the
// program stops the workers instead of waiting for them. What the work is, is not known here.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// Runs Work on a thread of its own, then Done (when given) on the main thread. Called on the
// main thread.
void StartWorker(std::function<void()> Work, std::function<void()> Done);

// Asks every worker to stop and waits until they have ended; their pending steps and their
// Done are dropped. Runs by itself when the application is about to quit. Main thread only.
void StopWorkers();

// True on a worker that has been asked to stop: a long operation polls it and gives up.
bool WorkerStopping();

// On a worker: runs Step on the main thread and waits for it to end; false, with Step not
// run, when the worker is asked to stop first. Elsewhere: runs Step at once. Step may run
// after the worker stopped waiting, so it holds copies, not references to the worker's data.
bool RunOnMainThread(std::function<void()> Step);

// RunOnMainThread for a step with a result: none when the step did not run.
template <class TStep>
auto OnMainThread(TStep Step) {
    using TResult = std::invoke_result_t<TStep&>;
    if constexpr (std::is_void_v<TResult>) {
        return RunOnMainThread(std::move(Step));
    } else {
        auto Result = std::make_shared<std::optional<TResult>>();
        RunOnMainThread([Step = std::move(Step), Result]() mutable { *Result = Step(); });
        return std::move(*Result);
    }
}
