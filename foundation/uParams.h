// SPDX-License-Identifier: GPL-3.0-or-later
// Named command-line parameters of the desktop program: a table that modules fill at start,
// the splitting of a command line into items and the dispatch of each item to its handler.
// The console program takes its expression from its first argument and does not use it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Receives the text after the parameter's name ("Debug" of "/Log=Debug") and its index.
using TParameterHandler = std::function<void(std::u16string_view Value, size_t Index)>;

struct TParameter {
    std::u16string Name;
    std::u16string Description;
    TParameterHandler Handler;
};

// Names of the special handlers of bare items: existing files and items that begin with a digit.
inline constexpr std::u16string_view FileParameterName = u"--file";
inline constexpr std::u16string_view NumberParameterName = u"--number";

// The registered parameters in registration order.
const std::vector<TParameter>& Parameters();
// Index of the "--file" and "--number" handlers, -1 while none is registered.
std::ptrdiff_t FileParameterIndex();
std::ptrdiff_t NumberParameterIndex();

// Blanks are removed from Name.
void RegisterParameter(std::u16string_view Name, std::u16string_view Description,
                       TParameterHandler Handler);
// "Help", "Minimized" and "Exit"; the last two act through these hooks, which the desktop
// program points at its main window and its application object.
void RegisterBuiltInParameters();
inline std::function<void()> MinimizeMainWindow;
inline std::function<void()> TerminateApplication;
// Forgets every registered parameter, for a new start of the table.
void ClearParameters();

// Items are separated by blanks outside double quotes; the first item names the program.
void ReadCommandLine(std::u16string_view CommandLine);
// The items as the system hands them to a program, already split; the first names the
// program.
void ReadArguments(const std::vector<std::u16string>& Items);
void ProcessParameter(std::u16string_view Item);
void ShowParameterHelp();
// The texts of the items of a command line, the program's own path first, quotes kept.
std::vector<std::u16string> SplitCommandLine(std::u16string_view CommandLine);
