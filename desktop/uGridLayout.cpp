// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing a grid's column layout.
#include "uGridLayout.h"

#include "uDIniFile.h"

#include <QHeaderView>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Stored column widths outside this range come from a damaged file.
constexpr int32_t MinColumnWidth = 8;
// Together with MinColumnWidth, this bounds the stored widths that are applied on load.
constexpr int32_t MaxColumnWidth = 4096;
// The index of each name is the Order value below: 0 is ascending, 1 is descending.
constexpr std::array<std::u16string_view, 2> SortOrderNames = {u"soAscending", u"soDescending"};

std::u16string Decimal(int Value) {
    return QString::number(Value).toStdU16String();
}

} // namespace

// Each value is read from the header first. On save, RWNum writes it; on load, it is replaced by
// the stored value before use.
void RWGridLayout(TDIniFile& Ini, std::u16string_view Section, QHeaderView& Header, bool Save) {
    const int Count = Header.count();
    std::vector<int32_t> Positions(static_cast<size_t>(Count));
    for (int Column = 0; Column < Count; ++Column) {
        int32_t Width = Header.sectionSize(Column);
        Ini.RWNum(Section, u"Width" + Decimal(Column), Width, Save);
        // A width out of range leaves the column at its current width.
        if (!Save && Width >= MinColumnWidth && Width <= MaxColumnWidth)
            Header.resizeSection(Column, Width);
        Positions[static_cast<size_t>(Column)] = Header.visualIndex(Column);
        Ini.RWNum(Section, u"Position" + Decimal(Column), Positions[static_cast<size_t>(Column)],
                  Save);
    }
    std::vector<int32_t> Sorted = Positions;
    std::sort(Sorted.begin(), Sorted.end());
    // Stored positions are applied only if they are exactly 0 to Count-1 in some order. For
    // example, {1, 0, 2} is applied, but {0, 0, 2} or {0, 1, 5} is not.
    bool Permutation = true;
    for (int Visual = 0; Visual < Count; ++Visual)
        Permutation = Permutation && Sorted[static_cast<size_t>(Visual)] == Visual;
    if (!Save && Permutation) {
        // Visual slots are filled left to right. The slots before Visual already hold their
        // columns, so moving a column into Visual never disturbs them.
        for (int Visual = 0; Visual < Count; ++Visual) {
            const auto Column = static_cast<int>(
                std::find(Positions.begin(), Positions.end(), Visual) - Positions.begin());
            Header.moveSection(Header.visualIndex(Column), Visual);
        }
    }
    int32_t SortColumn = Header.sortIndicatorSection();
    int32_t Order = Header.sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0;
    Ini.RWNum(Section, u"SortColumn", SortColumn, Save);
    Ini.RWEnum(Section, u"TSortOrder", SortOrderNames, Order, Save);
    if (Save)
        return;
    // A stored column that does not exist becomes -1, which shows no sort indicator.
    if (SortColumn < 0 || SortColumn >= Count)
        SortColumn = -1;
    Header.setSortIndicator(SortColumn, Order == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}
