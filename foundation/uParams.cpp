// SPDX-License-Identifier: GPL-3.0-or-later
#include "uParams.h"

#include "uFileName.h"
#include "uLog.h"
#include "uMsg.h"
#include "uUnicode.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {

// One table for the whole program: Items in registration order, and FileIndex and NumberIndex as
// the positions in Items of the "--file" and "--number" handlers, or -1 while none is registered.
struct TParameterTable {
    std::vector<TParameter> Items;
    std::ptrdiff_t FileIndex = -1;
    std::ptrdiff_t NumberIndex = -1;
};

// Built on its first call, so registrations made from any module's start code find the table
// ready.
TParameterTable& Table() {
    static TParameterTable Instance;
    return Instance;
}

// Only A to Z are folded, so names match without regard to case in ASCII alone; other letters must
// match exactly.
char16_t LowerAscii(char16_t Character) {
    return Character >= u'A' && Character <= u'Z' ? static_cast<char16_t>(Character + 32)
                                                  : Character;
}

// True when Text begins with Prefix: "LOG=Debug" starts with "Log". An empty prefix matches any
// text.
bool StartsWithNoCase(std::u16string_view Text, std::u16string_view Prefix) {
    return Text.size() >= Prefix.size() &&
           std::equal(Prefix.begin(), Prefix.end(), Text.begin(),
                      [](char16_t A, char16_t B) { return LowerAscii(A) == LowerAscii(B); });
}

// The two ends are checked separately, so an unpaired quote goes too: `"abc` gives abc, and a lone
// `"` gives an empty view.
std::u16string_view WithoutQuotes(std::u16string_view Text) {
    if (!Text.empty() && Text.front() == u'"') {
        Text.remove_prefix(1);
    }
    if (!Text.empty() && Text.back() == u'"') {
        Text.remove_suffix(1);
    }
    return Text;
}

void CallHandler(std::u16string_view Value, size_t Index) {
    // A copy: a handler that registers parameters must not pull itself from under its call.
    const TParameterHandler Handler = Table().Items[Index].Handler;
    // A handler's std::exception is reported and the remaining items are still processed; other
    // exceptions pass on to the caller.
    try {
        Handler(Value, Index);
    } catch (const std::exception& E) {
        ExceptionMessage(E);
    }
}

// Item is never empty here. Only items without a leading "-" or "/" may go to a special handler.
// While a file handler exists, every bare item goes that way, digits too, so the number handler is
// reached only without one.
void ProcessUnknown(std::u16string_view Item, bool MayBeBare) {
    const TParameterTable& Params = Table();
    if (Params.FileIndex >= 0 && MayBeBare) {
        // The absolute path serves only the check and the warning; the handler gets the item as
        // written.
        const std::u16string Path = AbsoluteFileName(Item);
        std::error_code Error;
        // The error_code form throws nothing: a path that cannot be checked counts as not found.
        if (std::filesystem::exists(std::filesystem::path(Utf16ToUtf8(Path)), Error)) {
            CallHandler(Item, static_cast<size_t>(Params.FileIndex));
        } else {
            Warning(u"Command line file %1 not found.", {Path});
        }
    } else if (Params.NumberIndex >= 0 && MayBeBare && Item.front() >= u'0' &&
               Item.front() <= u'9') {
        CallHandler(Item, static_cast<size_t>(Params.NumberIndex));
    } else {
        Warning(u"Illegal %1 command line parameter.", {Item});
    }
}

// Every item but the first, which names the program.
void ProcessItems(const std::vector<std::u16string>& Items) {
    // Starts at 1, so with no items, or with just the program's name, nothing is processed.
    for (size_t Index = 1; Index < Items.size(); ++Index) {
        ProcessParameter(Items[Index]);
    }
}

} // namespace

const std::vector<TParameter>& Parameters() {
    return Table().Items;
}

std::ptrdiff_t FileParameterIndex() {
    return Table().FileIndex;
}

std::ptrdiff_t NumberParameterIndex() {
    return Table().NumberIndex;
}

