// SPDX-License-Identifier: GPL-3.0-or-later
#include "uConsoleDefinitions.h"

#include "uCharTable.h"
#include "uEscape.h"
#include "uFileName.h"
#include "uFiles.h"
#include "uNamespace.h"
#include "uUnicode.h"

#include <array>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The desktop program takes a larger file as empty.
constexpr off_t MaxSettingsBytes = 16 * 1024 * 1024;

// A name is made of letters and numbers as StdCharTable classifies them; any other unit, such as
// an operator, blank, bracket or '$', ends it.
bool IsNameUnit(char16_t C) {
    const TCharType Type = CharType(C, StdCharTable);
    return Type == ctLetter || Type == ctNumber;
}

// As the desktop reads a count: digits after blanks and signs, wrapping, kept to 32 bits
// ("4294967297" reads as 1).
int32_t ReadCount(std::u16string_view Text) {
    // Blanks and tabs before the sign are skipped; an empty text, or one with no digits, reads as
    // 0.
    std::size_t Index = 0;
    while (Index < Text.size() && (Text[Index] == u' ' || Text[Index] == u'\t'))
        ++Index;
    bool Negative = false;
    while (Index < Text.size() && (Text[Index] == u'+' || Text[Index] == u'-'))
        Negative ^= Text[Index++] == u'-';
    uint64_t Value = 0;
    for (; Index < Text.size(); ++Index) {
        // Commas between digits are skipped, so "1,000" reads as 1000.
        if (Text[Index] == u',')
            continue;
        if (Text[Index] < u'0' || Text[Index] > u'9')
            break;
        Value = Value * 10 + static_cast<uint64_t>(Text[Index] - u'0');
    }
    // Negation wraps in 64 bits, then the value is cut to 32: "-1" gives 2^64-1, then 0xFFFFFFFF,
    // which is -1 as int32.
    return static_cast<int32_t>(static_cast<uint32_t>(Negative ? 0 - Value : Value));
}

// Returns false if the file cannot be opened, is not a regular file, is larger than
// MaxSettingsBytes, fails to read or ends early; Text may then hold part of the file. An empty
// regular file gives true with an empty Text.
bool ReadWholeFile(const std::string& Name, std::string& Text) {
    const int File = open(Name.c_str(), O_RDONLY | O_CLOEXEC);
    if (File < 0)
        return false;
    struct stat Status {};
    bool Read =
        fstat(File, &Status) == 0 && S_ISREG(Status.st_mode) && Status.st_size <= MaxSettingsBytes;
    if (Read) {
        Text.resize(static_cast<std::size_t>(Status.st_size));
        std::size_t Done = 0;
        while (Read && Done < Text.size()) {
            const ssize_t Got = read(File, Text.data() + Done, Text.size() - Done);
            // A read of 0 means the file is shorter than fstat reported; it counts as a failure,
            // which stops the loop.
            Read = Got > 0;
            if (Read)
                Done += static_cast<std::size_t>(Got);
        }
    }
    close(File);
    return Read;
}

} // namespace

// Names are listed in the order they appear, and duplicates are kept: "a+a" gives two entries.
std::vector<std::u16string> NamesNotBuiltIn(TParserText Text) {
    std::vector<std::u16string> Names;
    std::u16string Name;
    for (std::size_t Index = 0; Index < Text.size();) {
        const char16_t C = Text[Index];
        if (!IsNameUnit(C)) {
            ++Index;
            // "$ff" is a number, not a name.
            while (C == u'$' && Index < Text.size() && IsNameUnit(Text[Index]))
                ++Index;
            continue;
        }
        const std::size_t Start = Index;
        while (Index < Text.size() && IsNameUnit(Text[Index]))
            ++Index;
        // "0x1F", "1e5": numbers.
        if (CharType(C, StdCharTable) != ctLetter)
            continue;
        Name.clear();
        Text.Append(Name, Start, Index - Start);
        // A name is kept only if it is neither a built-in function nor a name that DefinitionKey
        // maps to "NIL".
        if (FindFunction(Name, -1) == nullptr && DefinitionKey(Name) != u"NIL")
            Names.push_back(Name);
    }
    return Names;
}

// A regular file beside the executable takes precedence over the per-user folder under AppDataDir.
std::u16string DesktopSettingsFileName() {
    const std::u16string FileName = std::u16string(InternalName) + u".ini";
    struct stat Status {};
    const std::u16string Beside = ExeDir() + FileName;
    if (stat(Utf16ToUtf8(Beside).c_str(), &Status) == 0 && S_ISREG(Status.st_mode))
        return Beside;
    return AppDataDir() + std::u16string(CompanyName) + u"/" + std::u16string(InternalName) + u"/" +
           FileName;
}

