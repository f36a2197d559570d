// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and reading the tab-separated clipboard form of table rows.
#include "uTableText.h"

#include <utility>

namespace {

// A cell that begins with a quote is quoted even when it has no separator. Otherwise reading it
// back would take its first quote as an opening one.
bool NeedsQuotes(const QString& Cell) {
    return Cell.startsWith(u'"') || Cell.contains(u'\t') || Cell.contains(u'\r') ||
           Cell.contains(u'\n');
}

bool IsLineBreak(QChar Char) {
    return Char == u'\r' || Char == u'\n';
}

// Reads a quoted cell from the quote at Position; returns the position after the closing
// quote, or -1 when the quote is never closed.
qsizetype ReadQuoted(QStringView Text, qsizetype Position, QString& Cell) {
    // The scan looks for the next quote after the opening one at Position.
    for (qsizetype Index = Position + 1; Index < Text.size(); ++Index) {
        if (Text[Index] != u'"')
            continue;
        // The text since the last quote is appended to Cell.
        Cell += Text.sliced(Position + 1, Index - Position - 1);
        // A doubled quote adds one quote to the cell, and the scan goes on after it. For example,
        // the text "a""b" gives a, then a quote, then b.
        if (Index + 1 < Text.size() && Text[Index + 1] == u'"') {
            Cell += u'"';
            Position = Index + 1;
            Index = Position;
            continue;
        }
        return Index + 1;
    }
    // When the quote is never closed, the caller clears the partial cell and reads the quote as a
    // plain character.
    return -1;
}

} // namespace

QString RowsToText(const TTextRows& Rows) {
    QString Text;
    for (const QStringList& Row : Rows) {
        for (qsizetype Column = 0; Column < Row.size(); ++Column) {
            if (Column > 0)
                Text += u'\t';
            const QString& Cell = Row[Column];
            if (NeedsQuotes(Cell)) {
                QString Inner = Cell;
                // The cell is copied into Inner because QString::replace changes the string in
                // place.
                Text += u'"' + Inner.replace(u'"', QStringLiteral("\"\"")) + u'"';
            } else {
                Text += Cell;
            }
        }
        // Every row ends with CR LF, the last one included.
        Text += QStringLiteral("\r\n");
    }
    return Text;
}

TParsedRows TextToRows(QStringView Text, int32_t MaxRows) {
    TParsedRows Result;
    QStringList Row;
    QString Cell;
    qsizetype Position = 0;
    while (Position < Text.size()) {
        // The check is made before each character, so Cut is set only when text remains after
        // MaxRows rows. A MaxRows of 0 with any text sets Cut at once.
        if (static_cast<int32_t>(Result.Rows.size()) >= MaxRows) {
            Result.Cut = true;
            break;
        }
        // A quote opens a quoted cell only at the start of a cell. A quote in the middle of a cell
        // is a plain character.
        if (Text[Position] == u'"' && Cell.isEmpty()) {
            const qsizetype After = ReadQuoted(Text, Position, Cell);
            if (After >= 0) {
                if (Cell.size() > MaxCellLength) {
                    Cell.truncate(MaxCellLength);
                    Result.CellCut = true;
                }
                Position = After;
                continue;
            }
            // The partial text that ReadQuoted appended is thrown away, and the quote then falls
            // through as a plain character.
            Cell.clear();
        }
        const QChar Char = Text[Position++];
        if (Char == u'\t') {
            Row.append(std::exchange(Cell, {}));
        } else if (IsLineBreak(Char)) {
            // CR followed by LF counts as a single line break.
            if (Char == u'\r' && Position < Text.size() && Text[Position] == u'\n')
                ++Position;
            Row.append(std::exchange(Cell, {}));
            Result.Rows.push_back(std::exchange(Row, {}));
        } else if (Cell.size() < MaxCellLength) {
            Cell += Char;
        } else {
            // Characters past MaxCellLength are dropped, and the cut is only flagged.
            Result.CellCut = true;
        }
    }
    // This takes in a last row that has no line break after it. A trailing break leaves both Row
    // and Cell empty, so no empty row is added.
    if (!Result.Cut && (!Row.isEmpty() || !Cell.isEmpty())) {
        Row.append(Cell);
        Result.Rows.push_back(Row);
    }
    return Result;
}
