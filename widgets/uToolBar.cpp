// SPDX-License-Identifier: GPL-3.0-or-later
// The buttons are Qt tool buttons bound to their menu items, so that a click runs the item's
// command and the item's enabled state and check show at once; the hint and the visibility,
// which a tool button does not take from its item, are kept here.
#include "uToolBar.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QSize>
#include <QToolButton>
#include <algorithm>
#include <array>

namespace {

constexpr int ButtonSize = 22;
constexpr int SeparatorWidth = 7;
// Commands that belong to the menu only: the end of the program and the installation and
// system settings, and the switches of windows and boxes ("View...").
constexpr std::array<QLatin1String, 9> MenuOnlyItems = {QLatin1String("Exit1"),
                                                        QLatin1String("Register1"),
                                                        QLatin1String("Unregister1"),
                                                        QLatin1String("DeleteFile1"),
                                                        QLatin1String("ShowSplashScreen1"),
                                                        QLatin1String("PrinterSetup1"),
                                                        QLatin1String("FileExtensions1"),
                                                        QLatin1String("Sounds1"),
                                                        QLatin1String("RegisterStartup1")};

bool IsMenuOnly(const QString& Name) {
    return Name.startsWith(QLatin1String("View")) ||
           std::find(MenuOnlyItems.begin(), MenuOnlyItems.end(), Name) != MenuOnlyItems.end();
}

template <typename TVisit>
void ForEachLeaf(const QMenu& Menu, const TVisit& Visit) {
    for (QAction* Item : Menu.actions()) {
        if (Item->isSeparator())
            continue;
        if (const QMenu* Submenu = Item->menu())
            ForEachLeaf(*Submenu, Visit);
        else
            Visit(*Item);
    }
}

bool GetsButton(const QAction& Item) {
    const QString Name = Item.objectName();
    return !Name.isEmpty() && Item.isVisible() && !Item.icon().isNull() && !IsMenuOnly(Name);
}

void AddSeparator(QWidget& Panel, const QString& Name) {
    auto* Line = new QFrame(&Panel);
    Line->setObjectName(Name);
    Line->setFrameShape(QFrame::VLine);
    Line->setFrameShadow(QFrame::Sunken);
    Line->resize(SeparatorWidth, ButtonSize);
    // A child added to a panel already on the screen stays hidden until shown.
    Line->show();
}

// The caption without its "&" marks.
QString PlainCaption(const QString& Text) {
    QString Caption;
    for (qsizetype Index = 0; Index < Text.size(); ++Index) {
        if (Text[Index] == u'&') {
            // "&&" stands for one "&".
            if (Index + 1 < Text.size() && Text[Index + 1] == u'&')
                Caption += Text[++Index];
            continue;
        }
        Caption += Text[Index];
    }
    return Caption;
}

// Menu: the item's top-level menu, named after the caption when another button has the same
// caption ("Copy (Input)", "Copy (Result)"), so that a screen reader tells them apart.
void AddButton(QWidget& Panel, QAction& Item, const QMenu* Menu) {
    auto* Button = new QToolButton(&Panel);
    Button->setObjectName(Item.objectName() + u'I');
    Button->setFocusPolicy(Qt::NoFocus);
    Button->setAutoRaise(true);
    Button->setDefaultAction(&Item);
    Button->resize(ButtonSize, ButtonSize);
    Button->setVisible(Item.isVisible());
    // The button takes the item's own tool tip on every change of the item.
    const auto SetHint = [Button, &Item, Menu] {
        Button->setToolTip(ToolBarHint(Item));
        QString Name = PlainCaption(Item.text());
        if (Menu != nullptr)
            Name += QStringLiteral(" (") + PlainCaption(Menu->title()) + u')';
        Button->setAccessibleName(Name);
    };
    SetHint();
    QObject::connect(&Item, &QAction::changed, Button, SetHint);
    QObject::connect(&Item, &QAction::visibleChanged, Button, [Button, &Item, &Panel] {
        Button->setVisible(Item.isVisible());
        PanelToolResize(Panel);
    });
}

// Lays the panel out again whenever it is resized.
class TPanelResize : public QObject {
public:
    explicit TPanelResize(QWidget& Panel) : QObject(&Panel), FPanel(Panel) {
        Panel.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched == &FPanel && Event->type() == QEvent::Resize)
            PanelToolResize(FPanel);
        return false;
    }

private:
    QWidget& FPanel;
};

// The controls that take room: a hidden button leaves no gap.
QList<QWidget*> Controls(const QWidget& Panel) {
    QList<QWidget*> Shown;
    for (QWidget* Control : Panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!Control->isHidden())
            Shown.append(Control);
    return Shown;
}

} // namespace

QString ToolBarHint(const QAction& Item) {
    QString Caption = PlainCaption(Item.text());
    if (!Item.shortcut().isEmpty())
        Caption += QStringLiteral(" (") + Item.shortcut().toString(QKeySequence::NativeText) + u')';
    return Caption;
}

QList<const QMenu*> ToolMenus(const QMenuBar& Bar, const QMenu* Except) {
    QList<const QMenu*> Menus;
    for (const QAction* Top : Bar.actions()) {
        const QMenu* Submenu = Top->menu();
        if (Submenu != nullptr && Submenu != Except)
            Menus.append(Submenu);
    }
    return Menus;
}

void BuildToolBar(QWidget& Panel, const QList<const QMenu*>& Menus) {
    QHash<QString, int> Captions;
    for (const QMenu* Top : Menus)
        ForEachLeaf(*Top, [&](const QAction& Item) {
            if (GetsButton(Item))
                ++Captions[PlainCaption(Item.text())];
        });
    for (const QMenu* Top : Menus) {
        bool First = true;
        ForEachLeaf(*Top, [&](QAction& Item) {
            if (!GetsButton(Item))
                return;
            if (First && !Controls(Panel).isEmpty())
                AddSeparator(Panel, Top->objectName() + QStringLiteral("Bevel"));
            First = false;
            AddButton(Panel, Item, Captions.value(PlainCaption(Item.text())) > 1 ? Top : nullptr);
        });
    }
    new TPanelResize(Panel);
    PanelToolResize(Panel);
}

void PanelToolResize(QWidget& Panel) {
    int Left = 0;
    int Rows = 0;
    for (QWidget* Control : Controls(Panel)) {
        if (Rows == 0 || (Left > 0 && Left + Control->width() > Panel.width())) {
            ++Rows;
            Left = 0;
        }
        Control->move(Left, (Rows - 1) * ButtonSize);
        Left += Control->width();
    }
    if (Panel.height() != Rows * ButtonSize)
        Panel.resize(Panel.width(), Rows * ButtonSize);
}

QSize ToolBarRowSize(const QWidget& Panel) {
    QSize Row(0, 0);
    for (const QWidget* Control : Controls(Panel))
        Row = {Row.width() + Control->width(), std::max(Row.height(), Control->height())};
    return Row;
}
