#include "uFloatPolicy.h"

#include "uError.h"

#include <atomic>
#include <cfenv>

namespace {

constexpr int CheckedFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

std::atomic<TFloatPolicy> CurrentPolicy{TFloatPolicy::Raise};

} // namespace

void SetFloatPolicy(TFloatPolicy Policy) {
    CurrentPolicy.store(Policy, std::memory_order_relaxed);
}

TFloatPolicy FloatPolicy() {
    return CurrentPolicy.load(std::memory_order_relaxed);
}

// Clearing rewrites the whole FPU environment, testing only reads the status words:
// most evaluations find nothing to clear.
void ClearFloatFlags() {
    if (std::fetestexcept(CheckedFlags) != 0)
        std::feclearexcept(CheckedFlags);
}

bool FloatErrorPending() {
    return FloatPolicy() == TFloatPolicy::Raise && std::fetestexcept(CheckedFlags) != 0;
}

void CheckFloatFlags() {
    if (FloatPolicy() == TFloatPolicy::Mask)
        return;
    const int Raised = std::fetestexcept(CheckedFlags);
    if (Raised == 0)
        return;
    // Cleared before throwing so that the next evaluation starts clean.
    ClearFloatFlags();
    if (Raised & FE_INVALID)
        throw EError("Invalid floating point operation");
    if (Raised & FE_DIVBYZERO)
        throw EError("Floating point division by zero");
    throw EError("Floating point overflow");
}

int64_t TruncToInt64Checked(long double X) {
    // Written so that a NaN fails the test too.
    if (X >= -0x1p63L && X < 0x1p63L)
        return static_cast<int64_t>(X);
    std::feraiseexcept(FE_INVALID);
    return INT64_MIN;
}
