// SPDX-License-Identifier: GPL-3.0-or-later
// The function list window: the registry's entries and the user's stored definitions in a
// grid of group, name, number of arguments and description, narrowed by a filter box. The same
// window serves as "View Functions", a list to browse, and as the completion window of the input
// box, opened modally below it with the names that begin with the word before the caret. Enter puts
// a call template of the chosen function into the input; F1 or a click on a description opens its
// reference link in the web browser. Which word is completed is the main window's business
// (uCompletion), not this window's.
#pragma once

#include "uCompanion.h"
#include "uFunctionsModel.h"

class QLineEdit;
class QTableView;

class TfFunctions : public TfCompanion {
    Q_OBJECT
public:
    // Owner frees the window; the calculator takes the chosen call templates. Name tells the
    // two windows apart, "fFunctions" being the one of "View Functions", and names the
    // settings sections of its position and grid.
    TfFunctions(QWidget& Owner, TCalculatorChannel& Calculator, const QString& Name);

    const TArrayOfKey& KeyIndexes() const { return Model->KeyIndexes(); }
    void SetKeyIndexes(TArrayOfKey Value);
    // The stored definitions to list besides the registry; every entry is listed again.
    void SetStoredFunctions(std::shared_ptr<const TStoredFunctions> Value);
    // Narrows the rows to the functions whose name or description contains Text; the first
    // row shown becomes the current one.
    void SetFilter(const QString& Text);

    // Opens the completion window: these rows with the first one selected, as a modal tool
    // window whose top left corner is at TopLeft (screen coordinates).
    void ShowCompletion(TArrayOfKey Keys, QPoint TopLeft);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QLineEdit* EditFilter;
    QTableView* DViewFunctions;
    TFunctionsModel* Model;
    void FormCreate();
    // Enter, Escape and F1; false for the keys that the grid handles itself.
    bool DViewFunctionsKeyDown(int Key);
    // Enter and Escape as in the grid, Down into the grid; false for the keys of the box.
    bool EditFilterKeyDown(int Key);
    void DViewFunctionsCellClick(const QModelIndex& Index);
    void InsertFunction();
    void OpenReferenceLink(int Row);
};
