// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus, the undo and redo actions, and the context menus mirrored from
// the Input and Result menus.
#include "uGoniometricFunctions.h"
#include "uMain.h"
#include "uMenuItems.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <initializer_list>
#include <map>

namespace {

// Qt maps this modifier to the Command key on macOS, so one definition gives each platform its
// usual shortcut.
QKeySequence Ctrl(Qt::Key Key) {
    return QKeySequence(Qt::CTRL | Key);
}

// The check is set with setChecked, which emits toggled but not triggered, so the starting state
// runs none of the handlers that are connected to triggered below.
QAction* AddCheck(QMenu& Menu, const char* Name, const QString& Caption, bool Checked,
                  const TShortcuts& Shortcuts = {}) {
    QAction* Item = AddItem(Menu, Name, Caption, Shortcuts);
    Item->setCheckable(true);
    Item->setChecked(Checked);
    return Item;
}

// The item starts unchecked and carries Tag in its data. The handlers connected below receive the
// item itself, so the tag (an angle unit, base, output type, language or precision index) travels
// with it.
QAction* AddTagged(QMenu& Menu, const char* Name, const QString& Caption, int Tag,
                   const TShortcuts& Shortcuts = {}) {
    QAction* Item = AddCheck(Menu, Name, Caption, false, Shortcuts);
    Item->setData(Tag);
    return Item;
}

// Both the menu and its menu bar action get Name, so a search by object name finds either one.
// CreatePopupMenu drops the last character of this name, so "Input1" gives "PopupMenuInput".
QMenu* AddTopMenu(QMenuBar& Bar, const char* Name, const QString& Caption) {
    QMenu* Menu = Bar.addMenu(Caption);
    Menu->setObjectName(QString::fromLatin1(Name));
    Menu->menuAction()->setObjectName(QString::fromLatin1(Name));
    return Menu;
}

// A QActionGroup is exclusive unless told otherwise, so checking one item unchecks the others.
// Owner parents the group, which is stored nowhere else and lives as long as Owner does.
void RadioGroup(QObject* Owner, std::initializer_list<QAction*> Items) {
    auto* Group = new QActionGroup(Owner);
    for (QAction* Item : Items)
        Group->addAction(Item);
}

} // namespace

void TfMain::CreateActions() {
    // The actions stay enabled, so that their shortcuts reach the handler, which ignores an
    // undo or redo that has nothing to restore; only the menu items show that state.
    ActionUndo = new QAction(QStringLiteral("&Undo"), this);
    ActionUndo->setObjectName(QStringLiteral("ActionUndo"));
    // The data gives the shared handler the direction: -1 for undo and 1 for redo. Each action
    // passes itself to ActionUndoRedoExecute.
    ActionUndo->setData(-1);
    // The first sequence in the list is the one shortcut() returns, so the Input menu shows
    // Alt+Backspace for undo and Shift+Alt+Backspace for redo.
    ActionUndo->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Backspace), Ctrl(Qt::Key_Z)});
    ActionRedo = new QAction(QStringLiteral("&Redo"), this);
    ActionRedo->setObjectName(QStringLiteral("ActionRedo"));
    ActionRedo->setData(1);
    ActionRedo->setShortcuts({QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Backspace),
                              Ctrl(Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction* Action : {ActionUndo, ActionRedo}) {
        // An action's shortcuts fire only once it is added to a widget. Adding it to the window
        // makes them work anywhere in it, although neither action sits in a menu.
        addAction(Action);
        connect(Action, &QAction::triggered, this,
                [this, Action] { ActionUndoRedoExecute(Action); });
    }
}

void TfMain::CreateMenus() {
    // "&File" reads "File": the marker only gives the keyboard its access key.
    File1 = AddTopMenu(*menuBar(), "File1", QStringLiteral("&File"));
    // CreateInputMenu reads the text, shortcut and data of ActionUndo and ActionRedo, so
    // CreateActions must run before this. The bar shows the menus in the order they are added, and
    // File1 and Help1 get no items here.
    Input1 = AddTopMenu(*menuBar(), "Input1", QStringLiteral("&Input"));
    CreateInputMenu();
    Common1 = AddTopMenu(*menuBar(), "Common1", QStringLiteral("&Common"));
    CreateCommonMenu();
    Result1 = AddTopMenu(*menuBar(), "Result1", QStringLiteral("&Result"));
    CreateResultMenu();
    Options1 = AddTopMenu(*menuBar(), "Options1", QStringLiteral("&Options"));
    CreateOptionsMenu();
    Help1 = AddTopMenu(*menuBar(), "Help1", QStringLiteral("&Help"));
}

