// SPDX-License-Identifier: GPL-3.0-or-later
// The two floating-point policies. The console program raises errors for invalid
// operations, division by zero and overflow; the desktop program lets infinities
// and NaNs flow into the result. Each evaluation is given its policy; both read the
// FPU status flags, nothing traps.
#pragma once

#include <cstdint>

enum class TFloatPolicy { Raise, Mask };

// Clears the invalid, division-by-zero and overflow flags of this thread.
void ClearFloatFlags();
// Under Raise, throws EError ("Invalid floating point operation", "Floating point
// division by zero", "Floating point overflow") when one of those flags is set.
void CheckFloatFlags(TFloatPolicy Policy);
// Under Raise, true when CheckFloatFlags would throw.
bool FloatErrorPending(TFloatPolicy Policy);

// Truncation toward zero to 64 bits. A value outside the range (or an infinity or
// NaN) is an invalid operation: the flag is raised and the result is INT64_MIN.
int64_t TruncToInt64Checked(long double X);
