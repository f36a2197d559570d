// SPDX-License-Identifier: GPL-3.0-or-later
// Error reporting: the one way the foundation and both programs show information, warnings
// and errors, and ask whether a failed file operation is retried. Every report is logged
// first. Without a message window (the console program) reports are lines on standard
// output; the desktop program installs its window through MessageWindow. A question is
// asked only where someone can answer it: in the message window, or on a terminal (standard
// input and standard error both terminals). Anywhere else its default answer is taken at
// once and logged, and standard input is never read. This module never raises.
#pragma once

#include "uErrorText.h"
#include "uTypes.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// The buttons of the message window, in the order of their indices.
enum class TMsgButton : uint8_t {
    Ok,
    Yes,
    YesToAll,
    Retry,
    Ignore,
    Abort,
    Delete,
    DeleteAll,
    No,
    NoToAll,
    Cancel
};
inline constexpr int MsgButtonCount = 11;

// A set of buttons: bit k stands for the button of index k.
using TMsgButtons = uint16_t;
constexpr TMsgButtons MsgButtons(std::initializer_list<TMsgButton> Buttons) {
    TMsgButtons Set = 0;
    for (TMsgButton Button : Buttons)
        Set = static_cast<TMsgButtons>(Set | (1u << static_cast<unsigned>(Button)));
    return Set;
}

// Marks a question whose first answer destroys something (Yes of "Delete 3 items?"): the last
// button of the set (No, Cancel) is the default, which Enter chooses, and a program without a
// message window takes it.
inline constexpr TMsgButtons MsgDestructive = 1u << 15;
constexpr TMsgButtons DestructiveButtons(std::initializer_list<TMsgButton> Buttons) {
    return static_cast<TMsgButtons>(MsgButtons(Buttons) | MsgDestructive);
}

// "&Retry" for TMsgButton::Retry; the ampersand marks the keyboard accelerator.
std::u16string_view MsgButtonCaption(TMsgButton Button);
// "Confirm", "Warning", "Fatal Error"; empty for mlNone.
std::u16string_view MessageLevelCaption(TMessageLevel Level);

// The desktop program's message window: shows Text with the caption of Level and the
// given buttons and returns the chosen one. Empty in the console program.
using TMessageWindow =
    std::function<TMsgButton(TMessageLevel Level, std::u16string_view Text, TMsgButtons Buttons)>;
extern TMessageWindow MessageWindow;

using TMsgParams = std::initializer_list<std::u16string_view>;

// "%k" becomes the k-th parameter in single quotes, every occurrence; placeholders without
// a parameter stay: ReplaceParams(u"File %1 of %2", {u"a"}) gives "File 'a' of %2".
std::u16string ReplaceParams(std::u16string_view Text, std::span<const std::u16string_view> Params);
inline std::u16string ReplaceParams(std::u16string_view Text, TMsgParams Params) {
    return ReplaceParams(Text, std::span(Params.begin(), Params.size()));
}

void ShowMessage(TMessageLevel Level, std::u16string_view Text, TMsgParams Params = {});
void Information(std::u16string_view Text);
void Warning(std::u16string_view Text, TMsgParams Params = {});
void ErrorMessage(std::u16string_view Text, TMsgParams Params = {});

// Reports an errno code; 0 reports nothing.
void ErrorCode(int Code);

// Logs an exception at mlFatalError and shows nothing; SenderClass names the object that
// caught it ("... in class 'TfMain'").
void ExceptionMessage(const std::exception& E, std::u16string_view SenderClass = {});

// A failed operation that may be repeated; true when the user asks for a retry. The
// console program never retries.
bool ErrorRetry(std::u16string_view Text);

// Asks the user to choose one of Buttons; returns the chosen one. Without a message window
// the lowest button of the set is taken (the highest for a destructive question), since the
// console cannot offer a choice.
TMsgButton Confirm(std::u16string_view Text, TMsgButtons Buttons);

void IOError(std::u16string_view FileName, int Code);
void IOErrorMessage(std::u16string_view FileName, std::u16string_view ErrorText);
// The retry question of file operations; true when the operation is to be repeated. The
// message window may hand back a corrected file name. On a terminal the question and the
// answer "r" or "retry" (any case) go through standard error and standard input.
bool IOErrorRetry(std::u16string& FileName, int Code);
bool IOErrorMessageRetry(std::u16string& FileName, std::u16string_view ErrorText);
// The answer typed on the terminal: true when it begins with "R" or "r".
bool IsRetryAnswer(std::string_view Answer);

// The callbacks a program gives the file object at start
// (SetFileCallbacks(FileReport, FileRetryQuestion)): operations go to the main log,
// warnings and errors are shown; the retry question is IOErrorRetry.
void FileReport(TMessageLevel Level, std::u16string_view Text);
bool FileRetryQuestion(std::u16string_view FileName, int Code);

// Console form of a report: line breaks become " - ", control codes and blanks are trimmed.
std::u16string OneLineText(std::u16string_view Text);
