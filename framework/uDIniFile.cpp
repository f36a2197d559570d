// SPDX-License-Identifier: GPL-3.0-or-later
#include "uDIniFile.h"

#include "uEscape.h"
#include "uInputFormat.h"
#include "uLog.h"
#include "uOutputFormat.h"
#include "uTextFile.h"

#include <algorithm>
#include <cstddef>
#include <string>

TDIniFile* MainIniFile = nullptr;

namespace {

// Invalid dates in the file go to the log: a damaged settings file must not stop the start
// with a message for every value.
class TMainLogForward : public TLogger {
public:
    void Add(std::u16string_view Line, TMessageLevel MessageLevel) override {
        MainLogAdd(Line, MessageLevel);
    }
    // The leading number is dropped; only the line and its level reach the main log.
    void Add(double, std::u16string_view Line, TMessageLevel MessageLevel) override {
        MainLogAdd(Line, MessageLevel);
    }
};

bool IsDigit(char16_t C) {
    return C >= u'0' && C <= u'9';
}

// Commas dropped, blanks and tabs skipped, any run of signs (each "-" flips), then decimal
// digits up to the first other character; overflow wraps.
int64_t ReadInteger(std::u16string_view Text) {
    size_t Index = 0;
    // Skips commas at the current position and returns the character there, or a zero character at
    // the end, without consuming it; the loops below advance Index themselves, so calling it twice
    // in one condition gives the same character both times.
    const auto Next = [&] {
        while (Index < Text.size() && Text[Index] == u',')
            ++Index;
        return Index < Text.size() ? Text[Index] : u'\0';
    };
    while (Next() == u' ' || Next() == u'\t')
        ++Index;
    bool Negative = false;
    // Example: ",-+-12,3x" has no blanks, three signs that flip the sign twice (positive), then
    // digits 1, 2 and 3 with the comma between them dropped, stopping at "x": 123. A blank after a
    // sign stops everything, so "- 5" reads as 0, as does empty text.
    for (char16_t C = Next(); C == u'+' || C == u'-'; ++Index, C = Next())
        Negative ^= C == u'-';
    uint64_t Magnitude = 0;
    for (char16_t C = Next(); IsDigit(C); ++Index, C = Next())
        Magnitude = Magnitude * 10 + static_cast<uint64_t>(C - u'0');
    // Negation happens in unsigned arithmetic, which wraps instead of overflowing; the conversion
    // back to int64_t is modular, so a magnitude of 2^63 with a minus gives the smallest int64_t.
    return static_cast<int64_t>(Negative ? 0 - Magnitude : Magnitude);
}

// Shorter sections are searched from the start, which is as fast and keeps no index.
constexpr size_t IndexedKeyCount = 32;

TIniSection NewSection(std::u16string_view Name) {
    TIniSection Section;
    Section.Name = Name;
    return Section;
}

// Returns the position of the first key with that name, or -1. Below IndexedKeyCount keys it
// scans; from then on it builds KeyIndex on the first lookup. emplace keeps the first position for
// a repeated name, so both ways find the same key.
int32_t FindKey(TIniSection& Section, std::u16string_view Ident) {
    if (Section.Keys.size() < IndexedKeyCount) {
        for (size_t Index = 0; Index < Section.Keys.size(); ++Index) {
            if (Section.Keys[Index].Name == Ident)
                return static_cast<int32_t>(Index);
        }
        return -1;
    }
    // An empty index means it is not built yet; callers that shift key positions clear it so it is
    // rebuilt here.
    if (Section.KeyIndex.empty()) {
        Section.KeyIndex.reserve(Section.Keys.size());
        for (size_t Index = 0; Index < Section.Keys.size(); ++Index)
            Section.KeyIndex.emplace(Section.Keys[Index].Name, static_cast<uint32_t>(Index));
    }
    const auto Found = Section.KeyIndex.find(Ident);
    return Found == Section.KeyIndex.end() ? -1 : static_cast<int32_t>(Found->second);
}

void AppendKey(TIniSection& Section, std::u16string_view Ident, std::u16string_view Value) {
    Section.Keys.push_back({std::u16string(Ident), std::u16string(Value)});
    // The index is kept in step only once built; for a name already present emplace leaves the
    // earlier position, which FindKey keeps returning.
    if (!Section.KeyIndex.empty())
        Section.KeyIndex.emplace(Ident, static_cast<uint32_t>(Section.Keys.size() - 1));
}

// A line break inside a name or value would end its line and make the rest a key or a
// section of its own when read; texts that hold line breaks are escaped by their writers.
void AppendOneLine(std::u16string& Text, std::u16string_view Part) {
    // Only the newly appended part is rewritten, so brackets, "=" and line ends already in Text
    // stay; "a\r\nb" goes out as "a  b".
    const size_t Start = Text.size();
    Text += Part;
    std::replace_if(
        Text.begin() + static_cast<std::ptrdiff_t>(Start), Text.end(),
        [](char16_t C) { return C == u'\r' || C == u'\n'; }, u' ');
}

// Prefix followed by Number in the IO integer format; used for the numbered line keys and, with an
// empty prefix, to log pointers as numbers.
std::u16string NumberName(std::u16string_view Prefix, size_t Number) {
    std::u16string Name(Prefix);
    Name += IntegerToText(static_cast<int64_t>(Number), ofIO);
    return Name;
}

} // namespace

