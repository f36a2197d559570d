// SPDX-License-Identifier: GPL-3.0-or-later
// The range dialog: its boxes, the reading of their numbers (any expression that gives one
// finite value, so "-pi" works) and the messages for what cannot be a range.
#include "uChartRangeDialog.h"

#include "uDictionary.h"
#include "uDriver.h"
#include "uQtText.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// The text of a range end in the box: to a ten-thousandth of the range's span, enough to
// type it back without visibly moving the view.
QString EndText(double Value, double Span, const TSeparators& Separators) {
    // The digits reach four places below the span's leading digit; for example Value 3.14159 and
    // Span 10 give 0 - 1 + 4 + 1 = 4 digits, so "3.142".
    constexpr int MoreDigits = 4;
    constexpr int MostDigits = 17;
    int Digits = MostDigits;
    // A zero value or an empty span has no such scale, so it keeps all 17 digits.
    if (Value != 0 && Span > 0)
        Digits = std::clamp(static_cast<int>(std::floor(std::log10(std::abs(Value))) -
                                             std::floor(std::log10(Span))) +
                                MoreDigits + 1,
                            1, MostDigits);
    // Only the decimal point is swapped for the user's separator, so a box can be read back with
    // the same Separators.
    return QString::number(Value, 'g', Digits)
        .replace(u'.', QString::fromStdU16String(Separators.Decimal));
}

// The value of Text, none when it is empty; a message when it is not one finite number.
std::variant<std::optional<double>, QString> ReadEnd(const QLineEdit& Box,
                                                     const TSeparators& Separators) {
    // A blank or all-space box is "no value", which Read turns into an automatic y range or a
    // missing-x message.
    const QString Text = Box.text().trimmed();
    if (Text.isEmpty())
        return std::optional<double>();
    const TCalculation Calculation = Calculate(Text.toStdU16String(), {.Separators = Separators});
    // Clean only with no error, exactly one value and no message at warning level or above; a list
    // or a warning is not a range end.
    bool Clean = !Calculation.Error && Calculation.Value.size() == 1;
    for (const TParserMessage& Message : Calculation.Messages.Messages())
        Clean = Clean && Message.MsgType < mlWarning;
    // The box's accessible name is its translated caption, so the message names the box the user
    // typed in.
    const QString Name = Box.accessibleName();
    if (!Clean)
        return TranslateText(QStringLiteral("%1 is not a number.")).arg(Name);
    const double Value = static_cast<double>(Calculation.Value[0]);
    // The limit matches the one on shown ranges, so a typed end is never silently clamped past
    // what was read.
    if (!std::isfinite(Value) || std::abs(Value) > MaxChartCoordinate)
        return TranslateText(QStringLiteral("%1 is too large.")).arg(Name);
    return std::optional<double>(Value);
}

} // namespace

