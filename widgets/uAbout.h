// SPDX-License-Identifier: GPL-3.0-or-later
// The about window: the product's name, description, version, company, web address and licence
// and the version of Qt, in a modal dialog closed by Enter or Escape. It opens nothing itself.
#pragma once

#include <QDialog>
#include <QString>

struct TAboutInfo {
    QString ProductName;
    QString Description;
    QString Version;
    QString CompanyName;
    QString Web;
    QString License;
};

class TfAbout : public QDialog {
    Q_OBJECT
public:
    TfAbout(QWidget* Parent, const TAboutInfo& Info);
};

void ShowAbout(QWidget* Parent, const TAboutInfo& Info);
