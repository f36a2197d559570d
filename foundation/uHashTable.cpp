// SPDX-License-Identifier: GPL-3.0-or-later
#include "uHashTable.h"

#include <algorithm>
#include <cstring>
#include <limits>

// Capacity is at least 1 and a value at least one byte; both arrays get one slot per capacity up
// front, a 4-byte key and a value each.
THashTable::THashTable(int32_t InitialCapacity, int32_t ValueSize)
    : FCapacity(std::max(InitialCapacity, 1)) {
    FKeys.SetItemSize(sizeof(uint32_t));
    FValues.SetItemSize(static_cast<uint32_t>(std::max(ValueSize, 1)));
    FKeys.SetCount(FCapacity);
    FValues.SetCount(FCapacity);
}

THashTable::~THashTable() {
    Clear();
}

// The slot is Key modulo capacity, with no probing: with capacity 10, Add(13) overwrites the slot
// that Add(3) filled. FCount grows on every call, stopping at INT32_MAX.
void THashTable::Add(uint32_t Key, const void* Data) {
    const auto Index = static_cast<int32_t>(Key % static_cast<uint32_t>(FCapacity));
    void* StoredKey = FKeys.Get(Index);
    void* Value = FValues.Get(Index);
    if (StoredKey == nullptr || Value == nullptr)
        return;
    std::memcpy(StoredKey, &Key, sizeof Key);
    // A null Data stores a zero-filled value.
    if (Data != nullptr)
        std::memmove(Value, Data, FValues.ItemSize());
    else
        std::memset(Value, 0, FValues.ItemSize());
    if (FCount < std::numeric_limits<int32_t>::max())
        ++FCount;
}

void* THashTable::Find(uint32_t Key) {
    FFindIndex = static_cast<int32_t>(Key % static_cast<uint32_t>(FCapacity));
    return Lookup(Key);
}

// A slot yields its value only when its stored key equals Key: with capacity 10, after Add(13) a
// lookup of 3 returns null.
void* THashTable::Lookup(uint32_t Key) const {
    const auto Index = static_cast<int32_t>(Key % static_cast<uint32_t>(FCapacity));
    const void* StoredKey = FKeys.Get(Index);
    if (StoredKey == nullptr)
        return nullptr;
    uint32_t Stored = 0;
    std::memcpy(&Stored, StoredKey, sizeof Stored);
    return Stored == Key ? FValues.Get(Index) : nullptr;
}

void* THashTable::FindNext() {
    if (FFindIndex < FCapacity)
        ++FFindIndex;
    return nullptr;
}

void* THashTable::Get(int32_t Index) const {
    return FValues.Get(Index);
}

// A key of 0 counts as an empty slot, so a slot whose stored key is 0 is not listed.
TArrayOfKey THashTable::GetUsedKeyIndexes() const {
    TArrayOfKey Used;
    for (int32_t I = 0; I < FKeys.Count(); ++I) {
        uint32_t Key = 0;
        std::memcpy(&Key, FKeys.Get(I), sizeof Key);
        if (Key != 0)
            Used.push_back(static_cast<uint32_t>(I));
    }
    return Used;
}

// With capacity 10 and 5 calls to Add this gives 0.5.
long double THashTable::LoadFactor() const {
    if (FCapacity <= 0)
        return 1;
    return static_cast<long double>(FCount) / FCapacity;
}

void THashTable::Clear() {
    FKeys.Clear();
    FValues.Clear();
    FCount = 0;
    FFindIndex = 0;
}
