// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history of the main window's input: every text the input held, oldest first, with
// the current one among them. It keeps the current text whole and, between neighbouring
// entries, only what changed, so that a key press in a long text costs a few bytes; past a
// bound on the bytes it keeps, the oldest entries are dropped.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>

class TUndoHistory {
public:
    static constexpr std::size_t DefaultMaxBytes = std::size_t{32} << 20;

    explicit TUndoHistory(std::size_t MaxBytes = DefaultMaxBytes) : FMaxBytes(MaxBytes) {}

    // Starts over with Text as the only entry.
    void Reset(const QString& Text);
    // Text becomes the newest entry, right after the current one, and the current one; the
    // entries that redo could have reached are dropped. False, and nothing changes, when Text
    // is the current text.
    bool Add(const QString& Text);
    // Goes Step entries back (negative) or forward; false, and nothing changes, when there is
    // no entry there.
    bool Move(int32_t Step);

    const QString& Current() const { return FCurrent; }
    // The current entry's index and the number of entries; 0 entries before the first Reset.
    int32_t Index() const { return FIndex; }
    int32_t Count() const;
    bool CanUndo() const { return FIndex > 0; }
    bool CanRedo() const { return FIndex + 1 < Count(); }
    // What the kept changes take, with their bookkeeping; the bound applies to this.
    std::size_t Bytes() const { return FBytes; }

private:
    // The step from one entry to the next: at Position, Removed gave way to Inserted.
    struct TChange {
        int32_t Position;
        QString Removed;
        QString Inserted;
    };

    static std::size_t ChangeBytes(const TChange& Change);
    void DropOldest();

    std::size_t FMaxBytes;
    bool FStarted = false;
    QString FCurrent;
    int32_t FIndex = 0;
    // Change i leads from entry i to entry i + 1.
    std::deque<TChange> FChanges;
    std::size_t FBytes = 0;
};
