// SPDX-License-Identifier: GPL-3.0-or-later
// The application's option dialog: one editor per option record (a check box, a number box, a
// colour button, a line or a multi-line text), modal, confirmed or cancelled. It edits the values
// it is given and nothing else; what a changed option does is the caller's business.
#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>
#include <span>
#include <vector>

class QLabel;

// The kind of an option; text kinds hold a QString value, the others an int (a colour as
// 0xRRGGBB).
enum class TOptionType { vsCheck, vsInteger, vsColor, vsString, vsStrings };

struct TOption {
    QString Name;
    TOptionType Typ = TOptionType::vsString;
    int Default = 0;
    int Minimum = 0;
    int Maximum = 0;
    QString DefaultStr;
};

// The value a new row or a missing key starts with.
QVariant DefaultValue(const TOption& Option);
// "StartMenuIcon" -> "Start Menu Icon": the caption shown beside the option's editor.
QString OptionCaption(const QString& Name);

class TOptionDialog : public QDialog {
    Q_OBJECT
public:
    // Values holds one value per option, in the options' order.
    TOptionDialog(QWidget* Parent, const QString& Caption, std::span<const TOption> Options,
                  const std::vector<QVariant>& Values);

    // The values as the editors hold them now.
    std::vector<QVariant> Values() const;
    // The editor of option Index (for tests and for focusing).
    QWidget* Editor(int Index) const;
    // Takes option Index off the dialog, label and editor; its value stays as given.
    void HideOption(int Index);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    std::vector<TOption> FOptions;
    std::vector<QWidget*> FEditors;
    std::vector<QLabel*> FLabels;
};

// Opens the dialog modally over Values; on confirmation stores the edited values there and
// returns true, on cancel leaves them untouched.
bool ExecuteOptionDialog(QWidget* Parent, const QString& Caption, std::span<const TOption> Options,
                         std::vector<QVariant>& Values);