// Drops trailing digits, then one underscore before them if something is left in front of it:
// "Edit_12" and "Edit12" give "Edit", "Edit_" stays as is, and "123" or "_12" give an empty text.
std::u16string NameWithoutNumber(std::u16string_view Name) {
    size_t End = Name.size();
    while (End > 0 && IsDigit(Name[End - 1]))
        --End;
    if (End < Name.size() && End > 0 && Name[End - 1] == u'_')
        --End;
    return std::u16string(Name.substr(0, End));
}

// Strips the first listed prefix found at the start, ignoring ASCII case, and keeps any number
// after it ("edit2" gives "2"); only names without such a prefix lose a trailing number.
std::u16string ControlKeyName(std::u16string_view Name) {
    static constexpr std::u16string_view Prefixes[] = {u"DBUTTON", u"BUTTON", u"COMBOBOX", u"EDIT",
                                                       u"MEMO"};
    const auto Upper = [](char16_t C) {
        return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - u'a' + u'A') : C;
    };
    for (std::u16string_view Prefix : Prefixes) {
        if (Name.size() >= Prefix.size() &&
            std::equal(Prefix.begin(), Prefix.end(), Name.begin(),
                       [&](char16_t P, char16_t C) { return P == Upper(C); }))
            return std::u16string(Name.substr(Prefix.size()));
    }
    return NameWithoutNumber(Name);
}

TDIniFile::TDIniFile(std::u16string_view FileName) : TDFile(FileName) {}

// A failed save here leaves the data unsaved; SaveToFile logs the problem only if it is new.
TDIniFile::~TDIniFile() {
    if (!FFileSaved)
        SaveToFile();
}

// While the file cannot be read, every call tries again, and callers that ignore the result work
// on what was written meanwhile, which LoadFromFile later merges into the file's contents.
bool TDIniFile::EnsureLoaded() {
    return FInMemory || LoadFromFile();
}

int32_t TDIniFile::SectionCount() {
    EnsureLoaded();
    return static_cast<int32_t>(FSections.size());
}

std::u16string TDIniFile::GetSectionName(int32_t Index) {
    EnsureLoaded();
    if (Index < 0 || Index >= static_cast<int32_t>(FSections.size()))
        return {};
    return FSections[static_cast<size_t>(Index)].Name;
}

TIniSection* TDIniFile::FindSection(std::u16string_view Section) {
    const int32_t Index = GetSectionIndex(Section);
    return Index < 0 ? nullptr : &FSections[static_cast<size_t>(Index)];
}

// Returns the first section of that name; a repeated header in the file makes further sections of
// the same name, reachable only by index but still saved.
int32_t TDIniFile::GetSectionIndex(std::u16string_view Section) {
    EnsureLoaded();
    for (size_t Index = 0; Index < FSections.size(); ++Index) {
        if (FSections[Index].Name == Section)
            return static_cast<int32_t>(Index);
    }
    return -1;
}

