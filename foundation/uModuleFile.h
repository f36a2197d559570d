// SPDX-License-Identifier: GPL-3.0-or-later
// Modules: shared objects a program loads when it first needs them, so that its start does
// not load what it seldom uses. They lie beside the program in the build tree, and in the
// installed module folder otherwise.
#pragma once

#include <string>
#include <string_view>

// The file of the module Name (such as "libtallix_gamma.so"): beside the program when it is
// there, else in the installed module folder; empty when the program's own file is unknown.
std::string ModuleFile(std::string_view Name);

// The address of Symbol in the module Name, which stays loaded. Throws EError
// "<What> not available: <reason>" when the module or the symbol cannot be had.
void* ModuleSymbol(std::string_view Name, const char* Symbol, std::string_view What);
