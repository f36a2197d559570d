// SPDX-License-Identifier: GPL-3.0-or-later
#include "uData.h"
#include "uUnicode.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <sys/resource.h>

namespace {

constexpr auto PointerSize = static_cast<uint32_t>(sizeof(void*));

// An owned object that counts its destruction.
class TNamed : public TObject {
public:
    // Freed refers to a counter the caller owns, so the counter must outlive every TNamed that
    // points to it.
    TNamed(std::u16string Name, int& Freed) : FName(std::move(Name)), FFreed(Freed) {}
    // Each destruction adds one, so a test can tell how many objects a list deleted by comparing
    // the counter with the number it created.
    ~TNamed() override { ++FFreed; }
    std::u16string ToString() const override { return FName; }

private:
    std::u16string FName;
    int& FFreed;
};

// The bytes are copied out rather than read through a cast, so the slot needs no particular
// alignment; callers pass only indices below Count.
int32_t IntAt(const TData& Data, int32_t Index) {
    int32_t Value = 0;
    std::memcpy(&Value, Data.Get(Index), sizeof Value);
    return Value;
}

// Add returns the slot it appended at the end, and four bytes are written into it, so the item
// size must be at least 4.
void AddInt(TData& Data, int32_t Value) {
    std::memcpy(Data.Add(), &Value, sizeof Value);
}

// A record array of 4-byte integers holding Values.
void Fill(TData& Data, std::initializer_list<int32_t> Values) {
    // The item size is set while the array is still empty, because changing it later drops the
    // items already held.
    Data.SetItemSize(4);
    for (int32_t Value : Values)
        AddInt(Data, Value);
}

// ToString gives UTF-16; converting it to UTF-8 lets the expected texts be ordinary narrow
// literals.
std::string Text(const TData& Data) {
    return Utf16ToUtf8(Data.ToString());
}

TEST(DataTest, NewArrayIsAnEmptyObjectList) {
    TData Data;
    EXPECT_EQ(Data.ItemSize(), PointerSize);
    EXPECT_EQ(Data.ItemMemSize(), PointerSize);
    EXPECT_EQ(Data.Count(), 0);
    EXPECT_EQ(Data.Allocated(), 0);
    EXPECT_TRUE(Data.IsEmpty());
    EXPECT_EQ(Data.First(), nullptr);
    EXPECT_EQ(Data.GetFirst(), nullptr);
    EXPECT_EQ(Data.GetLast(), nullptr);
    EXPECT_EQ(Text(Data), "ItemSize: " + std::to_string(PointerSize) + ", ItemCount: 0, Items:");
}

TEST(DataTest, SlotSizeIsItemSizeRoundedUpToPowerOfTwo) {
    struct Case {
        uint32_t ItemSize, Sh, MemSize;
    };
    // Sh is the base-2 logarithm of the slot size: 5 rounds up to 8, giving shift 3, and 12 rounds
    // up to 16, giving shift 4.
    constexpr Case Cases[] = {
        {1, 0, 1},   {2, 1, 2},   {3, 2, 4},   {4, 2, 4},        {5, 3, 8},
        {12, 4, 16}, {16, 4, 16}, {17, 5, 32}, {4096, 12, 4096}, {1u << 31, 31, 1u << 31}};
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Row.ItemSize);
        TData Data;
        Data.SetItemSize(Row.ItemSize);
        EXPECT_EQ(Data.ItemSize(), Row.ItemSize);
        EXPECT_EQ(Data.ItemSh(), Row.Sh);
        EXPECT_EQ(Data.ItemMemSize(), Row.MemSize);
    }
}

TEST(DataTest, AllocationGrowsInPowersOfTwoAndIsReleasedAtZero) {
    TData Data;
    Data.SetItemSize(4);
    struct Step {
        int32_t Count, Allocated;
    };
    // Shrinking to a non-zero count keeps the slots; only 0 releases them.
    constexpr Step Steps[] = {{1, 8},   {8, 8}, {9, 16}, {20, 32}, {5, 32},
                              {33, 64}, {0, 0}, {3, 8},  {-4, 0}};
    // Traced: count 1 gets a minimum of 8 slots, 9 doubles that to 16, 20 to 32 and 33 to 64. A
    // negative count is treated as 0, which also releases the slots.
    for (const Step& Row : Steps) {
        SCOPED_TRACE(Row.Count);
        Data.SetCount(Row.Count);
        EXPECT_EQ(Data.Count(), std::max(Row.Count, 0));
        EXPECT_EQ(Data.Allocated(), Row.Allocated);
    }
    // From a released array, nine Adds pass the 8-slot minimum, so the array doubles to 16 slots.
    for (int32_t I = 0; I < 9; ++I)
        Data.Add();
    EXPECT_EQ(Data.Allocated(), 16);
}

