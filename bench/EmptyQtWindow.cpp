// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the desktop program's start: an empty Qt Widgets main window with a
// menu bar and four text boxes, built with the same compiler and flags. It does nothing else.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

int main(int argc, char* argv[]) {
    QApplication App(argc, argv);
    QMainWindow Window;
    Window.setWindowTitle("Empty Qt Window");
    for (const char* Caption : {"File", "Input", "Common", "Result", "Options", "Help"})
        Window.menuBar()->addMenu(Caption)->addAction("Item");
    auto* Central = new QWidget(&Window);
    auto* Layout = new QVBoxLayout(Central);
    Layout->addWidget(new QTextEdit(Central));
    Layout->addWidget(new QPlainTextEdit(Central));
    Layout->addWidget(new QLineEdit(Central));
    Layout->addWidget(new QPlainTextEdit(Central));
    Window.setCentralWidget(Central);
    Window.resize(499, 253);
    Window.show();
    return App.exec();
}
