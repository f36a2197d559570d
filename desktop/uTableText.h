// SPDX-License-Identifier: GPL-3.0-or-later
// Rows of cells as clipboard text: cells separated by tab characters, each row ended by
// CR LF, as spreadsheets exchange them. A cell that holds a tab, a line break or begins with
// a double quote is enclosed in double quotes (inner ones doubled), so that multi-line cells
// come back whole. Nothing here knows the models or the clipboard.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

using TTextRows = std::vector<QStringList>;

// A cell longer than this (a whole file pasted as one line) is cut there: no grid draws or
// settings line holds it usefully.
inline constexpr qsizetype MaxCellLength = 65535;

QString RowsToText(const TTextRows& Rows);

struct TParsedRows {
    TTextRows Rows;
    // Whether the text held more rows than MaxRows.
    bool Cut = false;
    // Whether a cell was longer than MaxCellLength.
    bool CellCut = false;
};

// Rows end at CR, LF or CR LF; a line break at the very end adds no empty row. A quote
// without its closing quote is taken as a plain character.
TParsedRows TextToRows(QStringView Text, int32_t MaxRows);
