// Tallix, the desktop program: the calculator window over the shared engine, its settings
// kept in the settings file.
#include "uDIniFile.h"
#include "uDriver.h"
#include "uFiles.h"
#include "uLog.h"
#include "uMain.h"
#include "uMainLog.h"
#include "uMenuPictures.h"
#include "uMessageWindow.h"
#include "uMsg.h"
#include "uMultiIns.h"
#include "uNamespace.h"
#include "uParams.h"
#include "uToolBar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <memory>

namespace {

// The framework's item of the File menu: "Exit" closes the main window, which ends the run.
void AddExitItem(TfMain& Form) {
    if (!Form.File1->isEmpty())
        Form.File1->addSeparator();
    QAction* Exit1 = Form.File1->addAction(QStringLiteral("Exit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    Exit1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    QObject::connect(Exit1, &QAction::triggered, &Form, &QWidget::close);
}

// A later start's command line brings the window to the front, unless it is minimized.
void BringToFront(QWidget& Form) {
    if (Form.isMinimized()) {
        return;
    }
    Form.show();
    Form.raise();
    Form.activateWindow();
}

// The command-line parameters act on the main window; "Exit" waits for the message loop.
void SetUpParameters(TfMain& Form) {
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
    RegisterLogParameter();
}

} // namespace

int main(int argc, char** argv) {
    RegisterFunctions();
    TParserMessages Messages;
    ParserMessages = &Messages;

    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tallix Calculator"));
    InstallMessageWindow();
    // Only one instance per program file: a later start hands its command line over and ends
    // before it touches the log or the settings.
    TMultiInstance Instance(InstanceServerName(QCoreApplication::applicationFilePath()));
    if (Instance.HandOver(QCoreApplication::arguments())) {
        MessageWindow = nullptr;
        ParserMessages = nullptr;
        return 1;
    }
    // Files ask their retry questions in the message window and log to the main log, which
    // therefore opens only once both exist.
    SetFileCallbacks(FileReport, FileRetryQuestion);
    ProgramVersion = u"" TALLIX_VERSION;
    InitMainLog();

    auto IniFile = std::make_unique<TDIniFile>(MainIniFileName());
    MainIniFile = IniFile.get();
    int ExitCode = 0;
    {
        // Closing the window writes its settings into the file's memory image; the file is
        // written when it is freed, after the window.
        auto Main = std::make_unique<TfMain>();
        SetUpParameters(*Main);
        ReadArguments(ArgumentTexts(QCoreApplication::arguments()));
        QObject::connect(&Instance, &TMultiInstance::Received, Main.get(),
                         [&Form = *Main](const QStringList& Arguments) {
                             BringToFront(Form);
                             ReadArguments(ArgumentTexts(Arguments));
                         });
        AddExitItem(*Main);
        LoadMenuPictures(*Main->menuBar(), GraphDir() + QStringLiteral("Images/"));
        BuildToolBar(*Main->PanelTool, *Main->menuBar());
        Main->show();
        ExitCode = QApplication::exec();
        MinimizeMainWindow = nullptr;
        TerminateApplication = nullptr;
    }
    IniFile.reset();
    MainIniFile = nullptr;
    FreeMainLog();
    MessageWindow = nullptr;
    ParserMessages = nullptr;
    return ExitCode;
}
