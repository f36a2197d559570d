// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start before and after the main window is made, and its end.
#include "uAfterFirstPaint.h"
#include "uCommon.h"
#include "uDIniFile.h"
#include "uDictionary.h"
#include "uFiles.h"
#include "uLog.h"
#include "uMainLog.h"
#include "uMenuPictures.h"
#include "uMessageWindow.h"
#include "uMsg.h"
#include "uMultiIns.h"
#include "uParams.h"
#include "uShortcuts.h"
#include "uShownText.h"
#include "uSplash.h"
#include "uToolBar.h"
#include "uUpdate.h"
#include "uVersionInfo.h"
#include "uWorker.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <utility>
#include <vector>

TCommonMenu* CommonMenu = nullptr;

namespace {

struct TStart {
    std::unique_ptr<TMultiInstance> Instance;
    std::unique_ptr<TDIniFile> IniFile;
    std::unique_ptr<TCommonMenu> Menu;
    // The automatic update check is due; it runs once the window shows.
    bool UpdateDue = false;
};

TStart& Start() {
    static TStart Instance;
    return Instance;
}

// A later start's command line brings the window to the front, unless it is minimized.
void BringToFront(QWidget& Form) {
    if (Form.isMinimized())
        return;
    Form.show();
    Form.raise();
    Form.activateWindow();
}

struct TReport {
    TMessageLevel Level;
    std::u16string Text;
};

// While it lives, reports are kept instead of shown, and a question takes the last of its
// buttons ("&Ignore", "&No"), as a box closed without a choice does.
class TKeptReports {
public:
    TKeptReports()
        : FWindow(std::exchange(MessageWindow, [this](TMessageLevel Level, std::u16string_view Text,
                                                      TMsgButtons Buttons) {
              Reports.push_back({Level, std::u16string(Text)});
              int Last = MsgButtonCount - 1;
              while (Last > 0 && (Buttons & (1u << Last)) == 0)
                  --Last;
              return static_cast<TMsgButton>(Last);
          })) {}
    ~TKeptReports() { MessageWindow = std::move(FWindow); }
    TKeptReports(const TKeptReports&) = delete;
    TKeptReports& operator=(const TKeptReports&) = delete;

    std::vector<TReport> Reports;

private:
    TMessageWindow FWindow;
};

// The command-line parameters act on the main window; "Exit" waits for the message loop.
void SetUpParameters(QWidget& Form) {
    MinimizeMainWindow = [&Form] { Form.setWindowState(Form.windowState() | Qt::WindowMinimized); };
    TerminateApplication = [&Form] {
        QMetaObject::invokeMethod(
            &Form,
            [&Form] {
                Form.close();
                QCoreApplication::quit();
            },
            Qt::QueuedConnection);
    };
    RegisterBuiltInParameters();
}

} // namespace

bool StartupApplication(bool NoExtras) {
    TStart& State = Start();
    if (!NoExtras) {
        // A later start hands its command line over and ends before it touches the log or
        // the settings.
        State.Instance = std::make_unique<TMultiInstance>(
            InstanceServerName(QCoreApplication::applicationFilePath()));
        if (State.Instance->HandOver(QCoreApplication::arguments())) {
            State.Instance.reset();
            return false;
        }
    }
    // Files ask their retry questions in the message window and log to the main log, which
    // therefore opens only once both exist.
    SetFileCallbacks(FileReport, FileRetryQuestion);
    ProgramVersion = ProductVersion;
    InitMainLog();
    RegisterLogParameter();
    if (State.Instance && !State.Instance->Problem().empty())
        MainLogAdd(State.Instance->Problem(), mlWarning);

    State.IniFile = std::make_unique<TDIniFile>(MainIniFileName());
    MainIniFile = State.IniFile.get();
    State.Menu = std::make_unique<TCommonMenu>();
    CommonMenu = State.Menu.get();
    MainIniFile->RegisterRW(CommonMenu, [](bool Save) { CommonMenu->RWCommon(Save); });
    CreateDictionary();
    SetShownTranslation(TranslateText, TranslateWindow);
    if (NoExtras)
        return true;
    if (SplashWanted(CommonMenu->Value(goShowSplashScreenWhenApplicationStarts) != 0,
                     QCoreApplication::arguments()))
        ShowSplash();
    if (CommonMenu->Value(goAutomaticallyCheckForUpdate) != 0 &&
        LocalNow() - CommonMenu->LastUpdate > CommonMenu->Value(goCheckForUpdateDaysPeriod)) {
        State.UpdateDue = true;
        CommonMenu->LastUpdate = LocalNow();
    }
    return true;
}