void TfMain::CreateInputMenu() {
    // The items show the shortcuts of the actions they stand for; the shortcuts themselves
    // work only while the menu has the focus, so that they never compete with the actions.
    Undo1 = AddItem(*Input1, "Undo1", ActionUndo->text(), {ActionUndo->shortcut()});
    Redo1 = AddItem(*Input1, "Redo1", ActionRedo->text(), {ActionRedo->shortcut()});
    for (QAction* Item : {Undo1, Redo1}) {
        Item->setShortcutContext(Qt::WidgetShortcut);
        Item->setEnabled(false);
        // A click on an item reaches the same handler as the action's shortcut, with the item
        // passed in place of the action.
        connect(Item, &QAction::triggered, this, [this, Item] { ActionUndoRedoExecute(Item); });
    }
    // The items copy the actions' -1 and 1, so the handler reads the same direction from either
    // source.
    Undo1->setData(ActionUndo->data());
    Redo1->setData(ActionRedo->data());
    Input1->addSeparator();
    AvailableFunctionList1 =
        AddItem(*Input1, "AvailableFunctionList1", QStringLiteral("&Available Function List..."),
                {Ctrl(Qt::Key_Space)});
    connect(AvailableFunctionList1, &QAction::triggered, this,
            &TfMain::AvailableFunctionList1Click);
    AddToFavorites1 = AddItem(*Input1, "AddToFavorites1", QStringLiteral("Add to &Favorites..."),
                              {Ctrl(Qt::Key_S)});
    connect(AddToFavorites1, &QAction::triggered, this, &TfMain::AddToFavorites1Click);
    StoreDefinitions1 = AddItem(*Input1, "StoreDefinitions1", QStringLiteral("&Store Definitions"),
                                {Ctrl(Qt::Key_M)});
    connect(StoreDefinitions1, &QAction::triggered, this, &TfMain::StoreDefinitions1Click);
    Copy2 = AddItem(*Input1, "Copy2", QStringLiteral("&Copy"));
    connect(Copy2, &QAction::triggered, this, &TfMain::Copy2Click);
    Paste1 = AddItem(*Input1, "Paste1", QStringLiteral("&Paste"));
    connect(Paste1, &QAction::triggered, this, &TfMain::Paste1Click);
    Input1->addSeparator();
    // Both highlight checks start checked. RWMainOptions may read them again from the "Format"
    // section, and both run the one handler HighlightInput.
    SyntaxHighlight1 = AddCheck(*Input1, "SyntaxHighlight1", QStringLiteral("Highlight &Errors"),
                                true, {Ctrl(Qt::Key_H)});
    HighlightBrackets1 = AddCheck(*Input1, "HighlightBrackets1",
                                  QStringLiteral("Highlight &Brackets"), true, {Ctrl(Qt::Key_B)});
    for (QAction* Item : {SyntaxHighlight1, HighlightBrackets1})
        connect(Item, &QAction::triggered, this, &TfMain::HighlightInput);
}

