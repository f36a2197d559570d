// SPDX-License-Identifier: GPL-3.0-or-later
// The one way back from a companion window of the calculator (the chart, the function list,
// the favorites, the history and the definitions) to the calculator window: what a companion reads
// of it and what it asks of it. The calculator window implements it; a companion knows nothing else
// of that window, and a test can stand in for it.
#pragma once

#include "uDriver.h"

#include <QString>

struct TFunction;

enum class TCompanion { Chart, Functions, Completion, Favorites, History, Definitions };

class TCalculatorChannel {
public:
    // The input's text, as the chart titles its vertical axis.
    virtual QString InputText() const = 0;
    // The last calculation, whose expression the chart plots.
    virtual const TCalculation& Calculation() const = 0;
    // A value as the result box would show it, as the chart's readout shows f(x).
    virtual QString ResultText(long double Value) const = 0;
    // Whether numbers are shown with the user's regional separators, as the chart's ticks are.
    virtual bool RegionalNumbers() const = 0;
    // The user's regional settings, which the calculator window read at its start.
    virtual const TRegionalSettings& Regional() const = 0;
    // The text replaces the input, or follows it, as one undo step; the calculator window then
    // takes the keys.
    virtual void UseText(const QString& Text) = 0;
    virtual void AppendText(const QString& Text) = 0;
    // The function's call template at the input's caret; Completing: in place of the word the
    // completion was opened for.
    virtual void InsertCall(const TFunction& Function, bool Completing) = 0;
    // The companion was shown or hidden, from its own keys and buttons too: the menu's check
    // follows.
    virtual void CompanionVisible(TCompanion Window, bool Visible) = 0;

protected:
    ~TCalculatorChannel() = default;
};
