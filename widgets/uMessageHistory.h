// SPDX-License-Identifier: GPL-3.0-or-later
// The messages the message window has shown in this run, and a window that lists them, newest
// last, with the level's caption and the time. Nothing is kept from one run to the next.
#pragma once

#include "uMsg.h"

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <deque>

struct TShownMessage {
    TMessageLevel Level;
    QString Text;
    QDateTime Time;
};

// The oldest messages are dropped beyond this many, so a long run cannot fill the memory.
inline constexpr size_t MaxShownMessages = 1000;

void RecordShownMessage(TMessageLevel Level, std::u16string_view Text);
const std::deque<TShownMessage>& ShownMessages();
void ClearShownMessages();

// "Messages": one row per message (time, level, text), the newest selected.
class TfMessages : public QDialog {
    Q_OBJECT
public:
    explicit TfMessages(QWidget* Parent);
};

void ShowMessagesWindow(QWidget* Parent);
