// SPDX-License-Identifier: GPL-3.0-or-later
// The application's integer dialog in its modeless form: an edit box and a slider over one
// range, staying on top of the other windows, that hands every value it takes to an apply
// routine while it is open. It applies nothing of its own and keeps no value once closed.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

class QSlider;
class QSpinBox;

using TApplyInteger = std::function<void(int32_t Value)>;

class TIntegerDialog : public QDialog {
    Q_OBJECT
public:
    TIntegerDialog(QWidget* Parent, const QString& Caption, int32_t Minimum, int32_t Maximum,
                   int32_t Default, TApplyInteger Apply);

    // Shows the dialog at Value (limited to the range) and reports it to the apply routine.
    void Execute(int32_t Value);
    int32_t Value() const;
    // As the user would: through the edit box.
    void SetValue(int32_t Value);

private:
    QSpinBox* FEdit;
    QSlider* FSlider;
    int32_t FDefault;
    TApplyInteger FApply;
};
