// Work on a large stack: deep recursion that an ordinary thread could not hold,
// and exceptions that come back to the caller.
#include "uError.h"
#include "uLargeStack.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Each level keeps a buffer alive, so the recursion really uses its stack.
int Descend(int Levels) {
    volatile char Buffer[256] = {};
    Buffer[0] = static_cast<char>(Levels);
    return Levels == 0 ? Buffer[0] : Descend(Levels - 1) + 1;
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