// A default TData zero-fills created items. The 20 items of -1 filled the first 20 of 32 slots.
TEST(DataTest, ClearCreatedZeroFillsEveryNewItem) {
    TData Data;
    Fill(Data, {});
    for (int32_t I = 0; I < 20; ++I)
        AddInt(Data, -1);
    // The slots beyond the count still hold -1 after the shrink: regrowing must not show it.
    Data.SetCount(5);
    // Inserting at 10 when the count is 5 creates items 5 to 9 as a gap plus item 10, so the count
    // becomes 11.
    ASSERT_NE(Data.Insert(10), nullptr);
    EXPECT_EQ(Data.Count(), 11);
    for (int32_t I = 5; I < 11; ++I)
        EXPECT_EQ(IntAt(Data, I), 0) << I;
    Data.SetCount(15);
    for (int32_t I = 11; I < 15; ++I)
        EXPECT_EQ(IntAt(Data, I), 0) << I;
    // Growing to 100 items moves the array to 128 slots, and the copied area must also come out
    // zeroed.
    Data.SetCount(100);
    for (int32_t I = 15; I < 100; ++I)
        EXPECT_EQ(IntAt(Data, I), 0) << I;
    // Item 4 was never recreated, so it keeps its -1; only new items are zeroed.
    EXPECT_EQ(IntAt(Data, 4), -1);
}

// An insert into an empty array at index 5 creates items 0 to 4 as a gap.
TEST(DataTest, InsertBeyondTheEndCreatesZeroedGap) {
    TData Data;
    Data.SetItemSize(4);
    void* Item = Data.Insert(5);
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item, Data.Get(5));
    EXPECT_EQ(Data.Count(), 6);
    EXPECT_EQ(Text(Data), "ItemSize: 4, ItemCount: 6, Items: 0,0,0,0,0,0");
}

TEST(DataTest, WithoutClearCreatedItemsKeepTheirBytesWhenMoved) {
    // With false the new slot is not cleared, so the test writes the whole item before reading and
    // checks only that the moved tail is intact.
    TData Data(false);
    Fill(Data, {1, 2, 3});
    std::memcpy(Data.Insert(1), "\x09\0\0\0", 4);
    EXPECT_EQ(Text(Data), "ItemSize: 4, ItemCount: 4, Items: 1,9,2,3");
}

// Traced: 1,2,3,4 becomes 7,1,2,3,4 and then 7,1,7,2,3,4. Deleting index 2, the first and the last
// items leaves 1,2,3.
TEST(DataTest, InsertAndDeleteMoveTheTail) {
    TData Data;
    Fill(Data, {1, 2, 3, 4});
    int32_t Value = 7;
    std::memcpy(Data.Insert(0), &Value, sizeof Value);
    std::memcpy(Data.Insert(2), &Value, sizeof Value);
    EXPECT_EQ(Text(Data), "ItemSize: 4, ItemCount: 6, Items: 7,1,7,2,3,4");
    Data.Delete(2);
    Data.DeleteFirst();
    Data.DeleteLast();
    EXPECT_EQ(Text(Data), "ItemSize: 4, ItemCount: 3, Items: 1,2,3");
    // Indices outside 0..Count-1 are ignored, including the int32 extremes.
    for (int32_t Outside :
         {-1, 3, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()})
        Data.Delete(Outside);
    EXPECT_EQ(Text(Data), "ItemSize: 4, ItemCount: 3, Items: 1,2,3");
    Data.DeleteLast();
    Data.DeleteLast();
    Data.DeleteLast();
    // Deleting the last remaining item releases the slots, the same way SetCount(0) does.
    EXPECT_EQ(Data.Allocated(), 0);
    // Deleting from an empty array does nothing.
    Data.DeleteLast();
    Data.DeleteFirst();
    EXPECT_EQ(Data.Count(), 0);
}

TEST(DataTest, InsertRefusesIndicesItCannotOpen) {
    TData Data;
    Fill(Data, {1, 2});
    // Insert gives null for a negative index and for the largest int32, and the array is left
    // unchanged.
    EXPECT_EQ(Data.Insert(-1), nullptr);
    EXPECT_EQ(Data.Insert(std::numeric_limits<int32_t>::min()), nullptr);
    EXPECT_EQ(Data.Insert(std::numeric_limits<int32_t>::max()), nullptr);
    EXPECT_EQ(Text(Data), "ItemSize: 4, ItemCount: 2, Items: 1,2");

    TData Empty;
    // An item size of 0 means variable size. Add and Insert refuse it, and ToString prints no item
    // list.
    Empty.SetItemSize(0);
    EXPECT_EQ(Empty.Add(), nullptr);
    EXPECT_EQ(Empty.Insert(0), nullptr);
    EXPECT_EQ(Empty.Count(), 0);
    EXPECT_EQ(Text(Empty), "ItemSize: VariableSize, ItemCount: 0");
}

