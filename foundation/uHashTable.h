// SPDX-License-Identifier: GPL-3.0-or-later
// THashTable: a direct-mapped table from 32-bit keys to fixed-size values.
// Every key has one slot, key mod capacity; no probing, chaining or growth,
// so callers choose keys that do not collide. Key 0 marks an unused slot.
#pragma once

#include "uData.h"

#include <cstdint>
#include <vector>

using TArrayOfKey = std::vector<uint32_t>;

class THashTable {
public:
    // Values are ValueSize bytes of plain data, copied in and handed out in place.
    // Capacity and value size are at least 1; all slots are allocated here, zero-filled.
    THashTable(int32_t InitialCapacity, int32_t ValueSize);
    ~THashTable();
    THashTable(const THashTable&) = delete;
    THashTable& operator=(const THashTable&) = delete;

    int32_t Count() const { return FCount; }
    int32_t Capacity() const { return FCapacity; }

    // Replaces whatever the key's slot held; a null Data stores zero bytes.
    void Add(uint32_t Key, const void* Data);
    void* Find(uint32_t Key);
    void* FindNext();
    // Find without recording the slot for FindNext, so that several threads may look up at once.
    void* Lookup(uint32_t Key) const;
    void* Get(int32_t Index) const;
    TArrayOfKey GetUsedKeyIndexes() const;
    long double LoadFactor() const;
    // Releases the slots; part of destruction, the table is not used after it.
    void Clear();

private:
    int32_t FCount = 0;
    int32_t FCapacity;
    TData FKeys;
    TData FValues;
    int32_t FFindIndex = 0;
};
