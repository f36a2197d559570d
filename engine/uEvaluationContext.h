// SPDX-License-Identifier: GPL-3.0-or-later
// What an evaluation takes besides its tree and x: the settings that change a result. The
// caller hands them to every evaluation; the handlers of the functions receive them.
#pragma once

#include "uFloatPolicy.h"

// The unit in which the circular and hyperbolic functions take their argument and the inverse
// circular ones give their result. Stored by name in the desktop settings; the order gives
// the menu tags 0 to 3.
enum TGoniometricFormat { gfRad, gfGrad, gfCycle, gfDeg };

struct TEvaluationContext {
    TGoniometricFormat AngleUnit = gfRad;
    // Raise: invalid operations, division by zero and overflow end the evaluation with an
    // error, as in the console program. Mask: they give infinities and NaN.
    TFloatPolicy FloatPolicy = TFloatPolicy::Raise;
};