TEST(DataTest, AccessOutsideTheItemsGivesNull) {
    TData Data;
    Fill(Data, {5, 6, 7});
    EXPECT_EQ(Data.Get(-1), nullptr);
    EXPECT_EQ(Data.Get(3), nullptr);
    EXPECT_EQ(Data.GetObject(0), nullptr) << "4-byte items cannot hold a reference";
    EXPECT_EQ(IntAt(Data, 2), 7);
    EXPECT_EQ(Data.GetLast(), Data.Get(2));
    // Items sit one slot apart, and the slot of a 4-byte item is 4 bytes wide.
    EXPECT_EQ(static_cast<char*>(Data.Get(1)) - static_cast<char*>(Data.Get(0)), 4);
}

TEST(DataTest, ReplaceAndSwapWorkOnExistingItemsOnly) {
    TData Data;
    Fill(Data, {1, 2, 3});
    const int32_t Value = 9;
    // Replace and Swap ignore any index outside the items, and Swap(1,1) is a no-op. Traced: 1,2,3
    // becomes 1,9,3 and then 3,9,1.
    Data.Replace(1, &Value);
    Data.Replace(3, &Value);
    Data.Replace(-1, &Value);
    Data.Swap(0, 2);
    Data.Swap(0, 3);
    Data.Swap(-1, 1);
    Data.Swap(1, 1);
    EXPECT_EQ(Text(Data), "ItemSize: 4, ItemCount: 3, Items: 3,9,1");
}

TEST(DataTest, RecordsWiderThanFourBytesStayApart) {
    struct TRecord {
        int64_t A;
        int32_t B;
    };
    TData Data;
    // The record pads to 16 bytes, so each item takes a 16-byte slot.
    Data.SetItemSize(sizeof(TRecord));
    for (int32_t I = 0; I < 40; ++I) {
        // The first field reaches 39e9, which is beyond int32, so truncating an item or
        // overlapping slots would corrupt the values read back.
        const TRecord Record{I * 1000000000LL, -I};
        std::memcpy(Data.Add(), &Record, sizeof Record);
    }
    Data.Delete(10);
    ASSERT_EQ(Data.Count(), 39);
    for (int32_t I = 0; I < 39; ++I) {
        TRecord Record{};
        std::memcpy(&Record, Data.Get(I), sizeof Record);
        const int32_t Expected = I < 10 ? I : I + 1;
        EXPECT_EQ(Record.A, Expected * 1000000000LL);
        EXPECT_EQ(Record.B, -Expected);
    }
    // For 16-byte items ToString prints the size and count but no item values.
    EXPECT_EQ(Text(Data), "ItemSize: 16, ItemCount: 39");
}

TEST(DataTest, IterationVisitsEveryItemOnce) {
    TData Data;
    Fill(Data, {4, 5, 6});
    std::string Seen;
    // Next advances P in place and updates Index to the position of the item it now points to.
    for (void* P = Data.GetFirst(); P != nullptr; Data.Next(P)) {
        int32_t Value = 0;
        std::memcpy(&Value, P, sizeof Value);
        Seen += std::to_string(Value) + "@" + std::to_string(Data.Index()) + " ";
    }
    EXPECT_EQ(Seen, "4@0 5@1 6@2 ");
    // Next leaves a null pointer null.
    void* P = nullptr;
    Data.Next(P);
    EXPECT_EQ(P, nullptr);
}

// An object list with the destruction counter of its objects.
class DataObjectsTest : public ::testing::Test {
protected:
    // Freed is declared before List, so it is destroyed after it; List's destructor therefore
    // increments a counter that still exists.
    int Freed = 0;
    TData List;

    // The list takes the new object; it is freed on Clear or when the list is destroyed.
    void AddNamed(std::u16string Name) { List.Add(new TNamed(std::move(Name), Freed)); }
};

