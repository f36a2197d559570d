// SPDX-License-Identifier: GPL-3.0-or-later
#include "uOptionDialog.h"

#include "uShownText.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A dynamic property on the colour button holds its colour as 0xRRGGBB, so the click handler and
// EditorValue read it back without a separate store.
const char* const ColorProperty = "OptionColor";

void ShowColor(QPushButton& Button, int Rgb) {
    const QColor Color = QColor::fromRgb(static_cast<QRgb>(Rgb));
    Button.setProperty(ColorProperty, Rgb);
    Button.setText(Color.name());
    // The text turns white on dark colours (lightness below 128) and black on light ones, so the
    // name stays readable over its own colour.
    Button.setStyleSheet(QStringLiteral("background-color: %1; color: %2")
                             .arg(Color.name(), Color.lightness() < 128 ? QStringLiteral("white")
                                                                        : QStringLiteral("black")));
}

QWidget* MakeEditor(QWidget* Parent, const TOption& Option, const QVariant& Value) {
    switch (Option.Typ) {
    case TOptionType::vsCheck: {
        auto* Box = new QCheckBox(Parent);
        // Only the lowest bit counts: 1 and 3 check the box, 0 and 2 leave it clear.
        Box->setChecked((Value.toInt() & 1) != 0);
        return Box;
    }
    case TOptionType::vsInteger: {
        auto* Box = new QSpinBox(Parent);
        Box->setRange(Option.Minimum, Option.Maximum);
        Box->setValue(Value.toInt());
        return Box;
    }
    case TOptionType::vsColor: {
        auto* Button = new QPushButton(Parent);
        ShowColor(*Button, Value.toInt());
        // Option is captured by value, so the handler keeps its name for the colour dialog's title
        // on every later click.
        QObject::connect(Button, &QPushButton::clicked, Button, [Button, Option] {
            const QColor Chosen = QColorDialog::getColor(
                QColor::fromRgb(static_cast<QRgb>(Button->property(ColorProperty).toInt())),
                Button->window(), OptionCaption(Option.Name));
            if (Chosen.isValid())
                ShowColor(*Button, static_cast<int>(Chosen.rgb() & 0xFFFFFFu));
        });
        return Button;
    }
    case TOptionType::vsString: {
        auto* Edit = new QLineEdit(Value.toString(), Parent);
        return Edit;
    }
    case TOptionType::vsStrings: {
        auto* Edit = new QPlainTextEdit(Value.toString(), Parent);
        // Tab leaves the box, so the dialog stays usable without a mouse.
        Edit->setTabChangesFocus(true);
        // Five lines high, so a multi-line value shows as several lines from the start.
        Edit->setMinimumHeight(Edit->fontMetrics().lineSpacing() * 5);
        return Edit;
    }
    }
    // Each option kind returns above; this line is never reached.
    Q_UNREACHABLE();
}

QVariant EditorValue(const TOption& Option, const QWidget* Editor) {
    switch (Option.Typ) {
    case TOptionType::vsCheck:
        // A check box reports 1 or 0, so a value given with other bits set comes back as its
        // lowest bit alone.
        return static_cast<int>(static_cast<const QCheckBox*>(Editor)->isChecked());
    case TOptionType::vsInteger:
        return static_cast<const QSpinBox*>(Editor)->value();
    case TOptionType::vsColor:
        return Editor->property(ColorProperty).toInt();
    case TOptionType::vsString:
        return static_cast<const QLineEdit*>(Editor)->text();
    case TOptionType::vsStrings:
        return static_cast<const QPlainTextEdit*>(Editor)->toPlainText();
    }
    Q_UNREACHABLE();
}

} // namespace

QVariant DefaultValue(const TOption& Option) {
    if (Option.Typ == TOptionType::vsString || Option.Typ == TOptionType::vsStrings)
        return Option.DefaultStr;
    return Option.Default;
}

QString OptionCaption(const QString& Name) {
    QString Caption;
    for (qsizetype i = 0; i < Name.size(); ++i) {
        // A space goes only between a lower-case and an upper-case letter, so "StartMenuIcon"
        // splits but "URLPath" stays whole and digits never split.
        if (i > 0 && Name[i].isUpper() && Name[i - 1].isLower())
            Caption += QLatin1Char(' ');
        Caption += Name[i];
    }
    return Caption;
}

TOptionDialog::TOptionDialog(QWidget* Parent, const QString& Caption,
                             std::span<const TOption> Options, const std::vector<QVariant>& Values)
    : QDialog(Parent), FOptions(Options.begin(), Options.end()) {
    // Precondition: one value per option, matched by index.
    Q_ASSERT(Values.size() == Options.size());
    setWindowTitle(Caption);
    setModal(true);
    auto* Form = new QFormLayout;
    for (size_t i = 0; i < FOptions.size(); ++i) {
        QWidget* Editor = MakeEditor(this, FOptions[i], Values[i]);
        // Editors are named after their option, so they can be found by object name.
        Editor->setObjectName(FOptions[i].Name);
        auto* Label = new QLabel(OptionCaption(FOptions[i].Name), this);
        Label->setBuddy(Editor);
        Form->addRow(Label, Editor);
        // FEditors and FLabels grow in step with FOptions, so index i names the same option in all
        // three.
        FEditors.push_back(Editor);
        FLabels.push_back(Label);
    }
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Form);
    Layout->addWidget(Buttons);
    setMinimumWidth(360);
}

// A screen reader names each editor as the user sees it: by its label, translated by now.
void TOptionDialog::showEvent(QShowEvent* Event) {
    // Labels are read at each show, after whatever translation ran on the built dialog.
    for (size_t i = 0; i < FEditors.size(); ++i)
        FEditors[i]->setAccessibleName(FLabels[i]->text());
    QDialog::showEvent(Event);
}

std::vector<QVariant> TOptionDialog::Values() const {
    std::vector<QVariant> Result;
    Result.reserve(FOptions.size());
    for (size_t i = 0; i < FOptions.size(); ++i)
        Result.push_back(EditorValue(FOptions[i], FEditors[i]));
    return Result;
}

QWidget* TOptionDialog::Editor(int Index) const {
    // at throws std::out_of_range for an index outside the options.
    return FEditors.at(static_cast<size_t>(Index));
}

void TOptionDialog::HideOption(int Index) {
    QWidget* Editor = FEditors.at(static_cast<size_t>(Index));
    // Hides the editor's row, label included, in the form that holds it; Values still reads the
    // hidden editor.
    for (auto* Form : findChildren<QFormLayout*>())
        Form->setRowVisible(Editor, false);
}

bool ExecuteOptionDialog(QWidget* Parent, const QString& Caption, std::span<const TOption> Options,
                         std::vector<QVariant>& Values) {
    TOptionDialog Dialog(Parent, Caption, Options, Values);
    // Translation runs after the dialog is built and before exec shows it, so showEvent sees the
    // final label texts.
    TranslateShownWindow(Dialog);
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    // Read before Dialog is destroyed at return, while the editors still exist.
    Values = Dialog.Values();
    return true;
}
