// SPDX-License-Identifier: GPL-3.0-or-later
// Tallix, the desktop program: the calculator window over the shared engine, in the frame of
// the framework (one instance, log, settings, common menu items), in the order of its start.
#include "uCommon.h"
#include "uMain.h"
#include "uMessageWindow.h"
#include "uMsg.h"
#include "uNamespace.h"
#include "uOutputFormat.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    RegisterFunctions();

    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tallix Calculator"));
    InstallMessageWindow();

    int ExitCode = 1;
    if (StartupApplication(false)) {
        // Closing the window writes its settings into the file's memory image; the file is
        // written when the framework frees it, after the window.
        auto Main = std::make_unique<TfMain>(LocaleRegionalSettings());
        CommonCreate(Main->Anchors());
        Main->show();
        ExitCode = QApplication::exec();
        ShutdownApplication(std::move(Main));
    }
    MessageWindow = nullptr;
    return ExitCode;
}
