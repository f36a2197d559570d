// SPDX-License-Identifier: GPL-3.0-or-later
// The shortcut of a "View ..." item is told from its menu command by the shortcut event that
// the item receives just before it triggers.
#include "uCompanionSwitch.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <utility>

namespace {

class TShortcutWatch : public QObject {
public:
    explicit TShortcutWatch(QAction& Item) : QObject(&Item) { Item.installEventFilter(this); }

    // Whether the item's current command came by its shortcut; asked once per command.
    bool TakeShortcut() { return std::exchange(FShortcut, false); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Shortcut)
            FShortcut = true;
        return QObject::eventFilter(Watched, Event);
    }

private:
    bool FShortcut = false;
};

TShortcutWatch& Watch(QAction& Item) {
    auto* Found = Item.findChild<TShortcutWatch*>(QString(), Qt::FindDirectChildrenOnly);
    return Found != nullptr ? *Found : *new TShortcutWatch(Item);
}

} // namespace

void ToggleCompanion(QAction& Item, QWidget& Window) {
    // Made with the first command, while the window is still hidden: no shortcut is lost.
    const bool ByShortcut = Watch(Item).TakeShortcut();
    // Not QWidget::isActiveWindow, which counts a window active while its owner is.
    const bool Active = QApplication::activeWindow() == &Window;
    if (Window.isVisible() && !(ByShortcut && !Active)) {
        Window.hide();
    } else {
        Window.show();
        Window.raise();
        Window.activateWindow();
    }
    Item.setChecked(Window.isVisible());
}
