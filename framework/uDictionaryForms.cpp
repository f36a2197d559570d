// SPDX-License-Identifier: GPL-3.0-or-later
// The translation of windows: each text of a control, an action or a menu once, walking the
// objects a window owns without entering the windows it owns.
#include "uAccessKeys.h"
#include "uDictionary.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolButton>
#include <QWidget>

namespace {

bool IsOwnWindow(const QObject& Object) {
    const auto* Widget = qobject_cast<const QWidget*>(&Object);
    return Widget != nullptr && Widget->isWindow() && qobject_cast<const QMenu*>(Widget) == nullptr;
}

// An action's hint follows its text unless it was given one of its own, which is then
// translated as well.
void TranslateAction(TDictionary& Dictionary, QAction& Action) {
    const QString Hint = Action.toolTip();
    Action.setText(Dictionary.Translate(Action.text()));
    if (!Hint.isEmpty() && Action.toolTip() == Hint)
        Action.setToolTip(Dictionary.Translate(Hint));
}

void TranslateHeader(TDictionary& Dictionary, QAbstractItemModel& Model) {
    for (int Column = 0; Column < Model.columnCount(); ++Column) {
        const QString Caption = Model.headerData(Column, Qt::Horizontal).toString();
        if (!Caption.isEmpty())
            Model.setHeaderData(Column, Qt::Horizontal, Dictionary.Translate(Caption));
    }
}

void TranslateControl(TDictionary& Dictionary, QWidget& Control) {
    auto* ToolButton = qobject_cast<QToolButton*>(&Control);
    const bool FollowsAction = ToolButton != nullptr && ToolButton->defaultAction() != nullptr;
    if (!Control.toolTip().isEmpty() && !FollowsAction)
        Control.setToolTip(Dictionary.Translate(Control.toolTip()));
    if (auto* Label = qobject_cast<QLabel*>(&Control)) {
        Label->setText(Dictionary.Translate(Label->text()));
    } else if (auto* Button = qobject_cast<QAbstractButton*>(&Control)) {
        if (!FollowsAction)
            Button->setText(Dictionary.Translate(Button->text()));
    } else if (auto* Group = qobject_cast<QGroupBox*>(&Control)) {
        Group->setTitle(Dictionary.Translate(Group->title()));
    } else if (auto* Combo = qobject_cast<QComboBox*>(&Control)) {
        for (int Index = 0; Index < Combo->count(); ++Index)
            Combo->setItemText(Index, Dictionary.Translate(Combo->itemText(Index)));
    }
}

// One walk translates each object once, however many ways lead to it (a submenu is both a
// child of its menu and the menu of one of its items).
class TWalk {
public:
    explicit TWalk(TDictionary& Dictionary) : FDictionary(Dictionary) {}

    void Component(QObject& Object) {
        if (!First(Object))
            return;
        if (auto* Menu = qobject_cast<QMenu*>(&Object)) {
            Menu->menuAction()->setText(FDictionary.Translate(Menu->menuAction()->text()));
            First(*Menu->menuAction());
            Items(Menu->actions());
        } else if (auto* Bar = qobject_cast<QMenuBar*>(&Object)) {
            Items(Bar->actions());
        } else if (auto* Action = qobject_cast<QAction*>(&Object)) {
            if (QMenu* Submenu = Action->menu())
                Component(*Submenu);
            else
                TranslateAction(FDictionary, *Action);
        } else if (auto* Control = qobject_cast<QWidget*>(&Object)) {
            TranslateControl(FDictionary, *Control);
            // A table and its header views share one model.
            auto* View = qobject_cast<QAbstractItemView*>(Control);
            if (View != nullptr && View->model() != nullptr && !FModels.contains(View->model())) {
                FModels.insert(View->model());
                TranslateHeader(FDictionary, *View->model());
            }
        }
    }

    void Owned(QObject& Owner) {
        for (QObject* Child : Owner.children()) {
            if (IsOwnWindow(*Child))
                continue;
            Component(*Child);
            Owned(*Child);
        }
    }

private:
    TDictionary& FDictionary;
    QSet<const QObject*> FDone;
    QSet<const QAbstractItemModel*> FModels;

    bool First(const QObject& Object) {
        if (FDone.contains(&Object))
            return false;
        FDone.insert(&Object);
        return true;
    }

    void Items(const QList<QAction*>& Actions) {
        for (QAction* Action : Actions) {
            if (!Action->isSeparator())
                Component(*Action);
        }
        // Translation drops the "&" marks, yet a keyboard user opens each menu and chooses each
        // item by a letter.
        if (FDictionary.Loaded() != TLoaded::loYes)
            return;
        for (QAction* Action : Actions)
            Action->setText(Action->text().replace(u'&', QStringLiteral("&&")));
        MarkAccessKeys(Actions);
    }
};

} // namespace

void TDictionary::TranslateForm(QWidget& Form) {
    if (FLanguageIndex < 0)
        return;
    if (qobject_cast<const QMainWindow*>(&Form) == nullptr)
        Form.setWindowTitle(Translate(Form.windowTitle()));
    TWalk Walk(*this);
    Walk.Owned(Form);
}

void TDictionary::TranslateComponent(QObject& Component) {
    if (FLanguageIndex < 0)
        return;
    if (IsOwnWindow(Component)) {
        TranslateForm(static_cast<QWidget&>(Component));
        return;
    }
    TWalk(*this).Component(Component);
}

void TDictionary::TranslateMenu(QMenu& Src) {
    if (FLanguageIndex < 0)
        return;
    TWalk(*this).Component(Src);
}
