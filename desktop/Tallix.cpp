// Tallix, the desktop program: the calculator window over the shared engine, its settings
// kept in the settings file.
#include "uDIniFile.h"
#include "uDriver.h"
#include "uFiles.h"
#include "uMain.h"
#include "uMessageWindow.h"
#include "uNamespace.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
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

} // namespace

int main(int argc, char** argv) {
    RegisterFunctions();
    TParserMessages Messages;
    ParserMessages = &Messages;

    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tallix Calculator"));
    InstallMessageWindow();

    auto IniFile = std::make_unique<TDIniFile>(MainIniFileName());
    MainIniFile = IniFile.get();
    int ExitCode = 0;
    {
        // Closing the window writes its settings into the file's memory image; the file is
        // written when it is freed, after the window.
        auto Main = std::make_unique<TfMain>();
        AddExitItem(*Main);
        Main->show();
        ExitCode = QApplication::exec();
    }
    IniFile.reset();
    MainIniFile = nullptr;
    MessageWindow = nullptr;
    ParserMessages = nullptr;
    return ExitCode;
}
