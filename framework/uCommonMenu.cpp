// SPDX-License-Identifier: GPL-3.0-or-later
// The common items of the File, Options and Help menus and their commands.
#include "uAbout.h"
#include "uCommon.h"
#include "uDIniFile.h"
#include "uDictionary.h"
#include "uFileName.h"
#include "uFiles.h"
#include "uLog.h"
#include "uMenuItems.h"
#include "uMenuPictures.h"
#include "uMessageHistory.h"
#include "uMsg.h"
#include "uParams.h"
#include "uQtText.h"
#include "uShellOpen.h"
#include "uToolBar.h"
#include "uUpdate.h"
#include "uVersionInfo.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace {

// The levels' names as the menu shows them, with their access keys, by their values (tags 0
// to 6).
constexpr std::array<const char16_t*, 7> LevelNames{u"&Confirmation", u"&Debug", u"&Information",
                                                    u"&Warning",      u"&Error", u"&Fatal Error",
                                                    u"&None"};

// The common items follow a separator only where the window has items of its own.
void Separate(QMenu& Menu) {
    // Nothing goes into an empty menu or after a separator, so the two calls in AddOptionsItems
    // never stack separators.
    if (!Menu.isEmpty() && !Menu.actions().constLast()->isSeparator())
        Menu.addSeparator();
}

} // namespace

void TCommonMenu::AddItems(const TMainAnchors& Anchors) {
    // FForm is set first because AddFileItems connects Exit to it and the Messages item uses it. A
    // missing menu leaves its actions null.
    FForm = &Anchors.Form;
    if (Anchors.File != nullptr)
        AddFileItems(*Anchors.File);
    if (Anchors.Options != nullptr)
        AddOptionsItems(*Anchors.Options);
    if (Anchors.Help != nullptr)
        AddHelpItems(*Anchors.Help);
}

void TCommonMenu::AddFileItems(QMenu& Menu) {
    Separate(Menu);
    Exit1 = AddItem(Menu, "Exit1", u"E&xit"_qs);
    Exit1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // The window is closed rather than the application quit, so the window's own handling of
    // closing runs.
    connect(Exit1, &QAction::triggered, FForm, &QWidget::close);
}

void TCommonMenu::AddOptionsItems(QMenu& Menu) {
    Separate(Menu);
    // The language items, with a separator after them, are added only when a dictionary has
    // languages to offer.
    if (Dictionary != nullptr && Dictionary->AvailableLanguageCount() > 0) {
        Dictionary->CreateLanguageMenu(Menu);
        Separate(Menu);
    }
    GlobalOptions1 = AddItem(Menu, "GlobalOptions1", u"&Global Options..."_qs);
    connect(GlobalOptions1, &QAction::triggered, this, &TCommonMenu::GlobalOptions1Click);
    Sounds1 = AddItem(Menu, "Sounds1", u"&Sounds..."_qs);
    connect(Sounds1, &QAction::triggered, this, &TCommonMenu::Sounds1Click);
    ViewIniFile1 = AddItem(Menu, "ViewIniFile1", u"View Options F&ile"_qs);
    connect(ViewIniFile1, &QAction::triggered, this, &TCommonMenu::ViewIniFile1Click);
    Log1 = AddSubmenu(Menu, "Log1", u"L&og"_qs);
    AddLogItems(*Log1);
}

