// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a piece of work on a helper thread with a large stack, for recursive work
// (the grammar descends once per nesting level) deeper than an ordinary stack holds.
#pragma once

#include <cstddef>
#include <functional>

// Runs Work and waits for it; an exception thrown by Work is rethrown here.
// Throws EError when no thread can be started.
void RunWithLargeStack(std::size_t StackSize, const std::function<void()>& Work);
