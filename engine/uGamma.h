// SPDX-License-Identifier: GPL-3.0-or-later
// The gamma function. The numeric library behind it is large, so it is loaded when
// gamma is first needed, not when the program starts.
#pragma once

// At the poles (0 and the negative integers) the division-by-zero flag is raised
// and the result is infinite.
long double Gamma(long double X);
