// SPDX-License-Identifier: GPL-3.0-or-later
// The languages, their menu and the stored choice, the loading of a dictionary and the
// translation of one text.
#include "uDictionary.h"

#include "uAccessKeys.h"
#include "uCSVFile.h"
#include "uCharTable.h"
#include "uDIniFile.h"
#include "uFiles.h"
#include "uLog.h"
#include "uMenuItems.h"
#include "uOutputFormat.h"
#include "uQtText.h"

#include <QActionGroup>
#include <QChar>
#include <QDir>
#include <QLocale>
#include <QMenu>
#include <algorithm>
#include <bitset>
#include <numeric>

// The desktop program's translation layer. At construction it lists the language files and reads
// the stored choice, directly or through the settings file's registered routine. The first
// Translate or TranslateKeyed with a language chosen loads that language's CSV once into FEntries,
// orders the entries by translation length in FAIndex, and keeps their upper-cased English in
// FUpperEn. Translate then removes accelerator marks and replaces whole-word matches entry by
// entry, using a pair filter to skip entries that cannot occur. The free functions pass through to
// the one Dictionary, or return the text unchanged when there is none.
TDictionary* Dictionary = nullptr;

namespace {

bool IsSmall(char16_t C) {
    return C >= u'a' && C <= u'z';
}

// Only a to z change: the search ignores the case of English letters alone.
std::u16string UpperAscii(std::u16string_view Text) {
    std::u16string Upper(Text);
    for (char16_t& C : Upper) {
        if (IsSmall(C))
            C = static_cast<char16_t>(C - u'a' + u'A');
    }
    return Upper;
}

// "&File" reads "File", "R&&D" reads "R&D".
std::u16string WithoutAccelerators(std::u16string_view Line) {
    std::u16string Text;
    Text.reserve(Line.size());
    // A lone '&' is dropped and "&&" keeps its second '&' by stepping over it: in "R&&D" the '&'
    // at 1 sees '&' at 2, appends it and moves Index to 2, so the loop goes on at 'D'. A '&' at
    // the very end is dropped.
    for (size_t Index = 0; Index < Line.size(); ++Index) {
        if (Line[Index] != u'&')
            Text += Line[Index];
        else if (Index + 1 < Line.size() && Line[Index + 1] == u'&')
            Text += Line[++Index];
    }
    return Text;
}

// The pairs of neighbouring characters a text holds, hashed into 4,096 bits: an entry whose
// first two characters are no pair of the text cannot occur in it, and is passed over
// without a search. Pairs of removed text may stay marked; that only costs a search.
class TPairFilter {
public:
    explicit TPairFilter(std::u16string_view Upper) { Add(Upper); }
    void Add(std::u16string_view Upper) {
        // Each neighbouring pair sets one bit, so a one-character text marks nothing.
        for (size_t Index = 1; Index < Upper.size(); ++Index)
            FBits.set(Hash(Upper[Index - 1], Upper[Index]));
    }
    bool MayHold(std::u16string_view Upper) const {
        // Entries shorter than two characters cannot be tested this way and are always searched.
        return Upper.size() < 2 || FBits.test(Hash(Upper[0], Upper[1]));
    }

private:
    std::bitset<4096> FBits;
    static size_t Hash(char16_t First, char16_t Second) {
        // Distinct pairs may share a bit, which only lets extra entries through. For example,
        // ('C', 'O') gives 67 * 31 + 79 = 2156.
        return (static_cast<size_t>(First) * 31 + Second) & 4095;
    }
};

bool IsLetter(char16_t C) {
    const TCharType Type = CharType(C, StdCharTable);
    return Type == ctLetter || Type == ctLastLetter;
}

// A neighbour of a match ("none" at either end of the text is 0) that keeps it a whole word.
bool IsWordBoundary(char16_t C) {
    // Any character of 128 or above counts as part of a word, so a match touching one is never
    // whole.
    return !IsLetter(C) && C < 128;
}

// "Copy" in "Copy2" or "Do Copy" is a whole word; in "CopyResult", "a/Copy" or "éCopy" it
// is not.
bool IsWholeWord(std::u16string_view Text, size_t Begin, size_t End) {
    const char16_t Before = Begin > 0 ? Text[Begin - 1] : u'\0';
    const char16_t After = End < Text.size() ? Text[End] : u'\0';
    // A '/' before the match is rejected explicitly, even though it would pass the boundary test.
    return IsWordBoundary(Before) && Before != u'/' && IsWordBoundary(After);
}

} // namespace

