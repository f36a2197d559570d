// SPDX-License-Identifier: GPL-3.0-or-later
// One running desktop program per user and program file: a later start hands its arguments
// to the running instance over a local socket that only this user can reach, and ends.
// What the running instance does with the arguments is up to the program (a signal).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

class TMultiInstance : public QObject {
    Q_OBJECT
public:
    // ServerName is the full path of the socket, as InstanceServerName makes it.
    explicit TMultiInstance(QString ServerName, QObject* Parent = nullptr);
    // Stops serving and removes the socket.
    ~TMultiInstance() override;
    // True when an instance serving the name took Arguments. Otherwise this object serves
    // the name from now on, taking over a socket left by an instance that ended without
    // removing it, and returns false.
    bool HandOver(const QStringList& Arguments);
    bool Serving() const;

signals:
    // The arguments of a later start, exactly as it sent them.
    void Received(const QStringList& Arguments);

private:
    void Listen();
    void Accept();
    QString Name;
    int FListener = -1;
    std::unique_ptr<QSocketNotifier> FAccepting;
};

// The socket of the program file at ProgramPath, in the user's private runtime folder or,
// without one, in the private temporary folder.
QString InstanceServerName(const QString& ProgramPath);
// The arguments as the parameter processing reads them.
std::vector<std::u16string> ArgumentTexts(const QStringList& Arguments);
