// SPDX-License-Identifier: GPL-3.0-or-later
// The goniometric library's angle unit: the unit in which the circular and hyperbolic
// functions take their argument and the inverse circular ones give their result.
// It converts only at that boundary; every other value is unit-free.
#pragma once

#include "uEvaluationContext.h"
#include "uVector.h"

// Every element from Unit into radians, and back.
TVector ToRadians(const TVector& V, TGoniometricFormat Unit);
TVector FromRadians(const TVector& V, TGoniometricFormat Unit);