// An invalid SectionIndex, including -1 from a failed GetSectionIndex, gives -1, so FindValue can
// chain the two lookups without its own check.
int32_t TDIniFile::GetValueIndex(int32_t SectionIndex, std::u16string_view Ident) {
    EnsureLoaded();
    if (SectionIndex < 0 || SectionIndex >= static_cast<int32_t>(FSections.size()))
        return -1;
    return FindKey(FSections[static_cast<size_t>(SectionIndex)], Ident);
}

// The pointer lives only until the sections or that section's keys change.
const std::u16string* TDIniFile::FindValue(std::u16string_view Section, std::u16string_view Ident) {
    const int32_t SectionIndex = GetSectionIndex(Section);
    const int32_t ValueIndex = GetValueIndex(SectionIndex, Ident);
    if (ValueIndex < 0)
        return nullptr;
    return &FSections[static_cast<size_t>(SectionIndex)]
                .Keys[static_cast<size_t>(ValueIndex)]
                .Value;
}

bool TDIniFile::SectionExists(std::u16string_view Section) {
    return GetSectionIndex(Section) >= 0;
}

bool TDIniFile::ValueExists(std::u16string_view Section, std::u16string_view Ident) {
    return FindValue(Section, Ident) != nullptr;
}

// An empty stored value is returned as empty; only an absent key gives Default.
std::u16string TDIniFile::ReadString(std::u16string_view Section, std::u16string_view Ident,
                                     std::u16string_view Default) {
    const std::u16string* Value = FindValue(Section, Ident);
    return Value != nullptr ? *Value : std::u16string(Default);
}

// Marks the file unsaved even when the value is unchanged; a new section goes to the end of the
// file, a new key to the end of its section.
void TDIniFile::WriteString(std::u16string_view Section, std::u16string_view Ident,
                            std::u16string_view Value) {
    EnsureLoaded();
    FFileSaved = false;
    int32_t SectionIndex = GetSectionIndex(Section);
    if (SectionIndex < 0) {
        FSections.push_back(NewSection(Section));
        SectionIndex = static_cast<int32_t>(FSections.size()) - 1;
    }
    TIniSection& Found = FSections[static_cast<size_t>(SectionIndex)];
    if (const int32_t ValueIndex = FindKey(Found, Ident); ValueIndex >= 0)
        Found.Keys[static_cast<size_t>(ValueIndex)].Value = Value;
    else
        AppendKey(Found, Ident, Value);
}

// Any nonzero number is true; a nonempty text without digits, such as "yes", reads as 0 and so
// false.
bool TDIniFile::ReadBool(std::u16string_view Section, std::u16string_view Ident, bool Default) {
    return ReadNum(Section, Ident, Default ? 1 : 0) != 0;
}

void TDIniFile::WriteBool(std::u16string_view Section, std::u16string_view Ident, bool Value) {
    WriteString(Section, Ident, Value ? u"1" : u"0");
}

// An empty value gives Default, but a nonempty one that holds no number gives 0.
int64_t TDIniFile::ReadNum(std::u16string_view Section, std::u16string_view Ident,
                           int64_t Default) {
    const std::u16string* Value = FindValue(Section, Ident);
    return Value == nullptr || Value->empty() ? Default : ReadInteger(*Value);
}

void TDIniFile::WriteNum(std::u16string_view Section, std::u16string_view Ident, int64_t Value) {
    WriteString(Section, Ident, IntegerToText(Value, 0, ofIO));
}

long double TDIniFile::ReadFloat(std::u16string_view Section, std::u16string_view Ident,
                                 long double Default) {
    const std::u16string* Value = FindValue(Section, Ident);
    if (Value == nullptr || Value->empty())
        return Default;
    return StringToFloat(*Value, TSeparators(), nullptr, -1.1e4932L, Default, 1.1e4932L);
}

void TDIniFile::WriteFloat(std::u16string_view Section, std::u16string_view Ident,
                           long double Value) {
    WriteString(Section, Ident, RealToText(Value, ofIO));
}

