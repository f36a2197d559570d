// SPDX-License-Identifier: GPL-3.0-or-later
// The splash screen of the desktop program's start: a painted picture with the product's name
// and version, shown before the main window and closed once it has been seen for two seconds.
// Whether it is wanted is decided here; when to show it is up to the program's start.
#pragma once

#include <QStringList>
#include <functional>

class QObject;

// Least time the splash screen stays, so that it is seen and not merely flashed.
inline constexpr int SplashMilliseconds = 2000;

// The option is on and no argument asks for a minimized start ("-Minimized", "/minimized").
bool SplashWanted(bool Option, const QStringList& Arguments);
void ShowSplash();
bool SplashShown();
// Closes the splash screen now.
void CloseSplash();
// Closes it when it has been visible for SplashMilliseconds: now, or by a timer.
void CloseSplashWhenDue();
// Runs Work once the splash screen is gone, at once when none is shown, so that what it
// opens is not covered by the splash or covers it. Work does not run once Context is gone.
void RunWhenSplashGone(QObject& Context, std::function<void()> Work);
