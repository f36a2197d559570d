// SPDX-License-Identifier: GPL-3.0-or-later
#include "uLargeStack.h"

#include "uError.h"

#include <cstring>
#include <exception>
#include <pthread.h>
#include <string>

namespace {

// Shared between the caller and the helper thread: the work to run and the exception it threw,
// read by the caller only after the join.
struct TWork {
    const std::function<void()>* Work;
    std::exception_ptr Error;
};

// Catching everything keeps an exception from leaving the thread function and hands it to the
// caller through Shared.Error.
void* RunWork(void* Argument) {
    auto* Work = static_cast<TWork*>(Argument);
    try {
        (*Work->Work)();
    } catch (...) {
        Work->Error = std::current_exception();
    }
    return nullptr;
}

} // namespace

void RunWithLargeStack(std::size_t StackSize, const std::function<void()>& Work) {
    pthread_attr_t Attributes;
    pthread_attr_init(&Attributes);
    // A failed size setting skips thread creation, so its error code reaches the thrown message
    // just as a failed pthread_create does.
    int Status = pthread_attr_setstacksize(&Attributes, StackSize);
    TWork Shared{&Work, nullptr};
    pthread_t Thread;
    if (Status == 0)
        Status = pthread_create(&Thread, &Attributes, RunWork, &Shared);
    pthread_attr_destroy(&Attributes);
    if (Status != 0)
        throw EError("Cannot start a thread: " + std::string(std::strerror(Status)));
    // Shared lives in this frame, so the caller waits here until the work is done.
    pthread_join(Thread, nullptr);
    if (Shared.Error)
        std::rethrow_exception(Shared.Error);
}
