// SPDX-License-Identifier: GPL-3.0-or-later
#include "uMessageWindow.h"

#include "uMessageHistory.h"
#include "uQtText.h"
#include "uShownText.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

QString ShownCaption(std::u16string_view Text) {
    // Captions pass through the installed translation, if any; report texts never do.
    return QString::fromStdU16String(ShownText(Text));
}

QMessageBox::Icon LevelIcon(TMessageLevel Level) {
    switch (Level) {
    case mlConfirmation:
        return QMessageBox::Question;
    case mlWarning:
        return QMessageBox::Warning;
    case mlError:
    case mlFatalError:
        return QMessageBox::Critical;
    case mlNone:
        return QMessageBox::NoIcon;
    default:
        // Any level not listed above gets the information icon.
        return QMessageBox::Information;
    }
}

QMessageBox::ButtonRole ButtonRole(TMsgButton Button) {
    switch (Button) {
    case TMsgButton::Yes:
    case TMsgButton::YesToAll:
        return QMessageBox::YesRole;
    case TMsgButton::No:
    case TMsgButton::NoToAll:
        return QMessageBox::NoRole;
    case TMsgButton::Delete:
    case TMsgButton::DeleteAll:
        return QMessageBox::DestructiveRole;
    case TMsgButton::Ignore:
    case TMsgButton::Abort:
    case TMsgButton::Cancel:
        return QMessageBox::RejectRole;
    default:
        return QMessageBox::AcceptRole;
    }
}

constexpr char16_t Ellipsis = u'\u2026';

// Line, cut to MaxMessageLineLength with "…" at its end.
void AppendElidedLine(std::u16string& Shown, std::u16string_view Line) {
    if (Line.size() <= MaxMessageLineLength) {
        Shown += Line;
        return;
    }
    // One place is kept for the ellipsis, so a 250-character line becomes 199 characters plus "…",
    // 200 in all.
    size_t Kept = MaxMessageLineLength - 1;
    // Not between the halves of a pair.
    if (Line[Kept - 1] >= 0xD800 && Line[Kept - 1] <= 0xDBFF)
        --Kept;
    Shown += Line.substr(0, Kept);
    Shown += Ellipsis;
}

// A word wider than half the screen (600 pixels at most) loses its middle: the box wraps
// lines only between words, so a long file name or a run of letters would make it wider than
// the screen.
QString FittedText(const QWidget& Box, const QString& Text) {
    const QFontMetrics Metrics(Box.font());
    // On a screen 1000 pixels wide the limit is 500 pixels; from 1200 pixels up it stays at 600.
    const int Widest = std::min(600, Box.screen()->availableSize().width() / 2);
    QStringList Lines = Text.split(u'\n');
    for (QString& Line : Lines) {
        // Words are split on single spaces only, so the spacing between them survives the join
        // unchanged.
        QStringList Words = Line.split(u' ');
        for (QString& Word : Words) {
            if (Metrics.horizontalAdvance(Word) > Widest)
                Word = Metrics.elidedText(Word, Qt::ElideMiddle, Widest);
        }
        Line = Words.join(u' ');
    }
    return Lines.join(u'\n');
}

// The notice box that is open, and the reports it shows.
struct TNotice {
    // A QPointer, so it turns null when the box deletes itself on close and the next notice starts
    // a new box.
    QPointer<QMessageBox> Box;
    // The reports as given, before eliding, compared whole to skip repeats.
    std::vector<std::u16string> Texts;
    // The highest-ranked level among the joined reports; it chooses the icon and the caption.
    TMessageLevel Level = mlNone;
};

TNotice& Notice() {
    static TNotice Instance;
    return Instance;
}

// mlNone shows no caption, so it ranks lowest here; the others rank by their order.
int Rank(TMessageLevel Level) {
    return Level == mlNone ? -1 : static_cast<int>(Level);
}

} // namespace