std::vector<TStoredDefinition> DefinitionsInSettings(std::string_view FileText) {
    if (FileText.starts_with("\xEF\xBB\xBF"))
        FileText.remove_prefix(3);
    const std::u16string Text = Utf8ToUtf16(FileText);
    // The first section of the name, and the first key of each name in it: "Count", then
    // "Name<i>", "Text<i>" and "Value<i>", kept by their number.
    std::optional<int32_t> Count;
    // The entries are views into Text, which lives only in this function, so Read turns them into
    // owned strings before the function returns.
    std::vector<std::array<std::optional<std::u16string_view>, 3>> Found;
    int Section = 0; // 0 before it, 1 in it, 2 after it
    for (std::size_t Start = 0; Start < Text.size() && Section < 2;) {
        std::size_t End = Text.find_first_of(u"\r\n", Start);
        if (End == std::u16string::npos)
            End = Text.size();
        const std::u16string_view Line(Text.data() + Start, End - Start);
        // Skips the line break: two units for CRLF, one for a lone CR or LF. At the end of the
        // text Start passes its size, which ends the loop.
        Start = End + (Text.compare(End, 2, u"\r\n") == 0 ? 2 : 1);
        if (Line.empty())
            continue;
        if (Line[0] == u'[') {
            std::u16string_view Name = Line.substr(1);
            if (Name.ends_with(u']'))
                Name.remove_suffix(1);
            // Only the first [Definitions] section is read: the next header sets Section to 2 and
            // stops the loop. A header without ']' still matches.
            Section = Section == 1 ? 2 : Name == u"Definitions" ? 1 : 0;
            continue;
        }
        if (Section != 1)
            continue;
        // A line with no '=' becomes a key with an empty value.
        const std::size_t Equal = std::min(Line.find(u'='), Line.size());
        const std::u16string_view Key = Line.substr(0, Equal);
        const std::u16string_view Value = Line.substr(std::min(Equal + 1, Line.size()));
        if (Key == u"Count") {
            if (!Count)
                Count = ReadCount(Value);
            continue;
        }
        static constexpr std::u16string_view Prefixes[] = {u"Name", u"Text", u"Value"};
        for (std::size_t Part = 0; Part < 3; ++Part) {
            if (!Key.starts_with(Prefixes[Part]))
                continue;
            const std::u16string_view Digits = Key.substr(Prefixes[Part].size());
            std::size_t Number = 0;
            // The number must be 1 to 6 decimal digits with no leading zero, except "0" itself, so
            // "Name01" and a bare "Name" are ignored. Non-digits make Plain false, which discards
            // the number computed in the loop.
            bool Plain =
                !Digits.empty() && Digits.size() <= 6 && (Digits == u"0" || Digits[0] != u'0');
            for (const char16_t C : Digits) {
                Plain = Plain && C >= u'0' && C <= u'9';
                Number = Number * 10 + static_cast<std::size_t>(C - u'0');
            }
            if (!Plain || Number >= MaxStoredDefinitions)
                break;
            if (Number >= Found.size())
                Found.resize(Number + 1);
            // The first line for each number and part wins; later repeats are ignored.
            if (!Found[Number][Part])
                Found[Number][Part] = Value;
            break;
        }
    }
    // A negative or missing Count gives no definitions. For example, Count=3 with only Name0
    // present gives three entries, the last two empty.
    const std::size_t Entries =
        std::min(static_cast<std::size_t>(std::max(Count.value_or(0), 0)), MaxStoredDefinitions);
    const auto Read = [](const std::optional<std::u16string_view>& Value) {
        if (!Value)
            return std::u16string();
        // Unescape runs only when the value holds a backslash; other values are copied as they
        // are.
        return Value->find(u'\\') == std::u16string_view::npos ? std::u16string(*Value)
                                                               : Unescape(*Value);
    };
    std::vector<TStoredDefinition> Definitions(Entries);
    for (std::size_t I = 0; I < std::min(Entries, Found.size()); ++I)
        Definitions[I] = {Read(Found[I][0]), Read(Found[I][1]), Read(Found[I][2])};
    return Definitions;
}

std::shared_ptr<const TDefinitions> StoredDefinitionsFor(TParserText Text) {
    const std::vector<std::u16string> Names = NamesNotBuiltIn(Text);
    // The settings file is read only when a name is not built in, so "1+2*3" never touches the
    // disk. Null means there is nothing to add or the file cannot be read.
    if (Names.empty())
        return nullptr;
    std::string FileText;
    if (!ReadWholeFile(Utf16ToUtf8(DesktopSettingsFileName()), FileText))
        return nullptr;
    return LoadDefinitions(DefinitionsInSettings(FileText), {}, &Names);
}
