// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's part in the user's definitions: Input > Store Definitions keeps every
// definition of the input, all or none, in the settings file at once; Options > View
// Definitions lists the stored ones (name, definition, value) to use, append or delete.
#include "uDictionary.h"
#include "uMain.h"
#include "uMsg.h"
#include "ufTableForm.h"

#include <QStringList>
#include <QTextEdit>
#include <array>

namespace {

// Column indexes; their order matches DefinitionOptions and the cells of each row that
// RefreshDefinitions adds.
enum TDefinitionColumn { dcName, dcText, dcValue };

const std::array<TOption, 3> DefinitionOptions = {
    TOption{QStringLiteral("Name"), TOptionType::vsString, 0, 0, 0, QString()},
    TOption{QStringLiteral("Definition"), TOptionType::vsString, 0, 0, 0, QString()},
    TOption{QStringLiteral("Value"), TOptionType::vsString, 0, 0, 0, QString()}};

} // namespace

// Recalculates first, so that FCalculation, its messages and its definitions belong to the input
// as it is now.
void TfMain::StoreDefinitions1Click() {
    Recalculate();
    std::optional<std::u16string> Refused;
    // An input with a message or an error stores nothing; otherwise Store gives a text only when
    // it refuses.
    if (FCalculation.Messages.Count() > 0 || FCalculation.Error)
        Refused = u"The input has messages: its definitions are not stored.";
    else
        Refused = FStoredDefinitions.Store(FCalculation.Definitions, MainIniFile);
    // An empty Refused means the definitions were stored.
    if (Refused) {
        Warning(TranslateText(*Refused));
        return;
    }
    // Refreshes the lists and then recalculates, since every calculation may use the stored
    // definitions.
    RefreshDefinitions();
    Recalculate();
}

// The function lists are refreshed even before the definitions window has been made.
void TfMain::RefreshDefinitions() {
    RefreshFunctionLists();
    if (!FDefinitionsModel)
        return;
    // Rebuilds all rows in the order of Entries, so rows and entries share indexes.
    FDefinitionsModel->SetRowCount(0);
    for (const TStoredDefinition& Entry : FStoredDefinitions.Entries())
        FDefinitionsModel->AddRow(QStringList{QString::fromStdU16String(Entry.Name),
                                              QString::fromStdU16String(Entry.Text),
                                              QString::fromStdU16String(Entry.Value)});
    if (fDefinitions != nullptr)
        fDefinitions->Refresh();
}

void TfMain::ViewDefinitions1Click() {
    if (fDefinitions == nullptr) {
        // The model exists before RefreshDefinitions runs, so that call fills it.
        FDefinitionsModel = std::make_unique<TParamDataModel>(DefinitionOptions);
        RefreshDefinitions();
        TTableFormStyle Style;
        Style.Companion = TCompanion::Definitions;
        Style.Name = QStringLiteral("fDefinitions");
        fDefinitions = new TfTableForm(*FDefinitionsModel, QStringLiteral("Definitions"), true,
                                       *this, this, Style);
        fDefinitions->AddTextActions(dcText);
        fDefinitions->AddAction(QStringLiteral("Delete"), [this](int32_t Row) {
            const std::u16string Name = FDefinitionsModel->GetCell(Row, dcName).toStdU16String();
            std::vector<TStoredDefinition> Entries = FStoredDefinitions.Entries();
            // Removes every entry whose DefinitionKey equals that of the row's name, not only the
            // row's own entry.
            std::erase_if(Entries, [&](const TStoredDefinition& Entry) {
                return DefinitionKey(Entry.Name) == DefinitionKey(Name);
            });
            // Writes the remaining entries to the settings file, then refreshes and recalculates
            // as after storing.
            FStoredDefinitions.Replace(std::move(Entries), MainIniFile);
            RefreshDefinitions();
            Recalculate();
        });
        fDefinitions->AddTableAction(QStringLiteral("Clear All"), [this] {
            // Only an explicit Yes clears the definitions; No or closing the box keeps them.
            if (Confirm(TranslateText(u"Delete all stored definitions?"),
                        DestructiveButtons({TMsgButton::Yes, TMsgButton::No})) != TMsgButton::Yes)
                return;
            FStoredDefinitions.Replace({}, MainIniFile);
            RefreshDefinitions();
            Recalculate();
        });
        // Ctrl+J hides the window from the window itself too.
        fDefinitions->addAction(ViewDefinitions1);
    }
    // Toggles the window, and the menu check follows its visibility.
    fDefinitions->setVisible(!fDefinitions->isVisible());
    ViewDefinitions1->setChecked(fDefinitions->isVisible());
    if (fDefinitions->isVisible())
        fDefinitions->activateWindow();
}
