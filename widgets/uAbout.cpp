// SPDX-License-Identifier: GPL-3.0-or-later
#include "uAbout.h"

#include "uShownText.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Selectable, so that the web address can be copied; reachable by Tab for screen readers.
QLabel* AddLine(QVBoxLayout& Layout, QWidget* Parent, const char* Name, const QString& Text) {
    // The label's accessible name is its shown text, so a screen reader reads each line just as it
    // appears.
    auto* Label = new QLabel(Text, Parent);
    // The object name lets a test or caller find this label with findChildren, whatever text it
    // shows.
    Label->setObjectName(QString::fromLatin1(Name));
    Label->setAccessibleName(Text);
    Label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Label->setAlignment(Qt::AlignCenter);
    Layout.addWidget(Label);
    return Label;
}

} // namespace

// Each label, the layout and the buttons have the dialog as parent, so they are deleted with it.
// The lines are laid out top to bottom in the order they are added.
TfAbout::TfAbout(QWidget* Parent, const TAboutInfo& Info) : QDialog(Parent) {
    setObjectName(u"fAbout"_qs);
    setWindowTitle(u"About "_qs + Info.ProductName);
    auto* Layout = new QVBoxLayout(this);
    QLabel* Product = AddLine(*Layout, this, "LabelProduct", Info.ProductName);
    QFont Large = Product->font();
    Large.setPointSizeF(Large.pointSizeF() * 2);
    Large.setBold(true);
    Product->setFont(Large);
    AddLine(*Layout, this, "LabelDescription", Info.Description);
    AddLine(*Layout, this, "LabelVersion", u"Version "_qs + Info.Version);
    AddLine(*Layout, this, "LabelCompany", u"\u00a9 "_qs + Info.CompanyName);
    AddLine(*Layout, this, "LabelWeb", Info.Web);
    AddLine(*Layout, this, "LabelLicense", u"License: "_qs + Info.License);
    // qVersion reports the Qt library loaded at run time, which can differ from the one the
    // program was built with.
    AddLine(*Layout, this, "LabelQt", u"Qt "_qs + QString::fromLatin1(qVersion()));
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* Ok = Buttons->button(QDialogButtonBox::Ok);
    // As the default button, OK closes the dialog on Enter; Escape closes it through QDialog.
    Ok->setDefault(true);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    Layout->addSpacing(8);
    Layout->addWidget(Buttons);
    // Focus starts on OK, so Enter works at once; Tab then moves into the selectable labels.
    Ok->setFocus();
    setMinimumWidth(320);
}

void ShowAbout(QWidget* Parent, const TAboutInfo& Info) {
    // The dialog lives on the stack. exec blocks until it is closed, and the dialog is destroyed
    // when this function returns.
    TfAbout Window(Parent, Info);
    TranslateShownWindow(Window);
    Window.exec();
}
