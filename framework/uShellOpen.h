// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a file, a folder or a web address with the user's chosen program. The desktop's
// services belong to the main thread and only start the opener, so the window does not wait
// for it. A failure asks the retry question. It decides nothing about what is opened.
#pragma once

#include <QString>
#include <functional>

// "%HOME%/a" gives "/home/ann/a": references to variables that are set and not empty are
// replaced; any other "%...%" stays as written.
QString ExpandEnvironmentVariables(const QString& Text);

// Logs the request, hands it to the system and returns; a failure asks whether to retry from
// the event loop afterwards. Main thread only.
void ShellOpen(const QString& FileName);

// Hands a name to the system; true when the system took it. Runs on the main thread; tests of
// the windows replace it.
using TShellOpener = std::function<bool(const QString& Name)>;
extern TShellOpener ShellOpener;
