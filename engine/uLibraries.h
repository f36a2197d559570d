// SPDX-License-Identifier: GPL-3.0-or-later
// Registration routines of the built-in function libraries, called in this order
// by RegisterFunctions: arithmetic, logic, goniometric, statistics, physics, chess rating.
#pragma once

void RegisterMathFunctions();
void RegisterLogicFunctions();
void RegisterGoniometricFunctions();
void RegisterStatisticsFunctions();
void RegisterPhysicsFunctions();
void RegisterEloFunctions();