void TfMain::CreateCommonMenu() {
    ResultToInput1 =
        AddItem(*Common1, "ResultToInput1", QStringLiteral("Result To &Input"), {Ctrl(Qt::Key_Q)});
    connect(ResultToInput1, &QAction::triggered, this, &TfMain::ResultToInput1Click);
    Common1->addSeparator();
    // It starts checked, while the thousand separator below starts unchecked; RWMainOptions may
    // read both again from the "Format" section.
    UseWindowsFormat1 = AddCheck(*Common1, "UseWindowsFormat1",
                                 QStringLiteral("Use &Windows Format"), true, {Ctrl(Qt::Key_W)});
    connect(UseWindowsFormat1, &QAction::triggered, this, &TfMain::UseWindowsFormat1Click);
    UseThousandSeparator1 =
        AddCheck(*Common1, "UseThousandSeparator1", QStringLiteral("|- Use &Thousand Separator"),
                 false, {Ctrl(Qt::Key_T)});
    connect(UseThousandSeparator1, &QAction::triggered, this, &TfMain::UseThousandSeparator1Click);
    Common1->addSeparator();
    // The four angle units carry the gf values as tags and start with none checked. Each one
    // passes itself to Rad1Click.
    Rad1 = AddTagged(*Common1, "Rad1", QStringLiteral("&Radians"), gfRad);
    Grad1 = AddTagged(*Common1, "Grad1", QStringLiteral("&Gradians"), gfGrad);
    Cycle1 = AddTagged(*Common1, "Cycle1", QStringLiteral("&Cycles"), gfCycle);
    Deg1 = AddTagged(*Common1, "Deg1", QStringLiteral("&Degrees"), gfDeg);
    RadioGroup(this, {Rad1, Grad1, Cycle1, Deg1});
    for (QAction* Item : {Rad1, Grad1, Cycle1, Deg1})
        connect(Item, &QAction::triggered, this, [this, Item] { Rad1Click(Item); });
}

void TfMain::CreateResultMenu() {
    CopyResult1 = AddItem(*Result1, "CopyResult1", QStringLiteral("&Copy"));
    connect(CopyResult1, &QAction::triggered, this, &TfMain::CopyResult1Click);
    Result1->addSeparator();

    Normal1 = AddTagged(*Result1, "Normal1", QStringLiteral("&Normal Number"), otNumber);
    Base1 = AddSubmenu(*Result1, "Base1", QStringLiteral("|-&Base"));
    // Each tag is the base itself. Decimal takes Ctrl+1 because Ctrl+0 goes to Custom..., whose
    // tag of 0 is not a base.
    Bin2 = AddTagged(*Base1, "Bin2", QStringLiteral("&Binary (prefix #)"), 2, {Ctrl(Qt::Key_2)});
    Oct2 = AddTagged(*Base1, "Oct2", QStringLiteral("&Octal (prefix 0o)"), 8, {Ctrl(Qt::Key_8)});
    Dec2 =
        AddTagged(*Base1, "Dec2", QStringLiteral("&Decimal (w/o prefix)"), 10, {Ctrl(Qt::Key_1)});
    Hex2 = AddTagged(*Base1, "Hex2", QStringLiteral("&Hexadecimal (prefix $ or 0x)"), 16,
                     {Ctrl(Qt::Key_6)});
    Custom1 = AddTagged(*Base1, "Custom1", QStringLiteral("&Custom..."), 0, {Ctrl(Qt::Key_0)});
    // Custom1 is in the group, so choosing it unchecks the fixed bases. It runs its own handler,
    // Custom1Click, instead of CurBase1Click.
    RadioGroup(this, {Bin2, Oct2, Dec2, Hex2, Custom1});
    for (QAction* Item : {Bin2, Oct2, Dec2, Hex2})
        connect(Item, &QAction::triggered, this, [this, Item] { CurBase1Click(Item); });
    connect(Custom1, &QAction::triggered, this, &TfMain::Custom1Click);

    Time1 = AddTagged(*Result1, "Time1", QStringLiteral("&Time"), otTime);
    XTimeFormat1 = AddSubmenu(*Result1, "XTimeFormat1", QStringLiteral("|-Time &Format"));
    // The time formats have no data tag, so SS1Click is handed the item itself. They are listed in
    // the order of the five names that RWMainOptions stores for TDisplay.
    SS1 = AddCheck(*XTimeFormat1, "SS1", QStringLiteral("&SS"), false);
    MMSS1 = AddCheck(*XTimeFormat1, "MMSS1", QStringLiteral("&M:SS"), false);
    HMMSS1 = AddCheck(*XTimeFormat1, "HMMSS1", QStringLiteral("&H:MM:SS"), false);
    HHMMSS1 = AddCheck(*XTimeFormat1, "HHMMSS1", QStringLiteral("HH:MM:SS"), false);
    DaysHHMMSS1 = AddCheck(*XTimeFormat1, "DaysHHMMSS1", QStringLiteral("&Days, H:MM:SS"), false);
    RadioGroup(this, {SS1, MMSS1, HMMSS1, HHMMSS1, DaysHHMMSS1});
    for (QAction* Item : {SS1, MMSS1, HMMSS1, HHMMSS1, DaysHHMMSS1})
        connect(Item, &QAction::triggered, this, [this, Item] { SS1Click(Item); });

    RomanNumerals1 =
        AddTagged(*Result1, "RomanNumerals1", QStringLiteral("&Roman Numerals"), otRomanNumerals);
    ext1 = AddTagged(*Result1, "ext1", QStringLiteral("T&ext"), otText);
    // The four output types form one group, although the Base and Time Format submenus sit between
    // them in the menu. The submenus stay outside the group.
    RadioGroup(this, {Normal1, Time1, RomanNumerals1, ext1});
    for (QAction* Item : {Normal1, Time1, RomanNumerals1, ext1})
        connect(Item, &QAction::triggered, this, [this, Item] { Normal1Click(Item); });

    TextLanguage1 = AddSubmenu(*Result1, "TextLanguage1", QStringLiteral("|-Text &Language"));
    // The language items carry the nl values as tags and pass themselves to LanguageText1Click.
    EnText1 = AddTagged(*TextLanguage1, "EnText1", QStringLiteral("&English Text"), nlEnglish);
    FrText1 =
        AddTagged(*TextLanguage1, "FrText1", QStringLiteral("&French Text (français)"), nlFrench);
    CzText1 = AddTagged(*TextLanguage1, "CzText1", QStringLiteral("&Czech Text (český)"), nlCzech);
    RadioGroup(this, {EnText1, FrText1, CzText1});
    for (QAction* Item : {EnText1, FrText1, CzText1})
        connect(Item, &QAction::triggered, this, [this, Item] { LanguageText1Click(Item); });
    Result1->addSeparator();

    Precision1 = AddSubmenu(*Result1, "Precision1", QStringLiteral("&Precision"));
    Single32bit1 = AddTagged(*Precision1, "Single32bit1", QStringLiteral("&Single (32bit)"), 0);
    Double64bit1 = AddTagged(*Precision1, "Double64bit1", QStringLiteral("&Double (64bit)"), 1);
    Extended80bit1 =
        AddTagged(*Precision1, "Extended80bit1", QStringLiteral("&Extended (80bit)"), 2);
    // This is the only group here that starts with an item checked. Its tag of 2 matches the
    // Precision that RWMainOptions sets before a read.
    Extended80bit1->setChecked(true);
    RadioGroup(this, {Single32bit1, Double64bit1, Extended80bit1});
    for (QAction* Item : {Single32bit1, Double64bit1, Extended80bit1})
        connect(Item, &QAction::triggered, this, [this, Item] { Extended80bit1Click(Item); });
    ChangePrecision1 = AddItem(*Result1, "ChangePrecision1", QStringLiteral("C&hange Precision"),
                               {Ctrl(Qt::Key_P)});
    connect(ChangePrecision1, &QAction::triggered, this, &TfMain::ChangePrecision1Click);
}

