// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's settings in the settings file: read when the window is made and when the
// file is read again, written whenever the file saves and when the window closes.
#include "uDIniFile.h"
#include "uFavorites.h"
#include "uGoniometricFunctions.h"
#include "uMain.h"

#include <QAction>
#include <QTextEdit>
#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr std::array<std::u16string_view, 4> OutputTypeNames = {u"otNumber", u"otTime",
                                                                u"otRomanNumerals", u"otText"};
constexpr std::array<std::u16string_view, 5> DisplayNames = {u"diSD", u"diMSD", u"diHMSD",
                                                             u"diHHMSD", u"diDHMSD"};
constexpr std::array<std::u16string_view, 3> NumLanguageNames = {u"nlEnglish", u"nlFrench",
                                                                 u"nlCzech"};
constexpr std::array<std::u16string_view, 4> GoniometricFormatNames = {u"gfRad", u"gfGrad",
                                                                       u"gfCycle", u"gfDeg"};

} // namespace

void TfMain::RWMainOptions(bool Save) {
    // Without a settings file nothing is read or written, and the window keeps the values it has.
    if (MainIniFile == nullptr)
        return;
    TDIniFile& Ini = *MainIniFile;
    const bool Read = !Save;
    // FSized turns true once a stored Width is seen under this window's name, and a later read
    // never clears it.
    if (Read)
        FSized = FSized || Ini.ValueExists(objectName().toStdU16String(), u"Width");
    Ini.RWFormPos(this, Save);

    // On a read, Base, TimeFormat and Precision are first set to 10, diHMSD and 2, and only then
    // is the file consulted.
    if (Read)
        FOutput.Base = 10;
    Ini.RWEnum(u"Format", u"TOutputType", OutputTypeNames, FOutput.OutputType, Save);
    // The stored number keeps its low 8 bits: 300 reads as 44, and then as 36.
    Ini.RWNum(u"Format", u"CurrentBase", FOutput.Base, Save);
    // The clamp also runs on a save, so the base written is always between 2 and 36: a base of 1
    // is written as 2.
    FOutput.Base = std::clamp<uint8_t>(FOutput.Base, 2, 36);
    if (Read)
        FOutput.TimeFormat = diHMSD;
    Ini.RWEnum(u"Format", u"TDisplay", DisplayNames, FOutput.TimeFormat, Save);
    Ini.RWEnum(u"Format", u"TNumLanguage", NumLanguageNames, FOutput.Language, Save);
    if (Read)
        FOutput.Precision = 2;
    // The default of 2 matches the tag of the Extended (80bit) item in the Precision submenu.
    Ini.RWNumM(u"Format", Precision1, FOutput.Precision, Save);
    Ini.RWEnum(u"Format", u"TGoniometricFormat", GoniometricFormatNames, FAngleUnit, Save);
    for (QAction* Item :
         {SyntaxHighlight1, HighlightBrackets1, UseWindowsFormat1, UseThousandSeparator1})
        Ini.RWMenuItem(u"Format", Item, Save);

    // These six view checks are stored in the "View" section, while the four checks above go to
    // "Format".
    for (QAction* Item :
         {Chart1, OrganizeFavorites1, ViewFunctions1, ViewErrors1, ViewStatus1, ViewHistory1})
        Ini.RWMenuItem(u"View", Item, Save);
    FFavorites.Serialize(Ini, u"Favorites", Save);

    // On a save this is the text written. On a read, whatever RWMultilineString leaves in it goes
    // back into the input through SetInputText.
    std::u16string Text = Input->toPlainText().toStdU16String();
    Ini.RWMultilineString(u"Options", u"Input", Text, Save);
    if (Read)
        SetInputText(QString::fromStdU16String(Text));
}
