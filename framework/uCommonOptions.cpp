// SPDX-License-Identifier: GPL-3.0-or-later
// The global options, their immediate effects, and the run statistics in the settings file.
#include "uCommon.h"
#include "uDIniFile.h"
#include "uDictionary.h"
#include "uFile.h"
#include "uShortcuts.h"
#include "uSplash.h"
#include "uVersionInfo.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <algorithm>

namespace {

// Taken when the program's modules start, so that the run's time includes the whole start.
const std::chrono::steady_clock::time_point ProgramStart = std::chrono::steady_clock::now();

constexpr std::u16string_view SectionOptions = u"Options";
constexpr std::u16string_view SectionGlobalOptions = u"Global Options";
constexpr std::u16string_view SectionStatistics = u"Statistics";

// The system's colour of buttons, before the program gives its windows a colour of its own.
int SystemButtonColor() {
    static const int Color =
        static_cast<int>(QApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFFu);
    return Color;
}

std::array<TOption, GlobalOptionCount> MakeOptions() {
    using enum TOptionType;
    return {{
        {u"StartMenuIcon"_qs, vsCheck, 1, 0, 1, {}},
        {u"DesktopIcon"_qs, vsCheck, 1, 0, 1, {}},
        {u"QuickLaunchIcon"_qs, vsCheck, 1, 0, 1, {}},
        {u"RunAfterStartUp"_qs, vsCheck, 0, 0, 1, {}},
        {u"ShowSplashScreenWhenApplicationStarts"_qs, vsCheck, 1, 0, 1, {}},
        {u"WindowBackgroundTexture"_qs, vsCheck, 1, 0, 1, {}},
        {u"WindowBackgroundColor"_qs, vsColor, SystemButtonColor(), 0, 0xFFFFFF, {}},
        {u"AutomaticallyCheckForUpdate"_qs, vsCheck, TALLIX_AUTOMATIC_UPDATE_CHECK, 0, 1, {}},
        {u"CheckForUpdateDaysPeriod"_qs, vsInteger, 14, 0, 365, {}},
        {u"KeepCalculationHistory"_qs, vsCheck, 1, 0, 1, {}},
    }};
}

// A faint pattern of a slightly darker shade over the colour.
QBrush Texture(const QColor& Color) {
    QPixmap Dots(4, 4);
    Dots.fill(Color);
    {
        QPainter Painter(&Dots);
        Painter.setPen(Color.darker(104));
        Painter.drawPoint(0, 0);
        Painter.drawPoint(2, 2);
    }
    // Windows are painted with a larger tile of the same dots: a tile this small would cost
    // every paint a great many copies.
    QPixmap Tile(64, 64);
    QPainter(&Tile).fillRect(Tile.rect(), QBrush(Dots));
    return QBrush(Tile);
}

} // namespace

TCommonMenu::TCommonMenu() : FOptions(MakeOptions()), FStart(ProgramStart) {
    for (int i = 0; i < GlobalOptionCount; ++i)
        Values[static_cast<size_t>(i)] = FOptions[static_cast<size_t>(i)].Default;
}

void TCommonMenu::RWCommon(bool Save) {
    TDIniFile& Ini = *MainIniFile;
    // Keys of older versions: their values become the defaults once, and they go at writing.
    constexpr std::array<std::pair<std::u16string_view, TGlobalOption>, 2> OlderKeys{
        {{u"ViewSplashScreen", goShowSplashScreenWhenApplicationStarts},
         {u"AutomaticallyCheckForUpdate", goAutomaticallyCheckForUpdate}}};
    for (const auto& [Key, Option] : OlderKeys) {
        if (Save)
            Ini.DeleteValue(SectionOptions, Key);
        else if (Ini.ValueExists(SectionOptions, Key))
            Values[Option] = static_cast<int>(Ini.ReadNum(SectionOptions, Key, 1));
    }

    const auto Now = std::chrono::steady_clock::now();
    if (Save) {
        RunTime = FRunTimeBase +
                  static_cast<uint64_t>(
                      std::chrono::duration_cast<std::chrono::milliseconds>(Now - FStart).count());
        Version = ProductVersion;
    }
    Ini.RWString(SectionStatistics, u"Version", Version, Save);
    Ini.RWNum(SectionStatistics, u"RunCount", RunCount, Save);
    Ini.RWNum(SectionStatistics, u"RunTime", RunTime, Save);
    TFileCounters Counters = FileCounters();
    Ini.RWNum(SectionStatistics, u"ReadCount", Counters.ReadCalls, Save);
    Ini.RWNum(SectionStatistics, u"ReadBytes", Counters.ReadBytes, Save);
    Ini.RWNum(SectionStatistics, u"WriteCount", Counters.WriteCalls, Save);
    Ini.RWNum(SectionStatistics, u"WriteBytes", Counters.WriteBytes, Save);
    if (!Save) {
        SetFileCounters(Counters);
        ++RunCount;
        // A reading after the first (the file changed outside) counts as a new start, so the
        // time up to it, already in the file, is not counted twice.
        if (FReadBefore)
            FStart = Now;
        FReadBefore = true;
        FRunTimeBase = RunTime;
    }

    for (size_t i = 0; i < FOptions.size(); ++i) {
        const TOption& Option = FOptions[i];
        int64_t Value = Values[i];
        Ini.RWNum(SectionGlobalOptions, Option.Name.toStdU16String(), Value, Save);
        if (!Save)
            Values[i] =
                Option.Typ == TOptionType::vsCheck
                    ? static_cast<int>(Value & 1)
                    : static_cast<int>(std::clamp<int64_t>(Value, Option.Minimum, Option.Maximum));
    }
    Ini.RWDateTime(SectionOptions, u"LastUpdate", LastUpdate, Save);
}