void TfMain::CreateOptionsMenu() {
    // Of the Options checks, only View Errors and View Status start checked.
    ViewFunctions1 = AddCheck(*Options1, "ViewFunctions1", QStringLiteral("View &Functions"), false,
                              {Ctrl(Qt::Key_F)});
    connect(ViewFunctions1, &QAction::triggered, this, &TfMain::ViewFunctions1Click);
    OrganizeFavorites1 = AddCheck(*Options1, "OrganizeFavorites1",
                                  QStringLiteral("View F&avorites"), false, {Ctrl(Qt::Key_O)});
    connect(OrganizeFavorites1, &QAction::triggered, this, &TfMain::OrganizeFavorites1Click);
    ViewHistory1 = AddCheck(*Options1, "ViewHistory1", QStringLiteral("View &History"), false,
                            {Ctrl(Qt::Key_K)});
    connect(ViewHistory1, &QAction::triggered, this, &TfMain::ViewHistory1Click);
    ViewDefinitions1 = AddCheck(*Options1, "ViewDefinitions1", QStringLiteral("View &Definitions"),
                                false, {Ctrl(Qt::Key_J)});
    connect(ViewDefinitions1, &QAction::triggered, this, &TfMain::ViewDefinitions1Click);
    Chart1 = AddCheck(*Options1, "Chart1", QStringLiteral("View &Chart"), false, {Ctrl(Qt::Key_G)});
    connect(Chart1, &QAction::triggered, this, &TfMain::Chart1Click);
    CopyChart1 = AddItem(*Options1, "CopyChart1", QStringLiteral("Co&py Chart"));
    connect(CopyChart1, &QAction::triggered, this, &TfMain::CopyChart1Click);
    SaveChartAs1 = AddItem(*Options1, "SaveChartAs1", QStringLiteral("Save Cha&rt As..."));
    connect(SaveChartAs1, &QAction::triggered, this, &TfMain::SaveChartAs1Click);
    ViewErrors1 = AddCheck(*Options1, "ViewErrors1", QStringLiteral("View &Errors"), true);
    connect(ViewErrors1, &QAction::triggered, this, &TfMain::ViewErrors1Click);
    ViewStatus1 = AddCheck(*Options1, "ViewStatus1", QStringLiteral("View S&tatus"), true);
    connect(ViewStatus1, &QAction::triggered, this, &TfMain::ViewStatus1Click);
}

