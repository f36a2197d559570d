// Opening a file, a folder or a web address with the user's chosen program, on a thread of
// its own so that the window never waits for the desktop's launcher. A failure asks the retry
// question on the main thread. It decides nothing about what is opened.
#pragma once

#include <QString>
#include <functional>

// "%HOME%/a" gives "/home/ann/a": references to variables that are set and not empty are
// replaced; any other "%...%" stays as written.
QString ExpandEnvironmentVariables(const QString& Text);

// Logs the request and returns at once; the opening runs on a worker (uWorker). Callable
// from any thread.
void ShellOpen(const QString& FileName);

// Hands a name to the system; true when the system took it. Runs on a worker thread; tests
// replace it.
using TShellOpener = std::function<bool(const QString& Name)>;
extern TShellOpener ShellOpener;
