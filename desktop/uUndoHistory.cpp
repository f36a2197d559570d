// SPDX-License-Identifier: GPL-3.0-or-later
#include "uUndoHistory.h"

#include <algorithm>
#include <utility>

namespace {

// Each non-empty text of a change is a heap block with a header, besides its characters.
constexpr std::size_t TextOverhead = 32;

// The result is an estimate. For example, "abc" counts as 32 + 3 × 2 = 38 bytes, and an empty text
// counts as 0.
std::size_t TextBytes(const QString& Text) {
    return Text.isEmpty() ? 0
                          : TextOverhead + static_cast<std::size_t>(Text.size()) * sizeof(QChar);
}

} // namespace

std::size_t TUndoHistory::ChangeBytes(const TChange& Change) {
    return sizeof(TChange) + TextBytes(Change.Removed) + TextBytes(Change.Inserted);
}

int32_t TUndoHistory::Count() const {
    // There is one entry more than there are changes, so 3 changes give 4 entries.
    return FStarted ? static_cast<int32_t>(FChanges.size()) + 1 : 0;
}

void TUndoHistory::Reset(const QString& Text) {
    FStarted = true;
    FCurrent = Text;
    FIndex = 0;
    FChanges.clear();
    FBytes = 0;
}

bool TUndoHistory::Add(const QString& Text) {
    if (!FStarted) {
        Reset(Text);
        return true;
    }
    if (Text == FCurrent)
        return false;
    // The changes past the current entry, which only redo could reach, are dropped before the new
    // one is added.
    while (static_cast<int32_t>(FChanges.size()) > FIndex) {
        FBytes -= ChangeBytes(FChanges.back());
        FChanges.pop_back();
    }
    // The common beginning and end of the two texts stay out of the change.
    const qsizetype Shorter = std::min(FCurrent.size(), Text.size());
    qsizetype Head = 0;
    while (Head < Shorter && FCurrent[Head] == Text[Head])
        ++Head;
    qsizetype Tail = 0;
    // Tail is limited to Shorter − Head, so the common end never overlaps the common beginning.
    // Example: "abc" to "abXc" gives Head 2 and Tail 1, so the change is {2, "", "X"}.
    while (Tail < Shorter - Head &&
           FCurrent[FCurrent.size() - 1 - Tail] == Text[Text.size() - 1 - Tail])
        ++Tail;
    TChange Change{static_cast<int32_t>(Head), FCurrent.mid(Head, FCurrent.size() - Head - Tail),
                   Text.mid(Head, Text.size() - Head - Tail)};
    FBytes += ChangeBytes(Change);
    FChanges.push_back(std::move(Change));
    FCurrent = Text;
    ++FIndex;
    // Dropping the oldest change also lowers FIndex. Even when one change alone is over the bound,
    // the current text stays, as entry 0.
    while (FBytes > FMaxBytes && !FChanges.empty())
        DropOldest();
    return true;
}

void TUndoHistory::DropOldest() {
    FBytes -= ChangeBytes(FChanges.front());
    FChanges.pop_front();
    --FIndex;
}

bool TUndoHistory::Move(int32_t Step) {
    // The sum is taken in 64 bits so that FIndex + Step cannot overflow.
    const int64_t Target = int64_t{FIndex} + Step;
    if (Target < 0 || Target >= Count())
        return false;
    // Undo applies each change backwards, putting Removed back where Inserted stands.
    for (; FIndex > Target; --FIndex) {
        const TChange& Change = FChanges[FIndex - 1];
        FCurrent.replace(Change.Position, Change.Inserted.size(), Change.Removed);
    }
    // Redo applies each change forwards, putting Inserted where Removed stands.
    for (; FIndex < Target; ++FIndex) {
        const TChange& Change = FChanges[FIndex];
        FCurrent.replace(Change.Position, Change.Removed.size(), Change.Inserted);
    }
    return true;
}
