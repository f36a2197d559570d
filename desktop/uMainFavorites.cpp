// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands of the favorites: storing the input under a name, the
// favorites window, and its actions that put a favorite into the input.
#include "uCompanionSwitch.h"
#include "uDictionary.h"
#include "uFavorites.h"
#include "uLog.h"
#include "uMain.h"
#include "uOutputFormat.h"
#include "ufTableForm.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QTextEdit>

void TfMain::AddToFavorites1Click() {
    QInputDialog Dialog(this);
    Dialog.setObjectName(QStringLiteral("AddFavoriteName"));
    Dialog.setWindowTitle(TranslateText(QStringLiteral("Add Favorite Name")));
    Dialog.setLabelText(TranslateText(QStringLiteral("Name:")));
    Dialog.setTextValue({});
    Dialog.setOkButtonText(TranslateText(QStringLiteral("OK")));
    Dialog.setCancelButtonText(TranslateText(QStringLiteral("Cancel")));
    // An empty name takes the default that the box shows.
    const QString NewName = TranslateKeyed(QStringLiteral("@NewFavorite"), QStringLiteral("New"));
    if (auto* Edit = Dialog.findChild<QLineEdit*>())
        Edit->setPlaceholderText(NewName);
    if (Dialog.exec() != QDialog::Accepted)
        return;
    RecordHistory();
    const QString Name = Dialog.textValue().isEmpty() ? NewName : Dialog.textValue();
    FFavorites.AddRow(QStringList{Name, Input->toPlainText(),
                                  QString::fromStdU16String(DateTimeToText(0, ofIO, LocalNow()))});
    if (fTableForm != nullptr)
        fTableForm->Refresh();
}

void TfMain::OrganizeFavorites1Click() {
    if (fTableForm == nullptr) {
        fTableForm = new TfTableForm(FFavorites, QStringLiteral("Favorites"), false, *this, this);
        fTableForm->AddTextActions(foText);
        // Ctrl+O hides the window from the window itself too.
        fTableForm->addAction(OrganizeFavorites1);
    }
    ToggleCompanion(*OrganizeFavorites1, *fTableForm);
}