TDictionary::TDictionary(std::u16string Folder, std::u16string SystemLanguage)
    : FFolder(std::move(Folder)), FSystemLanguage(std::move(SystemLanguage)) {
    // The language's name is the file name without its four-character ".csv".
    const QStringList Files =
        QDir(ToQString(FFolder)).entryList({QStringLiteral("*.csv")}, QDir::Files);
    for (const QString& File : Files)
        FAvailableLanguages.push_back(File.chopped(4).toStdU16String());
    // The stored choice is a name, not a position, so this order never changes which language is
    // read back.
    std::sort(FAvailableLanguages.begin(), FAvailableLanguages.end(),
              [](const std::u16string& A, const std::u16string& B) {
                  return QString::localeAwareCompare(ToQString(A), ToQString(B)) < 0;
              });
    FIniFile = MainIniFile;
    // Without a settings file, the choice comes from the system language alone.
    if (FIniFile != nullptr)
        FIniFile->RegisterRW(this, [this](bool Save) { RWLanguage(Save); });
    else
        RWLanguage(false);
}

TDictionary::~TDictionary() {
    if (FIniFile != nullptr)
        FIniFile->UnregisterRW(this);
}

QMenu* TDictionary::LanguageMenuItem() const {
    return FLanguageMenuItem;
}

bool TDictionary::NamesLanguage(int32_t Index) const {
    return Index >= 0 && Index < AvailableLanguageCount();
}

int32_t TDictionary::FindLanguage(std::u16string_view Name) const {
    const QString Wanted = ToQString(Name);
    for (int32_t Index = 0; Index < AvailableLanguageCount(); ++Index) {
        // The comparison ignores case, so a stored "german" finds "German.csv".
        if (Wanted.compare(ToQString(FAvailableLanguages[static_cast<size_t>(Index)]),
                           Qt::CaseInsensitive) == 0)
            return Index;
    }
    return -1;
}

std::u16string TDictionary::LanguageName(int32_t Index) const {
    if (Index < 0)
        return u"English";
    if (Index >= AvailableLanguageCount())
        return u"Unknown";
    return FAvailableLanguages[static_cast<size_t>(Index)];
}

void TDictionary::RWLanguage(bool Save) {
    std::u16string Value;
    if (Save) {
        Value = LanguageName(FLanguageIndex);
    } else {
        Value = FSystemLanguage;
        const int32_t Found = FindLanguage(Value);
        // Value starts as the system language, so that is what a missing key yields. The default
        // index is -1 for English, the matching file's index, or -2 when no file matches.
        FDefaultLanguageIndex = Value == u"English" ? -1 : Found >= 0 ? Found : -2;
    }
    if (FIniFile != nullptr)
        FIniFile->RWString(u"Options", u"Language", Value, Save);
    if (Save)
        return;
    // A stored name with no file gives -1, which is English.
    FLanguageIndex = FindLanguage(Value);
    if (FLanguageMenuItem == nullptr)
        return;
    // Each item's data holds its language index, and the action group keeps one item checked.
    for (QAction* Item : FLanguageMenuItem->actions()) {
        if (Item->data().toInt() == FLanguageIndex)
            Item->setChecked(true);
    }
}

void TDictionary::CreateLanguageMenu(QMenu& Menu) {
    if (FAvailableLanguages.empty())
        return;
    QMenu* Submenu = AddSubmenu(Menu, "Language1", QStringLiteral("&Language"));
    auto* Group = new QActionGroup(Submenu);
    // Index -1 adds English as the first item.
    for (int32_t Index = -1; Index < AvailableLanguageCount(); ++Index) {
        QString Caption = ToQString(LanguageName(Index));
        if (Index == FDefaultLanguageIndex)
            Caption += QStringLiteral(" (") + ToQString(Translate(u"Default")) + u')';
        // A '&' in a name is doubled so it shows as written rather than as an access key.
        QAction* Item = Submenu->addAction(Caption.replace(u'&', QStringLiteral("&&")));
        Item->setCheckable(true);
        Item->setData(Index);
        Item->setChecked(Index == FLanguageIndex);
        Group->addAction(Item);
        // Choosing only sets the index. A dictionary already loaded is not reloaded, because
        // FLoaded stays as it is.
        QObject::connect(Item, &QAction::triggered, Submenu,
                         [this, Index] { FLanguageIndex = Index; });
    }
    MarkAccessKeys(Submenu->actions());
    FLanguageMenuItem = Submenu;
}

// A line without a translation, or without English, would only delete text, so it is
// passed over.
void TDictionary::Load() {
    // Marking the load as begun means Load runs once per dictionary. A Translate during the load
    // returns text unchanged. A file that cannot be opened leaves FEntries empty yet still ends as
    // loYes, so no later retry happens.
    FLoaded = TLoaded::loProcess;
    const std::u16string FileName = FFolder + LanguageName(FLanguageIndex) + u".csv";
    MainLogAdd(u"Dictionary " + FileName, mlDebug);
    TCSVFile File;
    std::vector<std::u16string> Fields;
    if (File.Open(FileName)) {
        while (File.ReadLine(Fields)) {
            if (Fields.size() >= 2 && !Fields[0].empty() && !Fields[1].empty())
                FEntries.push_back({std::move(Fields[0]), std::move(Fields[1])});
        }
    }
    // FAValue holds each translation's length. The sort puts longer translations first, and equal
    // lengths come in no fixed order.
    FAIndex.resize(FEntries.size());
    std::iota(FAIndex.begin(), FAIndex.end(), 0);
    FAValue.clear();
    FUpperEn.clear();
    for (const TDictEntry& Entry : FEntries) {
        FAValue.push_back(static_cast<int32_t>(Entry.Other.size()));
        FUpperEn.push_back(UpperAscii(Entry.En));
    }
    std::sort(FAIndex.begin(), FAIndex.end(), [this](int32_t A, int32_t B) {
        return FAValue[static_cast<size_t>(A)] > FAValue[static_cast<size_t>(B)];
    });
    FLoaded = TLoaded::loYes;
}

