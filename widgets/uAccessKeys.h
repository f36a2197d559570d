// SPDX-License-Identifier: GPL-3.0-or-later
// Access keys for captions made at run time (translations, the languages' names), so that a
// keyboard user chooses every menu item by a letter.
#pragma once

#include <QList>

class QAction;

// Gives each item without an access key one, unique among Items, beside the keys the items
// have: the first letter of a word where one is free ("Soubor" takes S, then "Společné" p),
// else any free letter or digit; a caption whose every letter is taken gets none. Captions are
// read as menus read them: "&" marks the key, "&&" shows one "&".
void MarkAccessKeys(const QList<QAction*>& Items);
