// SPDX-License-Identifier: GPL-3.0-or-later
// The goniometric library's angle unit: the unit in which the circular and hyperbolic
// functions take their argument and the inverse circular ones give their result.
// It converts only at that boundary; every other value is unit-free.
#pragma once

#include "uVector.h"

// Stored by name in the desktop settings; the order gives the menu tags 0 to 3.
enum TGoniometricFormat { gfRad, gfGrad, gfCycle, gfDeg };

// Process-wide; radians unless the desktop window chooses otherwise.
extern TGoniometricFormat GoniometricFormat;

// Every element from the current unit into radians, and back.
TVector ToRadians(const TVector& V);
TVector FromRadians(const TVector& V);
