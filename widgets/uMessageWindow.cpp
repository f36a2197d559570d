// SPDX-License-Identifier: GPL-3.0-or-later
#include "uMessageWindow.h"

#include "uMessageHistory.h"
#include "uQtText.h"
#include "uShownText.h"

#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <utility>
#include <vector>

namespace {

QString ShownCaption(std::u16string_view Text) {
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

} // namespace

TMsgButton ShowMessageWindow(TMessageLevel Level, std::u16string_view Text, TMsgButtons Buttons) {
    if (Buttons == 0)
        Buttons = MsgButtons({TMsgButton::Ok});
    // The report's own text names files and values, which are not translated.
    QMessageBox Box(LevelIcon(Level), ShownCaption(MessageLevelCaption(Level)), ToQString(Text));
    std::vector<std::pair<QPushButton*, TMsgButton>> Shown;
    for (int Index = 0; Index < MsgButtonCount; ++Index) {
        if ((Buttons & (1u << Index)) == 0)
            continue;
        const auto Button = static_cast<TMsgButton>(Index);
        Shown.emplace_back(
            Box.addButton(ShownCaption(MsgButtonCaption(Button)), ButtonRole(Button)), Button);
    }
    Box.setDefaultButton((Buttons & MsgDestructive) != 0 ? Shown.back().first
                                                         : Shown.front().first);
    Box.setEscapeButton(Shown.back().first);
    Box.exec();
    for (const auto& [Widget, Button] : Shown) {
        if (Box.clickedButton() == Widget)
            return Button;
    }
    return Shown.back().second;
}

void InstallMessageWindow() {
    MessageWindow = [](TMessageLevel Level, std::u16string_view Text, TMsgButtons Buttons) {
        RecordShownMessage(Level, Text);
        return ShowMessageWindow(Level, Text, Buttons);
    };
}