// An absent key and "~" both give 0, not Default; only an empty value gives Default. The date is
// the text before the first blank, its problems logged through TMainLogForward, and the time, if a
// blank is there, is added from the rest.
double TDIniFile::ReadDateTime(std::u16string_view Section, std::u16string_view Ident,
                               double Default) {
    const std::u16string* Value = FindValue(Section, Ident);
    if (Value == nullptr || *Value == u"~")
        return 0;
    if (Value->empty())
        return Default;
    TMainLogForward Log;
    const std::u16string_view Text = *Value;
    const size_t Space = Text.find(u' ');
    double Result = StringToDate(Text.substr(0, Space), ifIO, &Log);
    if (Space != std::u16string_view::npos)
        Result += StringToTime(Text.substr(Space + 1), ifIO);
    return Result;
}

void TDIniFile::WriteDateTime(std::u16string_view Section, std::u16string_view Ident,
                              double Value) {
    // At most three decimals of seconds, trailing zeros dropped.
    WriteString(Section, Ident, DateTimeToText(-3, ofIO, Value));
}

// Appends even if a section of that name exists; lookups by name then find only the first.
void TDIniFile::AddSection(std::u16string_view Section) {
    EnsureLoaded();
    FFileSaved = false;
    FSections.push_back(NewSection(Section));
}

// Adds an empty value even if the name is present; an invalid index leaves the saved flag
// untouched.
void TDIniFile::AddValue(int32_t SectionIndex, std::u16string_view Ident) {
    EnsureLoaded();
    if (SectionIndex < 0 || SectionIndex >= static_cast<int32_t>(FSections.size()))
        return;
    FFileSaved = false;
    AppendKey(FSections[static_cast<size_t>(SectionIndex)], Ident, {});
}

// Nothing is marked unsaved when the section is missing or already empty; the index is cleared
// with the keys so it cannot point past them.
void TDIniFile::EmptySection(std::u16string_view Section) {
    if (TIniSection* Found = FindSection(Section); Found != nullptr && !Found->Keys.empty()) {
        FFileSaved = false;
        Found->Keys.clear();
        Found->KeyIndex.clear();
    }
}

// Later sections move down one index, and pointers from FindSection may no longer be valid.
void TDIniFile::DeleteSection(std::u16string_view Section) {
    if (const int32_t Index = GetSectionIndex(Section); Index >= 0) {
        FFileSaved = false;
        FSections.erase(FSections.begin() + Index);
    }
}

// Erasing shifts every later key, so the whole index is dropped and rebuilt on the next lookup.
void TDIniFile::DeleteValue(std::u16string_view Section, std::u16string_view Ident) {
    const int32_t SectionIndex = GetSectionIndex(Section);
    if (const int32_t Index = GetValueIndex(SectionIndex, Ident); Index >= 0) {
        FFileSaved = false;
        TIniSection& Found = FSections[static_cast<size_t>(SectionIndex)];
        Found.Keys.erase(Found.Keys.begin() + Index);
        Found.KeyIndex.clear();
    }
}

// Each key as "Name=Value", in file order; empty when the section is missing.
std::vector<std::u16string> TDIniFile::ReadSection(std::u16string_view Section) {
    std::vector<std::u16string> Lines;
    if (const TIniSection* Found = FindSection(Section); Found != nullptr) {
        Lines.reserve(Found->Keys.size());
        for (const TStringPair& Key : Found->Keys)
            Lines.push_back(Key.Name + u"=" + Key.Value);
    }
    return Lines;
}

// An empty routine is ignored. Otherwise it is called at once with false, so the owner loads its
// values when it registers, and again by every RWAll.
void TDIniFile::RegisterRW(const void* Owner, TRWOptions RWOptions) {
    if (!RWOptions)
        return;
    MainLogAdd(u"RegisterRW " + NumberName({}, reinterpret_cast<uintptr_t>(Owner)), mlDebug);
    FRWList.emplace_back(Owner, RWOptions);
    RWOptions(false);
}

