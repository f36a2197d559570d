// The two floating-point policies. The console program raises errors for invalid
// operations, division by zero and overflow; the desktop program lets infinities
// and NaNs flow into the result. Both read the FPU status flags; nothing traps.
#pragma once

#include <cfenv>
#include <cstdint>

enum class TFloatPolicy { Raise, Mask };

// Process-wide; Raise until a program chooses otherwise.
void SetFloatPolicy(TFloatPolicy Policy);
TFloatPolicy FloatPolicy();

// Clears the invalid, division-by-zero and overflow flags of this thread.
void ClearFloatFlags();
// The flags CheckFloatFlags looks at.
inline constexpr int CheckedFloatFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
// Under Raise, throws EError for the flags Raised ("Invalid floating point operation",
// "Floating point division by zero", "Floating point overflow").
void ReportFloatFlags(int Raised);
// Under Raise, throws EError when one of the checked flags is set. An evaluation
// checks after every operation, so the flags are read in place rather than through
// a library call: on x86-64 they are the sticky bits of the x87 status word and of
// the SSE control word, at the positions of the FE_ constants.
inline void CheckFloatFlags() {
#if defined(__x86_64__)
    uint16_t X87Status;
    uint32_t SseStatus;
    asm volatile("fnstsw %0\n\tstmxcsr %1" : "=m"(X87Status), "=m"(SseStatus) : : "memory");
    const int Raised = static_cast<int>((X87Status | SseStatus) & CheckedFloatFlags);
#else
    const int Raised = std::fetestexcept(CheckedFloatFlags);
#endif
    if (Raised != 0)
        ReportFloatFlags(Raised);
}

// Truncation toward zero to 64 bits. A value outside the range (or an infinity or
// NaN) is an invalid operation: the flag is raised and the result is INT64_MIN.
int64_t TruncToInt64Checked(long double X);
