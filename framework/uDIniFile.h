// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's settings file: sections of key=value lines kept whole in memory,
// read lazily on first access and written back as a whole (only when its bytes change),
// with typed read-or-write operations whose key names follow fixed rules. It does not
// decide where the file lives (the foundation's MainIniFileName does).
#pragma once

#include "uDFile.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QWidget;

struct TStringPair {
    std::u16string Name;
    std::u16string Value;
};

// Hashes key names so that a lookup by a view needs no string of its own.
struct TKeyNameHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view Name) const {
        return std::hash<std::u16string_view>{}(Name);
    }
};

struct TIniSection {
    std::u16string Name;
    std::vector<TStringPair> Keys;
    // The first position of each key name, for long sections (a file may hold thousands of
    // favorites): made by the first lookup that needs it, dropped when keys are removed.
    std::unordered_map<std::u16string, uint32_t, TKeyNameHash, std::equal_to<>> KeyIndex;
};

// A routine that reads (Save false) or writes (Save true) one module's settings.
using TRWOptions = std::function<void(bool Save)>;

// Bounds that keep a damaged or foreign file from taking the program's memory. A file of
// more bytes, or of more sections and keys, is taken as empty and replaced at the next
// save; content beyond them is not written either, so the program never writes a file it
// would not read back. Lines longer than the last bound are skipped. The program's own files
// stay far below all three.
inline constexpr int64_t MaxIniFileBytes = 16 * 1024 * 1024;
inline constexpr size_t MaxIniEntries = 524288;
inline constexpr size_t MaxIniLineLength = 1024 * 1024;

// "SyntaxHighlight1" gives "SyntaxHighlight", "Line_12" gives "Line".
std::u16string NameWithoutNumber(std::u16string_view Name);
// Drops a leading "DBUTTON", "BUTTON", "COMBOBOX", "EDIT" or "MEMO" (any case), otherwise
// NameWithoutNumber.
std::u16string ControlKeyName(std::u16string_view Name);

class TDIniFile : public TDFile {
public:
    explicit TDIniFile(std::u16string_view FileName);
    // Writes the file when anything changed since the last write.
    ~TDIniFile() override;

    bool FileSaved() const { return FFileSaved; }
    int32_t SectionCount();
    // The section's name; empty for an index that does not exist.
    std::u16string GetSectionName(int32_t Index);

    // Basic operations; each loads the file first when it is not in memory.
    std::u16string ReadString(std::u16string_view Section, std::u16string_view Ident,
                              std::u16string_view Default);
    void WriteString(std::u16string_view Section, std::u16string_view Ident,
                     std::u16string_view Value);
    bool ReadBool(std::u16string_view Section, std::u16string_view Ident, bool Default);
    void WriteBool(std::u16string_view Section, std::u16string_view Ident, bool Value);
    // "1,234" reads as 1234, " -5" as -5, "12abc" as 12, "abc" as 0; empty gives Default.
    int64_t ReadNum(std::u16string_view Section, std::u16string_view Ident, int64_t Default);
    void WriteNum(std::u16string_view Section, std::u16string_view Ident, int64_t Value);
    // 0 when the key is missing or holds "~", Default when the value is empty.
    double ReadDateTime(std::u16string_view Section, std::u16string_view Ident, double Default);
    void WriteDateTime(std::u16string_view Section, std::u16string_view Ident, double Value);
    // By the expression language's number reader ("." decimal, "," thousands); empty gives
    // Default, a text it rejects raises EError with its messages.
    long double ReadFloat(std::u16string_view Section, std::u16string_view Ident,
                          long double Default);
    void WriteFloat(std::u16string_view Section, std::u16string_view Ident, long double Value);

    int32_t GetSectionIndex(std::u16string_view Section);
    int32_t GetValueIndex(int32_t SectionIndex, std::u16string_view Ident);
    bool SectionExists(std::u16string_view Section);
    bool ValueExists(std::u16string_view Section, std::u16string_view Ident);
    // Appends, also when a section of that name exists.
    void AddSection(std::u16string_view Section);
    // Appends a key with an empty value.
    void AddValue(int32_t SectionIndex, std::u16string_view Ident);
    void EmptySection(std::u16string_view Section);
    void DeleteSection(std::u16string_view Section);
    void DeleteValue(std::u16string_view Section, std::u16string_view Ident);
    // One "key=value" line per key of the section, in order.
    std::vector<std::u16string> ReadSection(std::u16string_view Section);

