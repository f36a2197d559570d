// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's "Set Range..." dialog: x from and to, and y from and to or empty for an automatic
// y range. Modeless: the chart keeps drawing while it is open.
#pragma once

#include "uChartView.h"
#include "uOutputFormat.h"

#include <QDialog>
#include <functional>
#include <variant>

class QLabel;
class QLineEdit;

class TChartRangeDialog : public QDialog {
    Q_OBJECT
public:
    using TApplyView = std::function<void(const TChartView& View)>;

    // Apply gets each view the user confirms with OK.
    TChartRangeDialog(QWidget* Parent, TApplyView Apply);

    // Opens the dialog on the ranges shown; Y none: automatic. The boxes write and read numbers
    // with Separators.
    void Execute(TChartRange X, std::optional<TChartRange> Y, const TSeparators& Separators);
    // The view the boxes give, or what is wrong with them.
    std::variant<TChartView, QString> Read() const;
    // As OK does: applies and closes, or shows what is wrong.
    void Accept();

private:
    TApplyView FApply;
    TSeparators FSeparators;
    QLineEdit* FXFrom;
    QLineEdit* FXTo;
    QLineEdit* FYFrom;
    QLineEdit* FYTo;
    QLabel* FMessage;
};
