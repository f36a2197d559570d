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
#include <vector>

class QAction;
class QMenu;
class QWidget;

struct TStringPair {
    std::u16string Name;
    std::u16string Value;
};

struct TIniSection {
    std::u16string Name;
    std::vector<TStringPair> Keys;
};

// A routine that reads (Save false) or writes (Save true) one module's settings.
using TRWOptions = std::function<void(bool Save)>;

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

    int32_t GetSectionIndex(std::u16string_view Section);
    bool SectionExists(std::u16string_view Section);
    bool ValueExists(std::u16string_view Section, std::u16string_view Ident);
    void AddSection(std::u16string_view Section);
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

    bool LoadFromFile(std::u16string_view FileName = {});
    bool SaveToFile(std::u16string_view FileName = {});
    void FreeData();

    // Typed operations: Save false reads into Value (whose current value is the default),
    // Save true writes it.
    void RWString(std::u16string_view Section, std::u16string_view Ident, std::u16string& Value,
                  bool Save);
    // Escaped so that line breaks fit on one line.
    void RWMultilineString(std::u16string_view Section, std::u16string_view Ident,
                           std::u16string& Value, bool Save);
    void RWBool(std::u16string_view Section, std::u16string_view Ident, bool& Value, bool Save);
    // Any integer type: a read value keeps the low bits that fit.
    template <class T>
    void RWNum(std::u16string_view Section, std::u16string_view Ident, T& Value, bool Save) {
        int64_t Wide = static_cast<int64_t>(Value);
        RWInt64(Section, Ident, Wide, Save);
        Value = static_cast<T>(Wide);
    }
    void RWInt64(std::u16string_view Section, std::u16string_view Ident, int64_t& Value,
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
    // "LineCount" and Line0, Line1, ...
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

    bool EnsureLoaded();
};

// The program's settings file; created by the main routine, absent in the console program.
extern TDIniFile* MainIniFile;
