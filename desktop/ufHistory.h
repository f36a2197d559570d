// SPDX-License-Identifier: GPL-3.0-or-later
// The history window: the table window over the calculation history, newest first, narrowed by
// a filter box, with commands (in its menu and as buttons) that put an entry's expression into
// the calculator's input through the calculator's channel, copy it, delete entries or clear them
// all, after a question.
#pragma once

class QWidget;
class TCalculatorChannel;
class TfTableForm;
class THistoryModel;

TfTableForm* CreateHistoryForm(THistoryModel& Model, TCalculatorChannel& Calculator,
                               QWidget* Owner);
