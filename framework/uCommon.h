// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of the desktop program: its start before the main window (one instance, the log,
// the settings file, the splash screen), the items every main window gets in its File, Options
// and Help menus with their commands, the program-wide "Global Options" with the shortcuts they
// manage, the run statistics kept in the settings file, and the orderly end. The calculator's
// own windows and menus are not made here.
#pragma once

#include "uOptionDialog.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

// The names of the options are these without "go"; stored by name, hence a plain enumeration.
// What the frame extends in a main window, handed over by the window when it is made: the
// menus that get the common items (those the window has), the panel the tool bar fills (when
// it has one), and the window itself, which Exit closes and which owns the dialogs.
struct TMainAnchors {
    QMainWindow& Form;
    QMenu* File = nullptr;
    QMenu* Options = nullptr;
    QMenu* Help = nullptr;
    QWidget* ToolPanel = nullptr;
};

enum TGlobalOption {
    goStartMenuIcon,
    goDesktopIcon,
    goQuickLaunchIcon,
    goRunAfterStartUp,
    goShowSplashScreenWhenApplicationStarts,
    goWindowBackgroundTexture,
    goWindowBackgroundColor,
    goAutomaticallyCheckForUpdate,
    goCheckForUpdateDaysPeriod,
    goKeepCalculationHistory
};
inline constexpr int GlobalOptionCount = 10;

class TCommonMenu : public QObject {
    Q_OBJECT
public:
    TCommonMenu();

    // Reads (Save false) or writes the global options, the run statistics and LastUpdate in
    // MainIniFile. Every reading counts as a start: RunCount goes up by one.
    void RWCommon(bool Save);

    // The records of the options, in the order of TGlobalOption; the colour's default is the
    // system's button colour at the program's start.
    const std::array<TOption, GlobalOptionCount>& Options() const { return FOptions; }
    std::array<int, GlobalOptionCount> Values{};
    int Value(TGlobalOption Option) const { return Values[Option]; }

    // The moment of the last update check in days since 30 December 1899; 0 when none.
    double LastUpdate = 0;
    // The version that last wrote the statistics.
    std::u16string Version;
    uint32_t RunCount = 0;
    // Milliseconds over all runs, as last read or written.
    uint64_t RunTime = 0;

    // The common items under the anchors' File, Options and Help menus.
    void AddItems(const TMainAnchors& Anchors);
    // The shortcut options take whether their files exist.
    void ReadShortcutOptions();
    // Colours the application's windows by the colour and texture options.
    void ApplyWindowLook() const;
    // The immediate effect of an option that has just changed.
    void OptionChanged(TGlobalOption Option);
    // The "Global Options" dialog; the options it changes take effect when it is confirmed.
    void GlobalOptions1Click();
    // Told of every option that changed, after its own effect: the options of the program's
    // windows take effect there.
    std::function<void(TGlobalOption Option)> OnOptionChanged;

    QAction* Exit1 = nullptr;
    QAction* GlobalOptions1 = nullptr;
    QAction* Sounds1 = nullptr;
    QAction* ViewIniFile1 = nullptr;
    QMenu* Log1 = nullptr;
    QAction* ViewLogFile1 = nullptr;
    QAction* ViewAllLogFiles1 = nullptr;
    QMenu* LoggingLevel1 = nullptr;
    QAction* WebHomepage1 = nullptr;
    QAction* LocalHomepage1 = nullptr;
    QAction* Messages1 = nullptr;
    QAction* Parameters1 = nullptr;
    // Disabled while its check runs.
    QAction* CheckForUpdate1 = nullptr;
    QAction* About = nullptr;

private:
    void AddFileItems(QMenu& Menu);
    void AddOptionsItems(QMenu& Menu);
    void AddLogItems(QMenu& Menu);
    void AddHelpItems(QMenu& Menu);
    // Checks the Logging Level item of the main log's level.
    void LoggingLevel1Popup();
    void ViewIniFile1Click();
    void Sounds1Click();
    void About1Click();
    void CheckForUpdate1Click();
    // Creates or deletes the shortcut file; the option then says whether it exists.
    void ApplyShortcut(TGlobalOption Option, const QString& FileName, const QString& Arguments);

    std::array<TOption, GlobalOptionCount> FOptions;
    QWidget* FForm = nullptr;
    // The run's start (of the program, or of the last reading) and the RunTime read then.
    std::chrono::steady_clock::time_point FStart;
    uint64_t FRunTimeBase = 0;
    bool FReadBefore = false;
};

// The one instance, made by StartupApplication and freed by ShutdownApplication.
extern TCommonMenu* CommonMenu;

// Before the main window: one instance per program file (false when another one runs: it
// got this start's arguments and the program ends with exit code 1), the main log, the
// settings file with the common settings read, and the splash screen unless NoExtras.
bool StartupApplication(bool NoExtras);
// After the main window is made: the command line, the common menu items, the menu
// pictures and the tool bar of every menu but Help, the shortcuts of a first run, the window
// look, and on a first run the "Global Options" dialog once the window shows.
void CommonCreate(const TMainAnchors& Anchors);
// A later start's command line: Form comes to the front and the arguments are processed.
// What their parameters report (an unknown parameter, the parameter help) is shown in one
// box that waits for no answer, since a box per start would stack up as fast as starts come.
void ReadHandedOver(QWidget& Form, const QStringList& Arguments);
// After the message loop: the common settings written, the window freed, then the settings
// file (written when changed) and the log.
void ShutdownApplication(std::unique_ptr<QWidget> Form);
