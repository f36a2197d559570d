// Work on a large stack: deep recursion that an ordinary thread could not hold,
// and exceptions that come back to the caller.
#include "uError.h"
#include "uLargeStack.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Each level keeps a buffer alive across the call, so the recursion really uses its stack.
[[gnu::noinline]] int Descend(int Levels) {
    volatile int Buffer[64] = {};
    if (Levels == 0)
        return 0;
    Buffer[0] = Descend(Levels - 1);
    return Buffer[0] + 1;
}

TEST(LargeStack, HoldsRecursionBeyondAnOrdinaryStack) {
    constexpr int Levels = 200'000; // about 60 MB of frames
    int Depth = 0;
    RunWithLargeStack(std::size_t{1} << 30, [&] { Depth = Descend(Levels); });
    EXPECT_EQ(Depth, Levels);
}

TEST(LargeStack, PassesExceptionsBackToTheCaller) {
    EXPECT_THROW(RunWithLargeStack(1 << 20, [] { throw EError("deep"); }), EError);
    EXPECT_THROW(RunWithLargeStack(1 << 20, [] { throw std::bad_alloc(); }), std::bad_alloc);
    // The work's exception comes first; the other side's only when the work succeeded.
    const auto Fail = [] { throw std::bad_alloc(); };
    EXPECT_THROW(RunWithLargeStack(
                     1 << 20, [] { throw EError("deep"); }, Fail),
                 EError);
    EXPECT_THROW(RunWithLargeStack(
                     1 << 20, [] {}, Fail),
                 std::bad_alloc);
}

// The calling thread works alongside: here it waits for a sign the work gives.
TEST(LargeStack, RunsOtherWorkAlongside) {
    std::atomic<bool> Started = false;
    bool Seen = false;
    RunWithLargeStack(
        1 << 20, [&] { Started.store(true); },
        [&] {
            while (!Started.load()) {
            }
            Seen = true;
        });
    EXPECT_TRUE(Seen);
}

} // namespace