// The handler's index is its position, so a later registration of "--file" or "--number" takes
// over the special role; among equal names, ProcessParameter uses the first.
void RegisterParameter(std::u16string_view Name, std::u16string_view Description,
                       TParameterHandler Handler) {
    TParameterTable& Params = Table();
    std::u16string Compact(Name);
    std::erase(Compact, u' ');
    const auto Index = static_cast<std::ptrdiff_t>(Params.Items.size());
    if (Compact == FileParameterName) {
        Params.FileIndex = Index;
    } else if (Compact == NumberParameterName) {
        Params.NumberIndex = Index;
    }
    Params.Items.push_back({std::move(Compact), std::u16string(Description), std::move(Handler)});
}

void RegisterBuiltInParameters() {
    RegisterParameter(u"Help", u"Displays this help dialog",
                      [](std::u16string_view, size_t) { ShowParameterHelp(); });
    RegisterParameter(u"Minimized", u"Minimizes application", [](std::u16string_view, size_t) {
        if (MinimizeMainWindow) {
            MinimizeMainWindow();
        }
    });
    RegisterParameter(u"Exit", u"Exits program", [](std::u16string_view, size_t) {
        if (TerminateApplication) {
            TerminateApplication();
        }
    });
}

void ClearParameters() {
    Table() = TParameterTable();
}

// Each quote flips Quoted and stays in the item. Blanks outside quotes end an item, and runs of
// them give no empty items: `prog "a b" c` gives prog, "a b" and c. After an unpaired quote, the
// rest of the line is one item.
std::vector<std::u16string> SplitCommandLine(std::u16string_view CommandLine) {
    std::vector<std::u16string> Items;
    std::u16string Item;
    bool Quoted = false;
    for (const char16_t Character : CommandLine) {
        if (Character == u'"') {
            Quoted = !Quoted;
        } else if (Character == u' ' && !Quoted) {
            if (!Item.empty()) {
                Items.push_back(std::move(Item));
                Item.clear();
            }
            continue;
        }
        Item += Character;
    }
    if (!Item.empty()) {
        Items.push_back(std::move(Item));
    }
    return Items;
}

void ReadCommandLine(std::u16string_view CommandLine) {
    std::u16string Entry = u"Reading command line: ";
    Entry += CommandLine;
    MainLogAdd(Entry, mlInformation);
    ProcessItems(SplitCommandLine(CommandLine));
}

void ReadArguments(const std::vector<std::u16string>& Items) {
    std::u16string Entry = u"Reading command line:";
    for (const std::u16string& Item : Items) {
        Entry += u' ';
        Entry += Item;
    }
    MainLogAdd(Entry, mlInformation);
    ProcessItems(Items);
}

// Outer quotes go before the "-" or "/" is looked for, so `"-Minimized"` works. Names are tried in
// registration order and the first that prefixes the item wins. `/Log="Debug"` matches Log, leaves
// `="Debug"`, then loses the "=" and the quotes: Debug.
void ProcessParameter(std::u16string_view Item) {
    Item = WithoutQuotes(Item);
    bool MayBeBare = true;
    if (!Item.empty() && (Item.front() == u'-' || Item.front() == u'/')) {
        Item.remove_prefix(1);
        MayBeBare = false;
    }
    // A lone "-", "/" or pair of quotes does nothing.
    if (Item.empty()) {
        return;
    }
    // The reference is not used after a handler runs, since the loop returns right after the call.
    const std::vector<TParameter>& Items = Table().Items;
    for (size_t Index = 0; Index < Items.size(); ++Index) {
        if (StartsWithNoCase(Item, Items[Index].Name)) {
            std::u16string_view Value = Item.substr(Items[Index].Name.size());
            if (!Value.empty() && Value.front() == u'=') {
                Value.remove_prefix(1);
            }
            CallHandler(WithoutQuotes(Value), Index);
            return;
        }
    }
    ProcessUnknown(Item, MayBeBare);
}

// Each name and its description go on one line, two tabs apart, under a header and a rule of 78
// dashes.
void ShowParameterHelp() {
    std::u16string Text = u"Parameter\tDescription\n";
    Text.append(78, u'-');
    Text += u'\n';
    for (const TParameter& Parameter : Table().Items) {
        Text += Parameter.Name;
        Text += u"\t\t";
        Text += Parameter.Description;
        Text += u'\n';
    }
    Text += u'.';
    Information(Text);
}