void ReadHandedOver(QWidget& Form, const QStringList& Arguments) {
    BringToFront(Form);
    std::vector<TReport> Reports;
    {
        TKeptReports Kept;
        ReadArguments(ArgumentTexts(Arguments));
        Reports = std::move(Kept.Reports);
    }
    for (const TReport& Report : Reports)
        ShowNotice(Form, Report.Level, Report.Text);
}

void CommonCreate(const TMainAnchors& Anchors) {
    QMainWindow& Form = Anchors.Form;
    TStart& State = Start();
    SetUpParameters(Form);
    ReadArguments(ArgumentTexts(QCoreApplication::arguments()));
    if (State.Instance)
        QObject::connect(
            State.Instance.get(), &TMultiInstance::Received, &Form,
            [&Form](const QStringList& Arguments) { ReadHandedOver(Form, Arguments); });

    QMenuBar& Bar = *Form.menuBar();
    CommonMenu->AddItems(Anchors);
    LoadMenuPictures(Bar, GraphDir() + u"Images/"_qs);
    if (Anchors.ToolPanel != nullptr)
        BuildToolBar(*Anchors.ToolPanel, ToolMenus(Bar, Anchors.Help));

    CommonMenu->ReadShortcutOptions();
    CommonMenu->ApplyWindowLook();

    TranslateWindow(Form);

    // After the window's first paint, so that it is on the screen first: a first run's entry in
    // the applications menu; then, once the splash screen has gone and unless "-Exit" has
    // closed the window meanwhile, why a second start is not guarded against, a first run's
    // "Global Options", and after them the update check, so that the choice made there counts.
    RunAfterFirstPaint(Form, [&Form, First = FirstRun(), UpdateDue = State.UpdateDue] {
        if (CommonMenu == nullptr)
            return;
        if (First) {
            CreateShortcut(StartMenuShortcutFile());
            CommonMenu->ReadShortcutOptions();
        }
        RunWhenSplashGone(Form, [&Form, First, UpdateDue] {
            if (CommonMenu == nullptr || !Form.isVisible())
                return;
            if (const TMultiInstance* Instance = Start().Instance.get();
                Instance != nullptr && !Instance->Problem().empty())
                ShowNotice(Form, mlWarning, TranslateText(Instance->Problem()));
            if (First)
                CommonMenu->GlobalOptions1Click();
            if (UpdateDue && CommonMenu != nullptr &&
                CommonMenu->Value(goAutomaticallyCheckForUpdate) != 0)
                StartCheckForUpdate(false, {});
        });
    });
    CloseSplashWhenDue();
}

void ShutdownApplication(std::unique_ptr<QWidget> Form) {
    TStart& State = Start();
    StopWorkers();
    if (MainIniFile != nullptr)
        MainIniFile->UnregisterRW(CommonMenu);
    CommonMenu = nullptr;
    State.Menu.reset();
    MinimizeMainWindow = nullptr;
    TerminateApplication = nullptr;
    CloseSplash();
    Form.reset();
    SetShownTranslation(nullptr, nullptr);
    FreeDictionary();
    State.IniFile.reset();
    MainIniFile = nullptr;
    FreeMainLog();
    State.Instance.reset();
}