TChartRangeDialog::TChartRangeDialog(QWidget* Parent, TApplyView Apply)
    : QDialog(Parent), FApply(std::move(Apply)) {
    setObjectName(QStringLiteral("ChartRange"));
    setWindowTitle(TranslateText(QStringLiteral("Chart Range")));
    auto* Layout = new QGridLayout(this);
    // Each box gets a buddy label in the cell to its left; the accessible name doubles as the name
    // in ReadEnd's messages.
    const auto AddBox = [&](const char* Name, const QString& Caption, int Row, int Column) {
        auto* Box = new QLineEdit(this);
        Box->setObjectName(QString::fromLatin1(Name));
        Box->setAccessibleName(Caption);
        // Wide enough for a sign, a digit and a dozen decimals.
        Box->setMinimumWidth(
            Box->fontMetrics().horizontalAdvance(QStringLiteral("-0.000000000000")));
        auto* Label = new QLabel(Caption + u':', this);
        Label->setBuddy(Box);
        Layout->addWidget(Label, Row, Column);
        Layout->addWidget(Box, Row, Column + 1);
        return Box;
    };
    FXFrom = AddBox("EditXFrom", TranslateText(QStringLiteral("x from")), 0, 0);
    FXTo = AddBox("EditXTo", TranslateText(QStringLiteral("x to")), 0, 2);
    FYFrom = AddBox("EditYFrom", TranslateText(QStringLiteral("y from")), 1, 0);
    FYTo = AddBox("EditYTo", TranslateText(QStringLiteral("y to")), 1, 2);
    auto* Hint = new QLabel(TranslateText(QStringLiteral("Empty y: automatic.")), this);
    Layout->addWidget(Hint, 2, 0, 1, 4);
    FMessage = new QLabel(this);
    FMessage->setObjectName(QStringLiteral("LabelMessage"));
    FMessage->setAccessibleName(TranslateText(QStringLiteral("Message")));
    FMessage->setWordWrap(true);
    Layout->addWidget(FMessage, 3, 0, 1, 4);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    for (QAbstractButton* Button : Buttons->buttons()) {
        // The buttons are told apart by role, not text, so each gets its translated caption.
        const bool Ok = Buttons->buttonRole(Button) == QDialogButtonBox::AcceptRole;
        Button->setText(TranslateText(Ok ? QStringLiteral("OK") : QStringLiteral("Cancel")));
        Button->setAccessibleName(Button->text());
    }
    Layout->addWidget(Buttons, 4, 0, 1, 4);
    connect(Buttons, &QDialogButtonBox::accepted, this, &TChartRangeDialog::Accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The dialog is modeless: show, not exec, so Execute returns at once and Accept later reports
// through FApply.
void TChartRangeDialog::Execute(TChartRange X, std::optional<TChartRange> Y,
                                const TSeparators& Separators) {
    FSeparators = Separators;
    const double SpanX = X.Max - X.Min;
    FXFrom->setText(EndText(X.Min, SpanX, Separators));
    FXTo->setText(EndText(X.Max, SpanX, Separators));
    // Without a y range the y boxes stay empty and SpanY goes unused.
    const double SpanY = Y ? Y->Max - Y->Min : 0;
    FYFrom->setText(Y ? EndText(Y->Min, SpanY, Separators) : QString());
    FYTo->setText(Y ? EndText(Y->Max, SpanY, Separators) : QString());
    // A message left from the last opening would otherwise still show.
    FMessage->clear();
    show();
    raise();
    activateWindow();
    // The whole x from text is selected, so typing replaces it.
    FXFrom->setFocus();
    FXFrom->selectAll();
}

std::variant<TChartView, QString> TChartRangeDialog::Read() const {
    std::optional<double> Ends[4];
    QLineEdit* const Boxes[4] = {FXFrom, FXTo, FYFrom, FYTo};
    // The boxes are read in order, x from to y to, and the first box that fails gives the only
    // message.
    for (int Index = 0; Index < 4; ++Index) {
        auto End = ReadEnd(*Boxes[Index], FSeparators);
        if (const QString* Message = std::get_if<QString>(&End))
            return *Message;
        Ends[Index] = std::get<std::optional<double>>(End);
    }
    if (!Ends[0] || !Ends[1])
        return TranslateText(QStringLiteral("Give x from and x to."));
    if (Ends[2].has_value() != Ends[3].has_value())
        return TranslateText(QStringLiteral("Give both y from and y to, or neither."));
    // The negated comparison also rejects equal ends, so a range of zero width never reaches the
    // view.
    if (!(*Ends[0] < *Ends[1]) || (Ends[2] && !(*Ends[2] < *Ends[3])))
        return TranslateText(QStringLiteral("The end of a range must be above its start."));
    std::optional<TChartRange> Y;
    if (Ends[2])
        Y = TChartRange{*Ends[2], *Ends[3]};
    // ZoomedView may still clamp the ends to MaxChartCoordinate or widen a span too narrow for the
    // doubles.
    return ZoomedView({*Ends[0], *Ends[1]}, Y);
}

void TChartRangeDialog::Accept() {
    auto Result = Read();
    // On a message the dialog stays open with the boxes as typed, so the user can correct them.
    if (const QString* Message = std::get_if<QString>(&Result)) {
        FMessage->setText(*Message);
        return;
    }
    // The view is applied before the dialog closes.
    FApply(std::get<TChartView>(Result));
    accept();
}