// Only the owner's first entry goes; it is removed before the routine is called with true, so its
// values are written into memory one last time without a nested RWAll finding it again.
void TDIniFile::UnregisterRW(const void* Owner) {
    MainLogAdd(u"UnregisterRW " + NumberName({}, reinterpret_cast<uintptr_t>(Owner)), mlDebug);
    const auto Found = std::find_if(FRWList.begin(), FRWList.end(),
                                    [Owner](const auto& Entry) { return Entry.first == Owner; });
    if (Found == FRWList.end())
        return;
    const TRWOptions RWOptions = Found->second;
    FRWList.erase(Found);
    RWOptions(true);
}

// TDFile calls this with true on each timer tick and with false when another program changed the
// file. Reloading drops the sections and marks them not in memory, so the first read by a routine
// loads the file afresh; saving lets every routine write into memory first, then writes the file.
void TDIniFile::RWAll(bool Save) {
    if (!Save) {
        FreeData();
        FInMemory = false;
    }
    // A copy: a routine may register or unregister others while it runs.
    const auto Routines = FRWList;
    for (const auto& Entry : Routines)
        Entry.second(Save);
    if (Save)
        SaveToFile();
}

void TDIniFile::FreeData() {
    FSections.clear();
}

// Adds to the sections already held. Lines end at CR, LF or CRLF, so "\n\r" makes an empty line,
// which is skipped. "[Name]" and "[Name" both start section "Name". A key line is split at its
// first "=", a line without one is a name with an empty value, and nothing is trimmed, so " a = b"
// gives name " a " and value " b". Lines before the first section are dropped.
bool TDIniFile::Parse(std::u16string_view Text) {
    size_t Entries = 0;
    size_t Skipped = 0;
    size_t Pos = 0;
    while (Pos < Text.size()) {
        const size_t End = std::min(Text.find_first_of(u"\r\n", Pos), Text.size());
        const std::u16string_view Line = Text.substr(Pos, End - Pos);
        // At the last line End equals the size, so Pos goes one past it and the loop ends.
        Pos = End + (End + 1 < Text.size() && Text[End] == u'\r' && Text[End + 1] == u'\n' ? 2 : 1);
        if (Line.empty())
            continue;
        if (Line.size() > MaxIniLineLength) {
            ++Skipped;
            continue;
        }
        if (Line.front() == u'[') {
            std::u16string_view Name = Line.substr(1);
            if (!Name.empty() && Name.back() == u']')
                Name.remove_suffix(1);
            FSections.push_back(NewSection(Name));
        } else if (!FSections.empty()) {
            const size_t Equals = Line.find(u'=');
            AppendKey(FSections.back(), Line.substr(0, Equals),
                      Equals == std::u16string_view::npos ? std::u16string_view()
                                                          : Line.substr(Equals + 1));
        } else {
            continue;
        }
        // Sections and keys count alike, as in EntryCount; passing MaxIniEntries discards
        // everything parsed, not just the excess.
        if (++Entries > MaxIniEntries) {
            FSections.clear();
            return false;
        }
    }
    if (Skipped > 0)
        MainLogAdd(FFileName + u": " + NumberName({}, Skipped) + u" overlong lines skipped",
                   mlWarning);
    return true;
}

// The same measure Parse limits, so SaveToFile can refuse to write a file that could not be read
// back.
size_t TDIniFile::EntryCount() const {
    size_t Count = FSections.size();
    for (const TIniSection& Section : FSections)
        Count += Section.Keys.size();
    return Count;
}