void TCommonMenu::ReadShortcutOptions() {
    Values[goStartMenuIcon] = QFileInfo::exists(StartMenuShortcutFile());
    Values[goDesktopIcon] = QFileInfo::exists(DesktopShortcutFile());
    Values[goRunAfterStartUp] = QFileInfo::exists(AutostartFile());
}

void TCommonMenu::ApplyWindowLook() const {
    const QColor Color = QColor::fromRgb(static_cast<QRgb>(Value(goWindowBackgroundColor)));
    QPalette Palette = QApplication::palette();
    Palette.setBrush(QPalette::Window,
                     Value(goWindowBackgroundTexture) != 0 ? Texture(Color) : QBrush(Color));
    Palette.setColor(QPalette::Button, Color);
    // Text stays readable on a dark colour; disabled text keeps the style's grey.
    const QPalette Style = QApplication::style()->standardPalette();
    const bool Dark = Color.lightness() < 128;
    for (const QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole Role : {QPalette::WindowText, QPalette::ButtonText})
            Palette.setColor(Group, Role, Dark ? QColor(Qt::white) : Style.color(Group, Role));
    // Every window repaints with the new palette.
    QApplication::setPalette(Palette);
}

void TCommonMenu::ApplyShortcut(TGlobalOption Option, const QString& FileName,
                                const QString& Arguments) {
    if (Value(Option) != 0)
        CreateShortcut(FileName, Arguments);
    else
        DeleteShortcut(FileName);
    Values[Option] = QFileInfo::exists(FileName);
}

void TCommonMenu::OptionChanged(TGlobalOption Option) {
    switch (Option) {
    case goStartMenuIcon:
        ApplyShortcut(Option, StartMenuShortcutFile(), {});
        break;
    case goDesktopIcon:
        ApplyShortcut(Option, DesktopShortcutFile(), {});
        break;
    case goRunAfterStartUp:
        ApplyShortcut(Option, AutostartFile(), u"-Minimized"_qs);
        break;
    case goShowSplashScreenWhenApplicationStarts:
        if (Value(Option) == 0)
            CloseSplash();
        break;
    case goWindowBackgroundTexture:
    case goWindowBackgroundColor:
        ApplyWindowLook();
        break;
    case goQuickLaunchIcon:
    case goAutomaticallyCheckForUpdate:
    case goCheckForUpdateDaysPeriod:
    case goKeepCalculationHistory:
        break;
    }
    if (OnOptionChanged)
        OnOptionChanged(Option);
}

void TCommonMenu::GlobalOptions1Click() {
    const std::vector<QVariant> Old(Values.begin(), Values.end());
    TOptionDialog Dialog(FForm, TranslateText(u"Global Options"_qs), FOptions, Old);
    Dialog.setObjectName(u"fGlobalOptions"_qs);
    // The quick-launch bar of other systems has no counterpart here; its key keeps its value.
    Dialog.HideOption(goQuickLaunchIcon);
    TranslateWindow(Dialog);
    if (Dialog.exec() != QDialog::Accepted)
        return;
    const std::vector<QVariant> New = Dialog.Values();
    for (size_t i = 0; i < New.size(); ++i) {
        if (New[i].toInt() == Old[i].toInt())
            continue;
        Values[i] = New[i].toInt();
        OptionChanged(static_cast<TGlobalOption>(i));
    }
}
