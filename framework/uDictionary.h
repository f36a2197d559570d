// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's translations: the languages found as dictionary files, the Language
// submenu that chooses one, the choice kept in the settings file, and the translation of texts
// and windows by replacing whole English words and phrases. Texts stay English when no
// dictionary is chosen; a dictionary once loaded stays in use until the program ends.
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QObject;
class QWidget;
class TDIniFile;

struct TDictEntry {
    std::u16string En;
    std::u16string Other;
};

enum class TLoaded { loNo, loProcess, loYes };

class TDictionary {
public:
    // Lists the "*.csv" files of Folder (ending with "/") as languages, sorted by name, and
    // registers RWLanguage with MainIniFile when one exists, which reads the stored choice at
    // once. SystemLanguage names the system's language ("German").
    TDictionary(std::u16string Folder, std::u16string SystemLanguage);
    // Unregisters RWLanguage, which writes the choice once more.
    ~TDictionary();
    TDictionary(const TDictionary&) = delete;
    TDictionary& operator=(const TDictionary&) = delete;

    // The chosen language; a negative index is English.
    int32_t LanguageIndex() const { return FLanguageIndex; }
    void SetLanguageIndex(int32_t Value) { FLanguageIndex = Value; }
    const std::vector<std::u16string>& AvailableLanguages() const { return FAvailableLanguages; }
    int32_t AvailableLanguageCount() const {
        return static_cast<int32_t>(FAvailableLanguages.size());
    }
    // The language of the system's name: -1 for "English", -2 when no file matches.
    int32_t DefaultLanguageIndex() const { return FDefaultLanguageIndex; }
    const std::vector<TDictEntry>& Entries() const { return FEntries; }
    int32_t EntryCount() const { return static_cast<int32_t>(FEntries.size()); }
    TLoaded Loaded() const { return FLoaded; }
    // The Language submenu, while it exists.
    QMenu* LanguageMenuItem() const;

    // Reads (Save false) or writes "Options"/"Language": the language's name.
    void RWLanguage(bool Save);
    // Adds the Language submenu to Menu, one radio item per language, English first; nothing
    // when no language file exists.
    void CreateLanguageMenu(QMenu& Menu);
    // "English" for a negative index, "Unknown" beyond the languages, else the file's name.
    std::u16string LanguageName(int32_t Index) const;

    // The text with its accelerator marks removed ("&&" stays one "&") and every whole-word
    // occurrence of an entry's English replaced by its translation, longest translation
    // first; unchanged when English is chosen. Loads the dictionary on first use.
    std::u16string Translate(std::u16string_view Line);
    QString Translate(const QString& Line);
    // A text whose English means something else elsewhere ("Time" of a history entry is a time
    // of day, the Result menu's "Time" a duration) has an entry of its own, whose English is a
    // key: "@" and a name ("@ColumnTime"). The translation of that entry as a whole when the
    // language has it, else the translation of English.
    std::u16string TranslateKeyed(std::u16string_view Key, std::u16string_view English);

    // Translate the title (except of a main window, which bears the program's name), hints,
    // captions, menus, list items and grid column titles of a window and of what it owns. Windows
    // it owns translate themselves when they are made and are passed over; a tool button that shows
    // an action follows its action.
    void TranslateForm(QWidget& Form);
    void TranslateComponent(QObject& Component);
    void TranslateMenu(QMenu& Src);

    // Told every line Translate is asked for, while set: so the texts that reach the
    // dictionary can be listed and checked against its entries.
    std::function<void(std::u16string_view Line)> OnTranslate;

private:
    std::u16string FFolder;
    std::u16string FSystemLanguage;
    // The settings file RWLanguage is registered with.
    TDIniFile* FIniFile = nullptr;
    int32_t FLanguageIndex = 0;
    std::vector<std::u16string> FAvailableLanguages;
    int32_t FDefaultLanguageIndex = -2;
    std::vector<TDictEntry> FEntries;
    TLoaded FLoaded = TLoaded::loNo;
    // The order in which the entries are applied, and the length of each translation.
    std::vector<int32_t> FAIndex;
    std::vector<int32_t> FAValue;
    // Each entry's English with a to z in upper case, as the search compares.
    std::vector<std::u16string> FUpperEn;
    QPointer<QMenu> FLanguageMenuItem;

    bool NamesLanguage(int32_t Index) const;
    // The index of the language named Name, ignoring case; -1 when none is.
    int32_t FindLanguage(std::u16string_view Name) const;
    void Load();
};

// The one dictionary of the program; absent until CreateDictionary and in the console program.
extern TDictionary* Dictionary;

// Made after the settings file (MainIniFile), from the "Languages/" data folder and the
// system's language; freed before the settings file.
void CreateDictionary();
void FreeDictionary();

// Dictionary->Translate(Line) when the dictionary exists, else Line as it is.
std::u16string TranslateText(std::u16string_view Line);
QString TranslateText(const QString& Line);
// Dictionary->TranslateKeyed(Key, English) when the dictionary exists, else English as it is.
std::u16string TranslateKeyed(std::u16string_view Key, std::u16string_view English);
// A unit word of a duration ("years") of Count units in the dictionary's language, for the
// result texts' TOutput::UnitWords.
std::u16string TranslateUnitWord(std::u16string_view Word, uint64_t Count);
QString TranslateKeyed(const QString& Key, const QString& English);
// TranslateForm when the dictionary exists.
void TranslateWindow(QWidget& Form);