bool TDIniFile::LoadFromFile(std::u16string_view FileName) {
    if (!FileName.empty())
        FFileName = FileName;
    std::u16string Text;
    const TTextRead Read = ReadTextFile(FFileName, MaxIniFileBytes, Text);
    // Every access tries again; the log hears of it once.
    if (Read == TTextRead::Unreadable && !std::exchange(FLoadFailed, true))
        MainLogAdd(FFileName + u" cannot be read", mlWarning);
    if (Read == TTextRead::Unreadable)
        return false;
    FLoadFailed = false;
    // Memory now matches the file; the merge below marks it unsaved again through WriteString if
    // anything was pending.
    FFileSaved = true;
    if (Read == TTextRead::TooLarge)
        MainLogAdd(FFileName + u" is larger than " + BytesToText(MaxIniFileBytes, ofIO) +
                       u" and is not read",
                   mlWarning);
    // Values written while the file could not be read are changes to it, not sections of
    // their own that would hide the file's.
    std::vector<TIniSection> Pending = std::move(FSections);
    // A moved-from vector is valid but not known to be empty, so it is cleared; after RWAll(false)
    // has freed the data nothing is pending.
    FSections.clear();
    if (!Parse(Text))
        MainLogAdd(FFileName + u" holds too many sections and keys and is not read", mlWarning);
    // Set before the merge so that the WriteString and SectionExists calls below find the file
    // loaded and do not load it again. Pending values replace the file's values of the same name,
    // and pending empty sections are added only where missing.
    FInMemory = true;
    for (const TIniSection& Section : Pending) {
        if (Section.Keys.empty() && !SectionExists(Section.Name))
            AddSection(Section.Name);
        for (const TStringPair& Key : Section.Keys)
            WriteString(Section.Name, Key.Name, Key.Value);
    }
    return true;
}

// Length counts 2 for the opening line break, 6 per section for its separating break, "[", "]" and
// line break, and 3 per key for "=" and line break; the first section has no separating break, so
// this is 2 over. One section "A" with "k=v": 14 reserved, 12 written.
std::u16string TDIniFile::ToText() {
    EnsureLoaded();
    size_t Length = 2;
    for (const TIniSection& Section : FSections) {
        Length += Section.Name.size() + 6;
        for (const TStringPair& Key : Section.Keys)
            Length += Key.Name.size() + Key.Value.size() + 3;
    }
    std::u16string Text;
    Text.reserve(Length);
    // The text begins with an empty line and sections are separated by empty lines; Parse skips
    // both.
    Text += u"\r\n";
    for (size_t Index = 0; Index < FSections.size(); ++Index) {
        if (Index > 0)
            Text += u"\r\n";
        const TIniSection& Section = FSections[Index];
        Text += u'[';
        AppendOneLine(Text, Section.Name);
        Text += u"]\r\n";
        for (const TStringPair& Key : Section.Keys) {
            AppendOneLine(Text, Key.Name);
            Text += u'=';
            AppendOneLine(Text, Key.Value);
            Text += u"\r\n";
        }
    }
    return Text;
}

bool TDIniFile::SaveToFile(std::u16string_view FileName) {
    // A different name marks the data unsaved, so it is written to the new file even if unchanged.
    if (!FileName.empty() && FileName != FFileName) {
        FFileName = FileName;
        FFileSaved = false;
    }
    // Writing what little is in memory over a file that could not be read would lose it.
    if (!EnsureLoaded())
        return false;
    std::u16string Problem;
    // The same limit Parse applies, so a file written now can be read back.
    if (EntryCount() > MaxIniEntries)
        Problem = FFileName + u" would hold too many sections and keys";
    // WriteTextFile is not called when the count is over; any problem leaves FFileSaved false, so
    // the destructor tries again.
    FFileSaved = Problem.empty() && WriteTextFile(FFileName, ToText(), MaxIniFileBytes, Problem);
    // A problem is logged only when it differs from the last one, so a timer that fails every tick
    // logs once; a success clears FSaveProblem, and the next failure is logged again.
    if (Problem != FSaveProblem && !Problem.empty())
        MainLogAdd(Problem, mlWarning);
    FSaveProblem = Problem;
    return FFileSaved;
}

// The current Value is the default, so an absent key leaves it as it is.
void TDIniFile::RWString(std::u16string_view Section, std::u16string_view Ident,
                         std::u16string& Value, bool Save) {
    if (Save)
        WriteString(Section, Ident, Value);
    else
        Value = ReadString(Section, Ident, Value);
}

// Escaped because ToText would turn line breaks into blanks; on load an absent key leaves Value
// unchanged.
void TDIniFile::RWMultilineString(std::u16string_view Section, std::u16string_view Ident,
                                  std::u16string& Value, bool Save) {
    if (Save)
        WriteString(Section, Ident, Escape(Value, true));
    else if (const std::u16string* Stored = FindValue(Section, Ident); Stored != nullptr)
        Value = Unescape(*Stored);
}