std::u16string TDictionary::Translate(std::u16string_view Line) {
    if (OnTranslate)
        OnTranslate(Line);
    if (!NamesLanguage(FLanguageIndex))
        return std::u16string(Line);
    if (FLoaded == TLoaded::loNo)
        Load();
    if (FLoaded != TLoaded::loYes)
        return std::u16string(Line);
    std::u16string Text = WithoutAccelerators(Line);
    std::u16string Upper = UpperAscii(Text);
    TPairFilter Pairs(Upper);
    for (const int32_t Index : FAIndex) {
        const std::u16string& En = FUpperEn[static_cast<size_t>(Index)];
        if (!Pairs.MayHold(En))
            continue;
        const std::u16string& Other = FEntries[static_cast<size_t>(Index)].Other;
        size_t Pos = 0;
        while (Pos < Text.size()) {
            // The search runs on the upper-cased copy so a to z match in any case. Text and Upper
            // stay the same length because UpperAscii only maps characters one to one.
            const size_t Found = Upper.find(En, Pos);
            if (Found == std::u16string::npos)
                break;
            if (!IsWholeWord(Text, Found, Found + En.size())) {
                Pos = Found + En.size();
                continue;
            }
            std::u16string Replacement = Other;
            // "Copy" becomes "Kopírovat" at the start of a line that does not begin small.
            if (Found == 0 && Replacement.front() != Text.front() && !IsSmall(Text.front()))
                Replacement.front() = static_cast<char16_t>(QChar::toUpper(Replacement.front()));
            Text.replace(Found, En.size(), Replacement);
            Upper.replace(Found, En.size(), UpperAscii(Replacement));
            // The replacement and its two neighbours.
            const size_t From = Found > 0 ? Found - 1 : 0;
            Pairs.Add(
                std::u16string_view(Upper).substr(From, Found + Replacement.size() + 1 - From));
            // Stepping past the replacement keeps this entry from matching inside its own output;
            // later entries still may.
            Pos = Found + Replacement.size();
        }
    }
    return Text;
}

QString TDictionary::Translate(const QString& Line) {
    return QString::fromStdU16String(Translate(View(Line)));
}

// The key is compared exactly, case included, by a linear scan of the entries.
std::u16string TDictionary::TranslateKeyed(std::u16string_view Key, std::u16string_view English) {
    if (!NamesLanguage(FLanguageIndex))
        return std::u16string(English);
    if (FLoaded == TLoaded::loNo)
        Load();
    if (FLoaded == TLoaded::loYes) {
        for (const TDictEntry& Entry : FEntries) {
            if (Entry.En == Key)
                return Entry.Other;
        }
    }
    // This fallback also reports English to OnTranslate and searches the whole dictionary again.
    return Translate(English);
}

void CreateDictionary() {
    // The system language is passed as Qt's English name for it, such as "German", which
    // FindLanguage compares with the file names.
    Dictionary =
        new TDictionary(DataFolder(u"Languages/"),
                        QLocale::languageToString(QLocale::system().language()).toStdU16String());
}

// For Count 7 and Word "days", the key is "@days (5 and more)", and the plain translation of
// "days" is used when the language lacks it. Count 2 goes straight to TranslateText.
std::u16string TranslateUnitWord(std::u16string_view Word, uint64_t Count) {
    // Czech has a third form for 5 and more ("5 dní", but "2 dny").
    return Count >= 5 ? TranslateKeyed(u"@" + std::u16string(Word) + u" (5 and more)", Word)
                      : TranslateText(Word);
}

void FreeDictionary() {
    // Deleting unregisters RWLanguage, so this must come before the settings file is freed.
    delete Dictionary;
    Dictionary = nullptr;
}

std::u16string TranslateText(std::u16string_view Line) {
    return Dictionary != nullptr ? Dictionary->Translate(Line) : std::u16string(Line);
}

QString TranslateText(const QString& Line) {
    return Dictionary != nullptr ? Dictionary->Translate(Line) : Line;
}

std::u16string TranslateKeyed(std::u16string_view Key, std::u16string_view English) {
    return Dictionary != nullptr ? Dictionary->TranslateKeyed(Key, English)
                                 : std::u16string(English);
}

QString TranslateKeyed(const QString& Key, const QString& English) {
    return QString::fromStdU16String(TranslateKeyed(View(Key), View(English)));
}

void TranslateWindow(QWidget& Form) {
    if (Dictionary != nullptr)
        Dictionary->TranslateForm(Form);
}