std::u16string ElidedMessageText(std::u16string_view Text) {
    std::u16string Shown;
    size_t Start = 0;
    for (size_t Line = 0;; ++Line) {
        const size_t End = std::min(Text.find(u'\n', Start), Text.size());
        // Only when more text follows the 19th line does the 20th become "…": 25 lines show 19
        // plus "…", while exactly 20 are shown whole.
        if (Line == MaxMessageLines - 1 && End < Text.size()) {
            Shown += Ellipsis;
            break;
        }
        AppendElidedLine(Shown, Text.substr(Start, End - Start));
        if (End == Text.size())
            break;
        Shown += u'\n';
        Start = End + 1;
    }
    return Shown;
}

void ShowNotice(QWidget& Parent, TMessageLevel Level, std::u16string_view Text) {
    // Every notice, repeat or not, goes to the history, already elided.
    RecordShownMessage(Level, ElidedMessageText(Text));
    TNotice& State = Notice();
    // A box the user closed is gone, so its texts and level are forgotten and this report starts
    // afresh.
    if (!State.Box) {
        State.Texts.clear();
        State.Level = Level;
        State.Box = new QMessageBox(&Parent);
        // Deleting on close is what clears Box; non-modal keeps Parent usable while the box is
        // open.
        State.Box->setAttribute(Qt::WA_DeleteOnClose);
        State.Box->setWindowModality(Qt::NonModal);
        State.Box->addButton(ShownCaption(MsgButtonCaption(TMsgButton::Ok)),
                             QMessageBox::AcceptRole);
    }
    QMessageBox& Box = *State.Box;
    // Over the window, which the report's cause (a later start) may just have raised.
    if (std::ranges::find(State.Texts, Text) != State.Texts.end()) {
        Box.raise();
        return;
    }
    State.Texts.emplace_back(Text);
    // The box's level only rises, so one report of a higher rank sets the caption and icon for all
    // of them.
    if (Rank(Level) > Rank(State.Level))
        State.Level = Level;
    std::u16string Joined;
    for (const std::u16string& Each : State.Texts) {
        if (!Joined.empty())
            Joined += u'\n';
        Joined += Each;
    }
    Box.setIcon(LevelIcon(State.Level));
    Box.setWindowTitle(ShownCaption(MessageLevelCaption(State.Level)));
    // The joined text is elided as a whole, so many joined reports still show 20 lines at most.
    Box.setText(FittedText(Box, ToQString(ElidedMessageText(Joined))));
    Box.show();
    Box.raise();
}

TMsgButton ShowMessageWindow(TMessageLevel Level, std::u16string_view Text, TMsgButtons Buttons) {
    // An empty set becomes OK alone, which also keeps Shown non-empty for front and back below.
    if (Buttons == 0)
        Buttons = MsgButtons({TMsgButton::Ok});
    // The report's own text names files and values, which are not translated.
    QMessageBox Box(LevelIcon(Level), ShownCaption(MessageLevelCaption(Level)), QString());
    Box.setText(FittedText(Box, ToQString(ElidedMessageText(Text))));
    std::vector<std::pair<QPushButton*, TMsgButton>> Shown;
    // Buttons are added in the order of their bit index, so front is the lowest chosen and back
    // the highest.
    for (int Index = 0; Index < MsgButtonCount; ++Index) {
        if ((Buttons & (1u << Index)) == 0)
            continue;
        const auto Button = static_cast<TMsgButton>(Index);
        Shown.emplace_back(
            Box.addButton(ShownCaption(MsgButtonCaption(Button)), ButtonRole(Button)), Button);
    }
    // With MsgDestructive in the set, Enter presses the last button instead of the first.
    Box.setDefaultButton((Buttons & MsgDestructive) != 0 ? Shown.back().first
                                                         : Shown.front().first);
    // Escape presses the last button too, the same answer given when the box closes without a
    // click.
    Box.setEscapeButton(Shown.back().first);
    Box.exec();
    for (const auto& [Widget, Button] : Shown) {
        if (Box.clickedButton() == Widget)
            return Button;
    }
    // No button matched, so the box was closed another way and the answer is the last button.
    return Shown.back().second;
}

void InstallMessageWindow() {
    MessageWindow = [](TMessageLevel Level, std::u16string_view Text, TMsgButtons Buttons) {
        // The elided text is what both the history and the box receive.
        const std::u16string Shown = ElidedMessageText(Text);
        RecordShownMessage(Level, Shown);
        return ShowMessageWindow(Level, Shown, Buttons);
    };
}