void TCommonMenu::AddLogItems(QMenu& Menu) {
    ViewLogFile1 = AddItem(Menu, "ViewLogFile1", u"View Log &File"_qs);
    connect(ViewLogFile1, &QAction::triggered, this, [] {
        // Opens the running log's own file when there is one, else the file MainLogFileName()
        // names.
        ShellOpen(ToQString(MainLog != nullptr ? MainLog->FileName() : MainLogFileName()));
    });
    ViewAllLogFiles1 = AddItem(Menu, "ViewAllLogFiles1", u"View &All Log Files"_qs);
    connect(ViewAllLogFiles1, &QAction::triggered, this,
            [] { ShellOpen(QFileInfo(ToQString(MainLogFileName())).absolutePath()); });
    LoggingLevel1 = AddSubmenu(Menu, "LoggingLevel1", u"&Logging Level"_qs);
    // The group makes the level items exclusive and is owned by the submenu.
    auto* Group = new QActionGroup(LoggingLevel1);
    for (size_t Tag = 0; Tag < LevelNames.size(); ++Tag) {
        const QString Caption = QString::fromUtf16(LevelNames[Tag]);
        QAction* Item = LoggingLevel1->addAction(Caption);
        // `&Fatal Error` gives the object name FatalError1.
        Item->setObjectName(QString(Caption).remove(u' ').remove(u'&') + u"1"_qs);
        Item->setCheckable(true);
        // The tag is the TMessageLevel value, so LevelNames must keep that order; the click and
        // LoggingLevel1Popup read it back.
        Item->setData(static_cast<int>(Tag));
        Group->addAction(Item);
        connect(Item, &QAction::triggered, this, [Item] {
            if (MainLog != nullptr)
                MainLog->SetLoggingLevel(static_cast<TMessageLevel>(Item->data().toInt()));
        });
    }
    // Checks the current level once, as the items are made.
    LoggingLevel1Popup();
    // The level may have changed since (the "Log" parameter of a later start).
    connect(LoggingLevel1, &QMenu::aboutToShow, this, &TCommonMenu::LoggingLevel1Popup);
}

void TCommonMenu::LoggingLevel1Popup() {
    // Without a main log, the item of mlInformation is checked.
    const int Level = MainLog != nullptr ? MainLog->LoggingLevel() : mlInformation;
    for (QAction* Item : LoggingLevel1->actions())
        Item->setChecked(Item->data().toInt() == Level);
}

void TCommonMenu::AddHelpItems(QMenu& Menu) {
    Separate(Menu);
    WebHomepage1 = AddItem(Menu, "WebHomepage1", u"&Web Homepage"_qs);
    connect(WebHomepage1, &QAction::triggered, this, [] { ShellOpen(QString::fromUtf16(Web)); });
    const QString LocalHomepage = ToQString(ExeDir()) + u"ReadMe/index.html"_qs;
    // The local item exists only when the file is there as the menu is built; a file added later
    // shows no item.
    if (QFileInfo::exists(LocalHomepage)) {
        LocalHomepage1 = AddItem(Menu, "LocalHomepage1", u"&Local Homepage"_qs);
        connect(LocalHomepage1, &QAction::triggered, this,
                [LocalHomepage] { ShellOpen(LocalHomepage); });
    }
    Messages1 = AddItem(Menu, "Messages1", u"View &Messages..."_qs);
    connect(Messages1, &QAction::triggered, this, [this] { ShowMessagesWindow(FForm); });
    Parameters1 = AddItem(Menu, "Parameters1", u"View &Parameters..."_qs);
    connect(Parameters1, &QAction::triggered, this, [] { ShowParameterHelp(); });
    // The Help menu is never empty here, so the update items always follow a separator.
    Separate(Menu);
    CheckForUpdate1 = AddItem(Menu, "CheckForUpdate1", u"&Check For Update..."_qs);
    connect(CheckForUpdate1, &QAction::triggered, this, &TCommonMenu::CheckForUpdate1Click);
    About = AddItem(Menu, "About", u"&About..."_qs);
    connect(About, &QAction::triggered, this, &TCommonMenu::About1Click);
}

void TCommonMenu::ViewIniFile1Click() {
    // The file shows what the program holds now, and exists even before the first save.
    MainIniFile->RWAll(true);
    ShellOpen(ToQString(MainIniFile->FileName()));
}

void TCommonMenu::CheckForUpdate1Click() {
    // The time of the check is taken at the click, before its result arrives.
    LastUpdate = LocalNow();
    CheckForUpdate1->setEnabled(false);
    // The item stays disabled until the check ends; QPointer turns null when the action is
    // deleted, so a late callback touches nothing.
    StartCheckForUpdate(true, [Item = QPointer<QAction>(CheckForUpdate1)] {
        if (Item)
            Item->setEnabled(true);
    });
}

void TCommonMenu::Sounds1Click() {
    // Only a notice: no sound settings are kept.
    Information(
        TranslateText(u"This program plays no sounds on this system, so there is nothing to set."));
}

void TCommonMenu::About1Click() {
    ShowAbout(FForm, {QString::fromUtf16(ProductName), QString::fromUtf16(FileDescription),
                      QString::fromUtf16(ProductVersion), ToQString(CompanyName),
                      QString::fromUtf16(Web), QString::fromUtf16(License)});
}