TEST_F(DataObjectsTest, OwnsItsObjects) {
    AddNamed(u"a");
    AddNamed(u"c");
    List.Insert(1, new TNamed(u"b", Freed));
    EXPECT_EQ(Text(List),
              "ItemSize: " + std::to_string(PointerSize) + ", ItemCount: 3, Items: a,b,c");
    std::u16string Seen;
    // First and Next use a cursor inside the list, and Next gives null once it passes the last
    // object.
    for (TObject* Object = List.First(); Object != nullptr; Object = List.Next())
        Seen += Object->ToString();
    EXPECT_EQ(Seen, u"abc");
    EXPECT_EQ(List.Next(), nullptr);
    List.Clear();
    EXPECT_EQ(Freed, 3);
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(List.Allocated(), 0);
    AddNamed(u"d");
    EXPECT_EQ(Text(List), "ItemSize: " + std::to_string(PointerSize) + ", ItemCount: 1, Items: d");
}

TEST_F(DataObjectsTest, DestructionFreesOwnedObjects) {
    {
        TData Owner;
        Owner.Add(new TNamed(u"x", Freed));
        Owner.Add(new TNamed(u"y", Freed));
    }
    EXPECT_EQ(Freed, 2);
}

// Traced: a,b,c becomes a,c after Delete, then c after GetAndDeleteFirst, then z after
// ReplaceObject. None of these free anything, so the test deletes the three removed objects
// itself; Clear then frees z, bringing the counter to 4.
TEST_F(DataObjectsTest, RemovedObjectsAreHandedBackNotFreed) {
    AddNamed(u"a");
    AddNamed(u"b");
    AddNamed(u"c");
    TObject* Removed = List.GetObject(1);
    List.Delete(1);
    TObject* First = List.GetAndDeleteFirst();
    EXPECT_EQ(Freed, 0);
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->ToString(), u"a");
    TObject* Replaced = List.GetObject(0);
    TObject* Replacement = new TNamed(u"z", Freed);
    List.ReplaceObject(0, Replacement);
    EXPECT_EQ(Freed, 0);
    EXPECT_EQ(List.GetObject(0), Replacement);
    delete Removed;
    delete First;
    delete Replaced;
    EXPECT_EQ(Freed, 3);
    List.Clear();
    EXPECT_EQ(Freed, 4);
    EXPECT_EQ(List.GetAndDeleteFirst(), nullptr);
}

TEST_F(DataObjectsTest, ListWithoutFreeObjectsOnExitLeavesThemAlone) {
    // Kept lives on the stack, so clearing FreeObjectsOnExit stops the list from deleting it.
    TNamed Kept(u"k", Freed);
    List.FreeObjectsOnExit = false;
    List.Add(&Kept);
    List.Clear();
    EXPECT_EQ(Freed, 0);
}

TEST_F(DataObjectsTest, GapsInAnObjectListHoldNull) {
    // The gap slots hold null pointers, shown as nil, and Clear frees only c.
    List.Insert(2, new TNamed(u"c", Freed));
    EXPECT_EQ(List.GetObject(0), nullptr);
    EXPECT_EQ(Text(List),
              "ItemSize: " + std::to_string(PointerSize) + ", ItemCount: 3, Items: nil,nil,c");
    List.Clear();
    EXPECT_EQ(Freed, 1);
}

TEST_F(DataObjectsTest, SettingAnItemSizeStopsOwning) {
    AddNamed(u"a");
    TObject* Object = List.GetObject(0);
    // The same size keeps the items but the list no longer frees them.
    List.SetItemSize(PointerSize);
    EXPECT_EQ(List.Count(), 1);
    List.Clear();
    EXPECT_EQ(Freed, 0);
    delete Object;

    AddNamed(u"b");
    Object = List.GetObject(0);
    // A different size drops the items without freeing them and rounds the slot up to 16.
    List.SetItemSize(12);
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(List.ItemMemSize(), 16u);
    EXPECT_EQ(Freed, 1);
    delete Object;
}

// 10240 items of 4 KiB come to 40 MiB, which is about 10240 pages.
TEST(DataTest, LargeClearedBlockIsNotTouchedUntilUsed) {
    constexpr int32_t Slots = 10240;
    constexpr uint32_t ItemSize = 4096;
    rusage Before{};
    getrusage(RUSAGE_SELF, &Before);
    TData Data;
    Data.SetItemSize(ItemSize);
    Data.SetCount(Slots);
    static_cast<char*>(Data.Get(Slots - 1))[0] = 1;
    rusage After{};
    getrusage(RUSAGE_SELF, &After);
    // Zero-filling by hand would fault in all 40 MiB: one fault per page.
    EXPECT_LT(After.ru_minflt - Before.ru_minflt, Slots / 4);
    EXPECT_EQ(static_cast<char*>(Data.Get(100))[0], 0);
}

} // namespace
