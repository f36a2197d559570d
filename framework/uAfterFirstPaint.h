// SPDX-License-Identifier: GPL-3.0-or-later
// Work that waits until a window is on the screen: what it opens (a dialog, a check over the
// network) then comes after the window, and the window's first paint does not wait for it.
#pragma once

#include <functional>

class QWidget;

// Runs Work once, after Form's first paint. A window started minimized is not painted: there
// Work runs when the message loop starts; a window that stays unpainted gets it after a
// second all the same. Work does not run once Form is gone.
void RunAfterFirstPaint(QWidget& Form, std::function<void()> Work);
