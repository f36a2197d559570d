// SPDX-License-Identifier: GPL-3.0-or-later
#include "uIntegerDialog.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <utility>

// The dialog is not modal and stays on top, so the user can change the value while watching the
// window it affects.
TIntegerDialog::TIntegerDialog(QWidget* Parent, const QString& Caption, int32_t Minimum,
                               int32_t Maximum, int32_t Default, TApplyInteger Apply)
    : QDialog(Parent, Qt::Dialog | Qt::WindowStaysOnTopHint), FEdit(new QSpinBox(this)),
      FSlider(new QSlider(Qt::Horizontal, this)), FDefault(Default), FApply(std::move(Apply)) {
    setWindowTitle(Caption);
    setModal(false);
    FEdit->setRange(Minimum, Maximum);
    FEdit->setAccessibleName(Caption);
    FSlider->setRange(Minimum, Maximum);
    FSlider->setAccessibleName(Caption);
    // A page step of 1 means a click on the track or Page Up/Down moves by one, like the arrows.
    FSlider->setPageStep(1);

    auto* Buttons =
        new QDialogButtonBox(QDialogButtonBox::RestoreDefaults | QDialogButtonBox::Close, this);
    // Close only hides the dialog, so the same object can be shown again by Execute.
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(Buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this] { SetValue(FDefault); });

    auto* Layout = new QVBoxLayout(this);
    auto* Row = new QHBoxLayout;
    Row->addWidget(FEdit);
    Row->addWidget(FSlider, 1);
    Layout->addLayout(Row);
    Layout->addWidget(Buttons);
    setMinimumWidth(300);

    // The two controls follow each other; only the edit box reports, so each value is
    // applied once.
    connect(FSlider, &QSlider::valueChanged, FEdit, &QSpinBox::setValue);
    connect(FEdit, &QSpinBox::valueChanged, FSlider, &QSlider::setValue);
    connect(FEdit, &QSpinBox::valueChanged, this, [this](int Value) { FApply(Value); });
}

void TIntegerDialog::Execute(int32_t Value) {
    {
        // The blocker stops FApply from firing during setup, so the slider must be set by hand. It
        // takes the clamped value: with range 0..10, Execute(15) sets both to 10.
        const QSignalBlocker Blocker(FEdit);
        FEdit->setValue(Value);
        FSlider->setValue(FEdit->value());
    }
    show();
    raise();
    activateWindow();
    // The clamped value is applied once here, even if it equals the previous one.
    FApply(FEdit->value());
}

int32_t TIntegerDialog::Value() const {
    return FEdit->value();
}

// The value is clamped to the range. If it is unchanged, no signal fires and FApply is not called.
void TIntegerDialog::SetValue(int32_t Value) {
    FEdit->setValue(Value);
}
