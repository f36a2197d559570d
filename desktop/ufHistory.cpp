// SPDX-License-Identifier: GPL-3.0-or-later
// The history window's look, commands, questions and status.
#include "ufHistory.h"

#include "uDictionary.h"
#include "uHistory.h"
#include "uMsg.h"
#include "uOutputFormat.h"
#include "ufTableForm.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// "7 entries", "1 entry", "2 entries shown of 7" while the filter narrows them.
std::u16string EntriesStatus(const TTableCounts& Counts, const TRegionalSettings& Regional) {
    // Numbers points at Regional and is used only during this call.
    const TNumberSettings Numbers{.Regional = &Regional};
    std::u16string Text = IntegerToText(Counts.Shown, 0, ofDisplay, Numbers) +
                          TranslateText(Counts.Shown == 1 ? u" entry" : u" entries");
    // Filtered is set while the filter box holds text, and then the total count is added.
    if (Counts.Filtered)
        Text += TranslateText(u" shown of ") + IntegerToText(Counts.Rows, 0, ofDisplay, Numbers);
    return Text;
}

bool Confirmed(std::u16string_view Question) {
    // Only Yes confirms; any other answer is taken as No.
    return Confirm(TranslateText(Question),
                   DestructiveButtons({TMsgButton::Yes, TMsgButton::No})) == TMsgButton::Yes;
}

} // namespace

TfTableForm* CreateHistoryForm(THistoryModel& Model, TCalculatorChannel& Calculator,
                               QWidget* Owner) {
    TTableFormStyle Style;
    Style.Companion = TCompanion::History;
    Style.Name = QStringLiteral("fHistory");
    Style.GridName = QStringLiteral("DViewHistory");
    Style.Size = {520, 420};
    Style.ColumnWidths = {220, 140};
    // Newest first is the history's order.
    Style.Sortable = false;
    Style.Filter = true;
    Style.Buttons = true;
    Style.Status = EntriesStatus;
    // Screen readers read the title, translated with the window.
    auto* Form =
        new TfTableForm(Model.Table(), QStringLiteral("History"), Calculator, Owner, Style);
    // AddTextActions adds "Use" first, so Use becomes the default command, run by Return and by a
    // double-click.
    Form->AddTextActions(THistory::hcExpression);
    Form->AddSeparator();
    // Copy makes one row action for each column. It captures Model by reference, so the model must
    // live at least as long as the window.
    const auto Copy = [&Model](THistory::TColumn Column) {
        return [&Model, Column](int32_t Row) {
            // Row is the source row the window passes in, independent of the filter.
            QGuiApplication::clipboard()->setText(Model.History().GetCell(Row, Column));
        };
    };
    // The expression takes the standard copy keys, and the result takes Ctrl+Shift+C.
    Form->AddAction(QStringLiteral("Copy &Expression"), Copy(THistory::hcExpression),
                    QKeySequence::keyBindings(QKeySequence::Copy));
    Form->AddAction(QStringLiteral("Copy &Result"), Copy(THistory::hcResult),
                    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)});
    Form->AddSeparator();
    // The window passes the chosen rows sorted ascending, as source rows, with the current row
    // standing in when nothing is chosen.
    Form->AddRowsAction(QStringLiteral("&Delete"),
                        [&Model](const std::vector<int32_t>& Rows) {
                            if (Confirmed(Rows.size() == 1 ? u"Delete the chosen entry?"
                                                           : u"Delete the chosen entries?"))
                                Model.Delete(Rows);
                        },
                        {QKeySequence(Qt::Key_Delete)});
    // The window runs a table action only while the history holds rows.
    Form->AddTableAction(QStringLiteral("C&lear All..."), [&Model] {
        if (Confirmed(u"Clear the whole history?"))
            Model.Clear();
    });
    return Form;
}
