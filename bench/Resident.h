// SPDX-License-Identifier: GPL-3.0-or-later
// The resident memory of the benchmark's own process, for the memory counters.
#pragma once

#include <cstdint>
#include <fstream>
#include <unistd.h>

// In bytes, from /proc; 0 where it cannot be read.
inline int64_t ResidentBytes() {
    std::ifstream Statm("/proc/self/statm");
    int64_t Size = 0;
    int64_t Resident = 0;
    Statm >> Size >> Resident;
    return Resident * sysconf(_SC_PAGESIZE);
}

inline double ResidentMiB() {
    return static_cast<double>(ResidentBytes()) / (1024 * 1024);
}
