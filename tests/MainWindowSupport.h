// SPDX-License-Identifier: GPL-3.0-or-later
// A main window made as the program makes it, over a settings file of given content in a
// temporary folder: the base of the tests that drive the desktop program's windows.
#pragma once

#include "FileSupport.h"
#include "WindowParts.h"
#include "uDIniFile.h"
#include "uDriver.h"
#include "uMain.h"
#include "uNamespace.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <memory>
#include <string>

class TMainWindowTestBase : public QObject {
protected:
    std::unique_ptr<QTemporaryDir> Folder;
    std::unique_ptr<TDIniFile> IniFile;
    std::unique_ptr<TfMain> Main;
    // The regional settings that OpenWindow makes the window with.
    TRegionalSettings WindowRegional;

    // The boxes by their accessible names, the commands by their names.
    QTextEdit* InputBox() const { return Box<QTextEdit>(*Main, QStringLiteral("Input")); }
    QPlainTextEdit* ErrorsBox() const {
        return Box<QPlainTextEdit>(*Main, QStringLiteral("EditErrors"));
    }
    QLineEdit* StatusBox() const { return Box<QLineEdit>(*Main, QStringLiteral("EditStatus")); }
    QPlainTextEdit* ResultBox() const {
        return Box<QPlainTextEdit>(*Main, QStringLiteral("EditResult"));
    }
    QAction* Item(const QString& Name) const { return Command(*Main, Name); }

    // Once per test program: the functions the program would register.
    void InitEngine() { RegisterFunctions(); }
    QString IniFileName() const { return Folder->filePath(QStringLiteral("Tallix.ini")); }
    // The window shown and active, with the caret in its input box.
    void OpenWindow(const std::string& Settings = {}) {
        WriteFile(IniFileName().toStdString(), Settings);
        IniFile = std::make_unique<TDIniFile>(IniFileName().toStdU16String());
        MainIniFile = IniFile.get();
        Main = std::make_unique<TfMain>(WindowRegional);
        Main->show();
        Main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Main.get()));
        InputBox()->setFocus();
    }
    // Closes the window and frees the settings file, which writes it; returns its content.
    std::string CloseWindow() {
        Main->close();
        Main.reset();
        MainIniFile = nullptr;
        IniFile.reset();
        return ReadFile(IniFileName().toStdString());
    }
};
