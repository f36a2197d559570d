// SPDX-License-Identifier: GPL-3.0-or-later
#include "uRWFile.h"

void TRWFile::SetFileName(std::u16string_view FileName) {
    if (FileName == FFileName)
        return;
    // Stored before RWAll(false) runs, so the reload reads the new file; an unchanged name reloads
    // nothing.
    FFileName = FileName;
    RWAll(false);
}

bool TRWFile::Open(std::u16string_view FileName) {
    SetFileName(FileName);
    return true;
}
