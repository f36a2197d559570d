// SPDX-License-Identifier: GPL-3.0-or-later
// Work on a large stack: deep recursion that an ordinary thread could not hold,
// and exceptions that come back to the caller.
#include "uError.h"
#include "uLargeStack.h"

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
}

} // namespace