void TDIniFile::RWBool(std::u16string_view Section, std::u16string_view Ident, bool& Value,
                       bool Save) {
    if (Save)
        WriteBool(Section, Ident, Value);
    else
        Value = ReadBool(Section, Ident, Value);
}

void TDIniFile::RWInt64(std::u16string_view Section, std::u16string_view Ident, int64_t& Value,
                        bool Save) {
    if (Save)
        WriteNum(Section, Ident, Value);
    else
        Value = ReadNum(Section, Ident, Value);
}

void TDIniFile::RWFloat(std::u16string_view Section, std::u16string_view Ident, long double& Value,
                        bool Save) {
    if (Save)
        WriteFloat(Section, Ident, Value);
    else
        Value = ReadFloat(Section, Ident, Value);
}

// The key is the type name without a leading "T" ("TAlign" gives "Align"). A position in range is
// stored by name, any other as a number. Loading matches names exactly, then takes a value
// starting with a digit as a position, only within Names; a number stored for an out-of-range
// position is thus never loaded back, and Value keeps what it had.
void TDIniFile::RWEnumIndex(std::u16string_view Section, std::u16string_view TypeName,
                            std::span<const std::u16string_view> Names, int32_t& Value, bool Save) {
    const std::u16string_view Ident =
        !TypeName.empty() && TypeName.front() == u'T' ? TypeName.substr(1) : TypeName;
    const auto Count = static_cast<int64_t>(Names.size());
    if (Save) {
        if (Value >= 0 && Value < Count)
            WriteString(Section, Ident, Names[static_cast<size_t>(Value)]);
        else
            WriteNum(Section, Ident, Value);
        return;
    }
    const std::u16string* Stored = FindValue(Section, Ident);
    if (Stored == nullptr)
        return;
    if (const auto Found = std::find(Names.begin(), Names.end(), *Stored); Found != Names.end()) {
        Value = static_cast<int32_t>(Found - Names.begin());
    } else if (!Stored->empty() && IsDigit(Stored->front())) {
        const int64_t Position = ReadInteger(*Stored);
        if (Position >= 0 && Position < Count)
            Value = static_cast<int32_t>(Position);
    }
}

// Unlike the other RW routines, loading an absent key sets Value to 0, as ReadDateTime then
// returns 0 instead of the default.
void TDIniFile::RWDateTime(std::u16string_view Section, std::u16string_view Ident, double& Value,
                           bool Save) {
    if (Save)
        WriteDateTime(Section, Ident, Value);
    else
        Value = ReadDateTime(Section, Ident, Value);
}

// Saving writes LineCount and numbered line keys from 0, then deletes higher numbered keys left by
// a longer list, stopping at the first number missing. Loading appends to Lines without clearing
// it.
void TDIniFile::RWStrings(std::u16string_view Section, std::vector<std::u16string>& Lines,
                          bool Save) {
    if (Save) {
        WriteNum(Section, u"LineCount", static_cast<int64_t>(Lines.size()));
        for (size_t Index = 0; Index < Lines.size(); ++Index)
            WriteString(Section, NumberName(u"Line", Index), Lines[Index]);
        for (size_t Index = Lines.size(); ValueExists(Section, NumberName(u"Line", Index)); ++Index)
            DeleteValue(Section, NumberName(u"Line", Index));
        return;
    }
    int64_t Count = static_cast<int64_t>(Lines.size());
    // The clamp is to the section's key count, which includes LineCount itself: a count of a
    // million in a section with 4 keys reads 4 lines.
    if (const TIniSection* Found = FindSection(Section);
        Found != nullptr && ValueExists(Section, u"LineCount")) {
        // A damaged count must not make millions of empty lines.
        Count = std::clamp<int64_t>(ReadNum(Section, u"LineCount", Count), 0,
                                    static_cast<int64_t>(Found->Keys.size()));
    }
    // Without a LineCount the count is Lines.size() as given, and each missing line reads as
    // empty.
    for (int64_t Index = 0; Index < Count; ++Index)
        Lines.push_back(ReadString(Section, NumberName(u"Line", static_cast<size_t>(Index)), {}));
}
