// SPDX-License-Identifier: GPL-3.0-or-later
#include "uAccessKeys.h"

#include <QAction>
#include <QSet>
#include <QString>

namespace {

// Where a caption's access-key mark stands (the "&" before its key), or -1; "&&" shows one "&".
qsizetype MarkAt(const QString& Caption) {
    // The loop stops one short of the end, so a lone "&" at the end marks nothing. In "A&&B&C",
    // the "&&" at 1 is skipped and the result is 4.
    for (qsizetype At = 0; At + 1 < Caption.size(); ++At) {
        if (Caption[At] != u'&')
            continue;
        if (Caption[At + 1] != u'&')
            return At;
        // This skips the second "&" of a pair, so that "&&x" is not read as a mark before x.
        ++At;
    }
    return -1;
}

} // namespace

void MarkAccessKeys(const QList<QAction*>& Items) {
    // Marked captions are gathered first, so a new key never takes a letter an item already holds,
    // whatever their order in Items.
    QSet<QChar> Used;
    QList<QAction*> Unmarked;
    for (QAction* Item : Items) {
        if (Item->isSeparator() || Item->text().isEmpty())
            continue;
        const QString Caption = Item->text();
        if (const qsizetype Mark = MarkAt(Caption); Mark >= 0)
            Used.insert(Caption[Mark + 1].toLower());
        else
            Unmarked.append(Item);
    }
    const auto Free = [&Used](QChar C) {
        return C.isLetterOrNumber() && !Used.contains(C.toLower());
    };
    // Unmarked items are served in list order, so an earlier item gets the first choice of
    // letters.
    for (QAction* Item : Unmarked) {
        QString Caption = Item->text();
        qsizetype Found = -1;
        for (qsizetype At = 0; At < Caption.size() && Found < 0; ++At) {
            // This first pass looks only at word starts: a character at 0 or after a
            // non-alphanumeric one.
            if ((At == 0 || !Caption[At - 1].isLetterOrNumber()) && Free(Caption[At]))
                Found = At;
        }
        for (qsizetype At = 0; At < Caption.size() && Found < 0; ++At) {
            if (Free(Caption[At]))
                Found = At;
        }
        if (Found < 0)
            continue;
        // Recording the key stops later items from reusing it. Free never accepts "&", so the
        // inserted mark cannot clash with an existing "&&".
        Used.insert(Caption[Found].toLower());
        Caption.insert(Found, u'&');
        Item->setText(Caption);
    }
}