    // A routine is identified by its owner: UnregisterRW(Owner) removes the first routine
    // registered with that owner, after letting it write once more.
    void RegisterRW(const void* Owner, TRWOptions RWOptions);
    void UnregisterRW(const void* Owner);
    // Reading drops the content first, so the file is read again; saving writes the file.
    void RWAll(bool Save) override;

    // A missing file is an empty one, so is one beyond the bounds above; an unreadable one
    // leaves nothing in memory, so the next access tries again.
    bool LoadFromFile(std::u16string_view FileName = {});
    // Writes only when the bytes differ from the file's; a file that could not be read, or
    // may not be written through, is left as it is (and FileSaved stays false).
    bool SaveToFile(std::u16string_view FileName = {});
    void FreeData();
    // The text a save writes, without the byte-order mark.
    std::u16string ToText();

    // Typed operations: Save false reads into Value (whose current value is the default),
    // Save true writes it.
    void RWString(std::u16string_view Section, std::u16string_view Ident, std::u16string& Value,
                  bool Save);
    // Escaped so that line breaks fit on one line.
    void RWMultilineString(std::u16string_view Section, std::u16string_view Ident,
                           std::u16string& Value, bool Save);
    void RWBool(std::u16string_view Section, std::u16string_view Ident, bool& Value, bool Save);
    // Any integer type: a read value keeps the low bits that fit. Floating types go through
    // ReadFloat and WriteFloat.
    template <class T>
    void RWNum(std::u16string_view Section, std::u16string_view Ident, T& Value, bool Save) {
        if constexpr (std::is_floating_point_v<T>) {
            long double Wide = Value;
            RWFloat(Section, Ident, Wide, Save);
            Value = static_cast<T>(Wide);
        } else {
            int64_t Wide = static_cast<int64_t>(Value);
            RWInt64(Section, Ident, Wide, Save);
            Value = static_cast<T>(Wide);
        }
    }
    void RWInt64(std::u16string_view Section, std::u16string_view Ident, int64_t& Value, bool Save);
    void RWFloat(std::u16string_view Section, std::u16string_view Ident, long double& Value,
                 bool Save);
    // Key: TypeName without its leading "T" ("TOutputType" gives "OutputType"); stored as
    // the value's name from Names ("otText"). A stored number that is a valid position is
    // taken as that value; any other text keeps the current value.
    void RWEnumIndex(std::u16string_view Section, std::u16string_view TypeName,
                     std::span<const std::u16string_view> Names, int32_t& Value, bool Save);
    template <class E>
    void RWEnum(std::u16string_view Section, std::u16string_view TypeName,
                std::span<const std::u16string_view> Names, E& Value, bool Save) {
        int32_t Index = static_cast<int32_t>(Value);
        RWEnumIndex(Section, TypeName, Names, Index, Save);
        Value = static_cast<E>(Index);
    }
    void RWDateTime(std::u16string_view Section, std::u16string_view Ident, double& Value,
                    bool Save);
    // "LineCount" and Line0, Line1, ...: writing deletes the Line keys left beyond the count;
    // reading appends the lines to Lines (no more than the section has keys).
    void RWStrings(std::u16string_view Section, std::vector<std::u16string>& Lines, bool Save);

    // Controls: keys come from the object names.
    // The item's check as "0"/"1"; key NameWithoutNumber(objectName).
    void RWMenuItem(std::u16string_view Section, QAction* MenuItem, bool Save);
    // Value under NameWithoutNumber(SubMenu's objectName); after reading, the sub-item
    // (action) at position Value is checked when that position exists.
    void RWNumM(std::u16string_view Section, QMenu* SubMenu, int32_t& Value, bool Save);
    // Section = the window's objectName: "WindowState", "Width", "Height", "Left", "Top".
    // A maximized window keeps its normal bounds; stored bounds off every screen are not
    // applied as they are.
    void RWFormPos(QWidget* Form, bool Save);

private:
    bool FInMemory = false;
    bool FFileSaved = true;
    std::vector<TIniSection> FSections;
    std::vector<std::pair<const void*, TRWOptions>> FRWList;
    // The last reason a save was refused or failed, logged once until it changes.
    std::u16string FSaveProblem;
    bool FLoadFailed = false;

    bool EnsureLoaded();
    // False when the text holds more sections and keys than are kept.
    bool Parse(std::u16string_view Text);
    size_t EntryCount() const;
    // The first section or key of that name; null when there is none.
    TIniSection* FindSection(std::u16string_view Section);
    const std::u16string* FindValue(std::u16string_view Section, std::u16string_view Ident);
};

// The program's settings file; created by the main routine, absent in the console program.
extern TDIniFile* MainIniFile;
