// SPDX-License-Identifier: GPL-3.0-or-later
#include "uHashTable.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Values are stored and read as raw bytes of sizeof(TValue), padding included.
struct TValue {
    int64_t A;
    int32_t B;
};

// Reads through memcpy rather than a cast, so no alignment is assumed for the slot's storage.
TValue ValueAt(const void* P) {
    TValue Value{};
    std::memcpy(&Value, P, sizeof Value);
    return Value;
}

// Capacity 10: keys 12 and 22 share slot 2.
class HashTableTest : public ::testing::Test {
protected:
    // Ten slots, each holding one TValue.
    THashTable Table{10, sizeof(TValue)};
    const TValue V{1, 2};
    const TValue W{-3, 4};
};

TEST_F(HashTableTest, NewTableIsEmpty) {
    EXPECT_EQ(Table.Capacity(), 10);
    EXPECT_EQ(Table.Count(), 0);
    EXPECT_TRUE(Table.GetUsedKeyIndexes().empty());
    EXPECT_EQ(Table.LoadFactor(), 0);
    EXPECT_EQ(Table.Find(5), nullptr);
}

// A key goes straight to slot key mod capacity, with no chaining, so 22 overwrites 12 in slot 2.
// Count still reads 2 because it counts Add calls, and the load factor is Count/Capacity = 2/10.
TEST_F(HashTableTest, SecondKeyInASlotReplacesTheFirst) {
    Table.Add(12, &V);
    EXPECT_EQ(ValueAt(Table.Find(12)).A, 1);
    Table.Add(22, &W);
    EXPECT_EQ(Table.Find(12), nullptr);
    const void* Found = Table.Find(22);
    ASSERT_NE(Found, nullptr);
    EXPECT_EQ(Found, Table.Get(2));
    EXPECT_EQ(ValueAt(Found).A, -3);
    EXPECT_EQ(ValueAt(Found).B, 4);
    EXPECT_EQ(Table.Count(), 2);
    EXPECT_EQ(Table.LoadFactor(), 0.2L);
    EXPECT_EQ(Table.GetUsedKeyIndexes(), TArrayOfKey{2});
}

TEST_F(HashTableTest, UnusedSlotsHoldKeyZeroAndZeroBytes) {
    Table.Add(13, &V);
    // Key 0 is what an unused slot stores, so it is "found" in slot 0.
    const void* Zero = Table.Find(0);
    ASSERT_NE(Zero, nullptr);
    EXPECT_EQ(ValueAt(Zero).A, 0);
    EXPECT_EQ(ValueAt(Zero).B, 0);
    // Slot 0 holds key 0 and not 10, so Find(10) misses; Get returns null outside 0..Capacity−1,
    // and FindNext has no further entry after a direct hit.
    EXPECT_EQ(Table.Find(10), nullptr);
    EXPECT_EQ(ValueAt(Table.Get(9)).A, 0);
    EXPECT_EQ(Table.Get(-1), nullptr);
    EXPECT_EQ(Table.Get(10), nullptr);
    EXPECT_EQ(Table.FindNext(), nullptr);
    EXPECT_EQ(Table.Find(13), Table.Get(3));
    EXPECT_EQ(Table.FindNext(), nullptr);
}

// Keys are unsigned 32-bit, so the remainder is taken without sign.
TEST_F(HashTableTest, SlotIsTheUnsignedRemainder) {
    Table.Add(0xFFFFFFFFu, &V); // 4294967295 mod 10 = 5
    Table.Add(0x80000000u, &W); // 2147483648 mod 10 = 8
    EXPECT_EQ(Table.GetUsedKeyIndexes(), (TArrayOfKey{5, 8}));
    EXPECT_EQ(Table.Find(0xFFFFFFFFu), Table.Get(5));
    EXPECT_EQ(Table.Find(0x80000000u), Table.Get(8));
    // Slot 5 holds 4294967295, so key 5 is not found there.
    EXPECT_EQ(Table.Find(5), nullptr);
}

// Find points into the table's own storage, so writes through it persist; Add with a null value
// zero-fills the slot.
TEST_F(HashTableTest, ValuesAreChangedInPlace) {
    Table.Add(7, &V);
    static_cast<TValue*>(Table.Find(7))->B = 99;
    EXPECT_EQ(ValueAt(Table.Find(7)).B, 99);
    Table.Add(7, nullptr);
    EXPECT_EQ(ValueAt(Table.Find(7)).B, 0);
}

// A capacity and value size of 0 are raised to 1, so one byte in one slot fits and the load factor
// reaches 1/1.
TEST(HashTableEdgeTest, CapacityAndValueSizeAreAtLeastOne) {
    THashTable Table(0, 0);
    EXPECT_EQ(Table.Capacity(), 1);
    EXPECT_EQ(Table.LoadFactor(), 0);
    const char Byte = 'x';
    Table.Add(42, &Byte);
    EXPECT_EQ(*static_cast<const char*>(Table.Find(42)), 'x');
    EXPECT_EQ(Table.LoadFactor(), 1);
}

// After Clear even key 0 and Get(3) return null, unlike a new table whose unused slots answer key
// 0.
TEST(HashTableEdgeTest, ClearedTableFindsNothing) {
    THashTable Table(16, 4);
    const int32_t Value = 5;
    Table.Add(3, &Value);
    Table.Clear();
    EXPECT_EQ(Table.Count(), 0);
    EXPECT_EQ(Table.Find(3), nullptr);
    EXPECT_EQ(Table.Find(0), nullptr);
    EXPECT_EQ(Table.Get(3), nullptr);
    EXPECT_TRUE(Table.GetUsedKeyIndexes().empty());
}

// 73 × 131 = 9563 is below the capacity of 10240, so every key lands in its own slot; the last
// byte of each value tags the key it was added under.
TEST(HashTableEdgeTest, RegistrySizedTableKeepsDistinctSlots) {
    THashTable Table(10240, 256);
    char Value[256] = {};
    for (uint32_t Key = 1; Key <= 73; ++Key) {
        Value[255] = static_cast<char>(Key);
        Table.Add(Key * 131, Value);
    }
    EXPECT_EQ(Table.GetUsedKeyIndexes().size(), 73u);
    for (uint32_t Key = 1; Key <= 73; ++Key)
        EXPECT_EQ(static_cast<const char*>(Table.Find(Key * 131))[255], static_cast<char>(Key));
}

} // namespace