QMenu* TfMain::CreatePopupMenu(const QMenu& Source) {
    // The popup is parented to the window, which owns it. Each call appends its items to
    // FPopupItems, so PopupMenuPopup refreshes every popup made so far.
    auto* Popup = new QMenu(this);
    Popup->setObjectName(QStringLiteral("PopupMenu") + Source.objectName().chopped(1));
    CopyMenuItems(Source, *Popup);
    return Popup;
}

// Each copy is named like its source with "1" appended and triggers its source, which
// toggles its own check and runs its handler; the copy's state is refreshed from the source
// whenever the context menu opens.
void TfMain::CopyMenuItems(const QMenu& Source, QMenu& Copy) {
    // The map turns each source group into its copy, so items that exclude one another in the
    // source also do so in the popup. The map is local to one menu level, and each group made in
    // this file lies within a single menu, so this is enough.
    std::map<const QActionGroup*, QActionGroup*> Groups;
    for (const QAction* Item : Source.actions()) {
        if (Item->isSeparator()) {
            Copy.addSeparator();
            continue;
        }
        QAction* Copied = nullptr;
        // A submenu is rebuilt by recursion rather than shared: "Base1" gets a copy named
        // "Base11", whose items trigger the originals.
        if (const QMenu* Submenu = Item->menu()) {
            QMenu* CopiedMenu = Copy.addMenu(Item->text());
            CopiedMenu->setObjectName(Submenu->objectName() + u'1');
            CopyMenuItems(*Submenu, *CopiedMenu);
            Copied = CopiedMenu->menuAction();
        } else {
            Copied = Copy.addAction(Item->text());
            Copied->setShortcuts(Item->shortcuts());
            // Like the Input menu items, the copy's shortcuts apply only while the popup has the
            // focus, so they never fire together with the source's.
            Copied->setShortcutContext(Qt::WidgetShortcut);
            Copied->setCheckable(Item->isCheckable());
            // Triggering the source toggles its check and runs its handlers. The copy is checkable
            // too and toggles itself, and PopupMenuPopup makes the two agree at the next opening.
            connect(Copied, &QAction::triggered, Item, &QAction::trigger);
        }
        Copied->setObjectName(Item->objectName() + u'1');
        // The tag and tool tip travel with the copy, so data read from a copy matches its source.
        Copied->setData(Item->data());
        Copied->setToolTip(Item->toolTip());
        if (const QActionGroup* Group = Item->actionGroup()) {
            // The first item of a source group inserts an empty entry here. The new group is
            // parented to Copy, so it is freed with the popup.
            QActionGroup*& CopiedGroup = Groups[Group];
            if (CopiedGroup == nullptr)
                CopiedGroup = new QActionGroup(&Copy);
            CopiedGroup->addAction(Copied);
        }
        // Submenu actions are recorded as well, so a submenu's text and its enabled and visible
        // state follow the source.
        FPopupItems.emplace_back(Copied, Item);
    }
}

void TfMain::PopupMenuPopup() {
    // The text, check, enabled and visible state can change on the source after the copy is made,
    // so each is read from the source again every time the popup opens.
    for (auto [Copy, Source] : FPopupItems) {
        Copy->setText(Source->text());
        Copy->setChecked(Source->isChecked());
        Copy->setEnabled(Source->isEnabled());
        Copy->setVisible(Source->isVisible());
    }
}
