// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the console program's start-up: a C++ program that prints "7", linked
// against the shared C library and the static C++ runtime as TallixCLine is.
#include <iostream>

int main() {
    std::cout << "7\n";
}
