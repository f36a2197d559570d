// SPDX-License-Identifier: GPL-3.0-or-later
#include "uFloatPolicy.h"

#include "uError.h"

#include <cfenv>

namespace {

constexpr int CheckedFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The checked flags raised, as fetestexcept gives them. Every evaluation reads them twice;
// read here, from the FPU's status word and the SSE unit's register, they cost no call into
// the maths library.
int RaisedFlags() {
#if defined(__x86_64__)
    unsigned short Status;
    unsigned int Sse;
    asm volatile("fnstsw %0" : "=am"(Status));
    asm volatile("stmxcsr %0" : "=m"(Sse));
    return static_cast<int>(Status | Sse) & CheckedFlags;
#else
    return std::fetestexcept(CheckedFlags);
#endif
}

} // namespace

// Clearing rewrites the whole FPU environment, testing only reads the status words:
// most evaluations find nothing to clear.
void ClearFloatFlags() {
    if (RaisedFlags() != 0)
        std::feclearexcept(CheckedFlags);
}

bool FloatErrorPending(TFloatPolicy Policy) {
    return Policy == TFloatPolicy::Raise && RaisedFlags() != 0;
}

void CheckFloatFlags(TFloatPolicy Policy) {
    if (Policy == TFloatPolicy::Mask)
        return;
    const int Raised = RaisedFlags();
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
