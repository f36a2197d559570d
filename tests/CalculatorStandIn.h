// SPDX-License-Identifier: GPL-3.0-or-later
// A calculator for a companion window shown without the calculator window: a fixed input and
// calculation, and what the companion asked for, to look at.
#pragma once

#include "uCalculatorChannel.h"
#include "uCompletion.h"
#include "uQtText.h"

class TCalculatorStandIn : public TCalculatorChannel {
public:
    QString Input;
    TCalculation Fixed;
    bool Visible = false;

    QString InputText() const override { return Input; }
    const TCalculation& Calculation() const override { return Fixed; }
    QString ResultText(long double Value) const override {
        return QString::number(static_cast<double>(Value));
    }
    bool RegionalNumbers() const override { return false; }
    const TRegionalSettings& Regional() const override { return PlainRegional(); }
    void UseText(const QString& Text) override { Input = Text; }
    void AppendText(const QString& Text) override { Input += Text; }
    void InsertCall(const TFunction& Function, bool) override {
        Input += ToQString(CallTemplate(Function).Text);
    }
    void CompanionVisible(TCompanion, bool Shown) override { Visible = Shown; }
};
