// SPDX-License-Identifier: GPL-3.0-or-later
// The engine under a counting allocator that can fail any one allocation: a failure
// anywhere in reading or evaluating leaves nothing behind and the next run works, and
// evaluating a small tree again allocates nothing.
#include "TreeSupport.h"
#include "uDriver.h"
#include "uMathFunctions.h"
#include "uNamespace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <string>

namespace {

long Allocations = 0;
long Live = 0;
// The number of the allocation that fails, or -1.
long FailingAllocation = -1;

void* Allocate(std::size_t Size) {
    if (Allocations++ == FailingAllocation)
        throw std::bad_alloc();
    void* Memory = std::malloc(Size == 0 ? 1 : Size);
    if (Memory == nullptr)
        throw std::bad_alloc();
    ++Live;
    return Memory;
}

void Release(void* Memory) noexcept {
    if (Memory == nullptr)
        return;
    --Live;
    std::free(Memory);
}

} // namespace

void* operator new(std::size_t Size) {
    return Allocate(Size);
}
void* operator new[](std::size_t Size) {
    return Allocate(Size);
}
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(Size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t Size, const std::nothrow_t& Tag) noexcept {
    return operator new(Size, Tag);
}
void operator delete(void* Memory) noexcept {
    Release(Memory);
}
void operator delete[](void* Memory) noexcept {
    Release(Memory);
}
void operator delete(void* Memory, std::size_t) noexcept {
    Release(Memory);
}
void operator delete[](void* Memory, std::size_t) noexcept {
    Release(Memory);
}

namespace {

class Allocation : public testing::Test {
protected:
    void SetUp() override { RegisterFunctions(); }

    // The calculation goes with the run, so that only leaks stay alive.
    static std::optional<std::string> Run(const std::u16string& Text, TVector& Result) {
        const TCalculation Calculation = Calculate(Text);
        Result = Calculation.Value;
        return Calculation.Error;
    }
};

// Each allocation of a run fails once in turn; every run either fails as out of memory
// or gives the value, frees what it took, and the next run gives the value again.
TEST_F(Allocation, FailingAnywhereLeavesTheEngineWhole) {
    const std::u16string Deep = std::u16string(3000, u'(') + u"2" + std::u16string(3000, u')');
    const std::u16string Texts[] = {
        u"1+2*3-max(4;5;6)/sqrt(16)+sin(0)+(7 mod 4)",
        u"foo+max(,1;2)*-3",
        u"\u00AC0+" + Deep,
    };
    for (const std::u16string& Text : Texts) {
        SCOPED_TRACE(
            std::string(Text.begin(), Text.begin() + std::min<std::size_t>(Text.size(), 40)));
        TVector Expected;
        ASSERT_FALSE(Run(Text, Expected));
        // The first failure sets up what reporting one needs, once.
        FailingAllocation = Allocations;
        Run(Text, Expected);
        FailingAllocation = -1;
        ASSERT_FALSE(Run(Text, Expected));
        const long First = Allocations;
        TVector Result;
        Run(Text, Result);
        const long RunAllocations = Allocations - First;
        for (long Failing = 0; Failing < RunAllocations; ++Failing) {
            const long Before = Live;
            FailingAllocation = Allocations + Failing;
            const std::optional<std::string> Error = Run(Text, Result);
            FailingAllocation = -1;
            if (Error)
                EXPECT_EQ(*Error, "Out of memory") << "allocation " << Failing;
            else
                EXPECT_EQ(Result, Expected) << "allocation " << Failing;
            Result = {};
            EXPECT_EQ(Live, Before) << "allocation " << Failing;
            EXPECT_FALSE(Run(Text, Result));
            EXPECT_EQ(Result, Expected);
        }
    }
}

// The chart evaluates its expression once per pixel column, with another x each time.
TEST_F(Allocation, EvaluatingAgainWithAnotherXAllocatesNothing) {
    const TExpression Tree =
        ReadTree(u"sin(x/20)*50+sqrt(abs(x))*3-x^2/1000+cos(x/7)*ln(abs(x)+1)-max(x;1;2)/3+"
                 u"min(x;5)*2.5+exp(x/1000)-tan(x/100)+x*x*x/1e6");
    const TEvaluationContext Context;
    const TPreparedExpression Prepared(Tree, Context);
    EvaluateTree(Tree, Context, {1});
    Prepared.Evaluate(1);
    const long Before = Allocations;
    long double Sum = 0;
    for (int X = -100; X < 100; ++X) {
        Sum += EvaluateTree(Tree, Context, {static_cast<long double>(X)})[0];
        Sum += Prepared.Evaluate(X)[0];
    }
    EXPECT_EQ(Allocations, Before);
    EXPECT_TRUE(std::isfinite(Sum));
}

} // namespace
