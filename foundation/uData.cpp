// SPDX-License-Identifier: GPL-3.0-or-later
#include "uData.h"

#include "uOutputFormat.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// The first allocation holds at least this many items.
constexpr int32_t MinAlloc = 8;
// 2^31 is already a power of two, so its slot size still fits a uint32_t.
constexpr uint32_t MaxItemSize = uint32_t{1} << 31;

} // namespace

TData::TData(bool ClearCreated) : FClearCreated(ClearCreated) {
    // The default item is pointer-sized, and its slot is the next power of two: a size of 8 gives
    // shift 3 and 8-byte slots.
    FItemSh = std::bit_width(FItemSize - 1);
    FItemMemSize = uint32_t{1} << FItemSh;
}

TData::~TData() {
    Clear();
}

void TData::SetItemSize(uint32_t N) {
    // Object mode ends even when the size is unchanged, so from then on Clear no longer deletes
    // stored objects.
    FObjects = false;
    if (N == FItemSize)
        return;
    if (N > MaxItemSize)
        throw std::length_error("TData item size above 2 GiB");
    FItemSize = N;
    Clear();
    // A size of 12 gives shift 4 and 16-byte slots. Size 0 gives no slot at all: insertion then
    // returns null and SetCount keeps only the count.
    FItemSh = N == 0 ? 0 : std::bit_width(N - 1);
    FItemMemSize = N == 0 ? 0 : uint32_t{1} << FItemSh;
}

// The index is not checked here; callers bound it first.
char* TData::Slot(int32_t Index) const {
    return static_cast<char*>(Data) + (static_cast<std::size_t>(Index) << FItemSh);
}

void TData::Reallocate(int32_t NewAlloc) {
    std::size_t Bytes = 0;
    if (__builtin_mul_overflow(static_cast<std::size_t>(NewAlloc), FItemMemSize, &Bytes))
        throw std::bad_alloc();
    if (Data == nullptr) {
        // calloc leaves pages that are never touched unmapped: large tables stay cheap.
        Data = FClearCreated ? std::calloc(NewAlloc, FItemMemSize) : std::malloc(Bytes);
        if (Data == nullptr)
            throw std::bad_alloc();
    } else {
        void* Moved = std::realloc(Data, Bytes);
        if (Moved == nullptr)
            throw std::bad_alloc();
        Data = Moved;
        // realloc leaves the grown tail uninitialised, so everything from the old allocation to
        // the new end is cleared.
        if (FClearCreated)
            std::memset(Slot(FItemAlloc), 0,
                        Bytes - (static_cast<std::size_t>(FItemAlloc) << FItemSh));
    }
    FItemAlloc = NewAlloc;
}

void TData::SetCount(int32_t NewCount) {
    NewCount = std::max(NewCount, 0);
    // A count of 0 frees the storage itself; stored objects are not deleted here.
    if (NewCount == 0) {
        std::free(Data);
        Data = nullptr;
        FItemAlloc = 0;
        FItemCount = 0;
        return;
    }
    if (FItemMemSize != 0) {
        // Slots left behind by an earlier shrink still hold old bytes.
        const int32_t Stale = std::min(NewCount, FItemAlloc);
        // Shrinking never frees memory, so when the count grows back within the allocation, the
        // slots between the old count and the new one (or the allocation's end) are cleared here.
        // Slots beyond the allocation are cleared by Reallocate.
        if (FClearCreated && Stale > FItemCount)
            std::memset(Slot(FItemCount), 0,
                        static_cast<std::size_t>(Stale - FItemCount) << FItemSh);
        if (NewCount > FItemAlloc) {
            // Growth rounds up to a power of two, at least 8 and capped at INT32_MAX: a count of 9
            // allocates 16 items, 1000 allocates 1024.
            const uint32_t Rounded = std::bit_ceil(static_cast<uint32_t>(NewCount));
            const uint32_t Limit = std::numeric_limits<int32_t>::max();
            Reallocate(std::max(MinAlloc, static_cast<int32_t>(std::min(Rounded, Limit))));
        }
    }
    FItemCount = NewCount;
}

void* TData::OpenItem(int32_t Index) {
    const int32_t OldCount = FItemCount;
    // Rejecting INT32_MAX keeps the count + 1 below from overflowing.
    if (FItemMemSize == 0 || Index < 0 ||
        std::max(OldCount, Index) == std::numeric_limits<int32_t>::max())
        return nullptr;
    // An index past the end extends the array to Index + 1; the gap slots are zero only when
    // FClearCreated is set.
    SetCount(std::max(OldCount, Index) + 1);
    // memmove, because the source and destination ranges overlap when the tail is shifted up one
    // slot.
    if (Index < OldCount)
        std::memmove(Slot(Index + 1), Slot(Index),
                     static_cast<std::size_t>(OldCount - Index) << FItemSh);
    if (FClearCreated)
        std::memset(Slot(Index), 0, FItemSize);
    return Slot(Index);
}

void* TData::Add() {
    return OpenItem(FItemCount);
}

void* TData::Add(const void* P) {
    void* Item = OpenItem(FItemCount);
    // The pointer value P itself is stored, not the bytes it points to.
    if (Item != nullptr && HoldsPointer())
        std::memcpy(Item, &P, sizeof P);
    return Item;
}

void TData::Add(TObject* NewObject) {
    Insert(FItemCount, NewObject);
}

void* TData::Insert(int32_t Index) {
    return OpenItem(Index);
}

void TData::Insert(int32_t Index, TObject* Item) {
    void* Target = OpenItem(Index);
    if (Target != nullptr && HoldsPointer())
        std::memcpy(Target, &Item, sizeof Item);
}

void TData::Delete(int32_t Index) {
    if (Index < 0 || Index >= FItemCount)
        return;
    // The tail slides down one slot; the shrink that follows keeps the allocation.
    if (FItemMemSize != 0 && Index < FItemCount - 1)
        std::memmove(Slot(Index), Slot(Index + 1),
                     static_cast<std::size_t>(FItemCount - 1 - Index) << FItemSh);
    SetCount(FItemCount - 1);
}

void TData::DeleteFirst() {
    Delete(0);
}

void TData::DeleteLast() {
    Delete(FItemCount - 1);
}

TObject* TData::GetAndDeleteFirst() {
    // The object is returned, not deleted; an empty array gives null.
    TObject* Object = GetObject(0);
    Delete(0);
    return Object;
}

void TData::FreeObjects() {
    for (int32_t I = 0; I < FItemCount; ++I)
        delete GetObject(I);
}

void TData::Clear() {
    // Objects are deleted only in object mode and when FreeObjectsOnExit is set. The shared
    // iteration position is reset as well.
    if (FObjects && FreeObjectsOnExit)
        FreeObjects();
    SetCount(0);
    FObjectCounter = 0;
}

void* TData::Get(int32_t Index) const {
    if (Index < 0 || Index >= FItemCount || FItemMemSize == 0)
        return nullptr;
    return Slot(Index);
}

TObject* TData::GetObject(int32_t Index) const {
    const void* Item = Get(Index);
    if (Item == nullptr || !HoldsPointer())
        return nullptr;
    TObject* Object = nullptr;
    // The stored pointer is read back byte by byte, matching the memcpy that wrote it.
    std::memcpy(&Object, Item, sizeof Object);
    return Object;
}

void* TData::GetFirst() {
    // GetFirst, First and both Next methods share one position, so the two iteration styles cannot
    // run at the same time.
    FObjectCounter = 0;
    return Get(0);
}

void* TData::GetLast() const {
    return Get(FItemCount - 1);
}

void TData::Replace(int32_t Index, const void* Item) {
    void* Target = Get(Index);
    // FItemSize bytes are copied from Item; memmove allows Item to overlap the target slot.
    if (Target != nullptr && Item != nullptr)
        std::memmove(Target, Item, FItemSize);
}

void TData::ReplaceObject(int32_t Index, TObject* Item) {
    void* Target = Get(Index);
    if (Target != nullptr && HoldsPointer())
        std::memcpy(Target, &Item, sizeof Item);
}

void TData::Swap(int32_t I1, int32_t I2) {
    char* P1 = static_cast<char*>(Get(I1));
    char* P2 = static_cast<char*>(Get(I2));
    if (P1 != nullptr && P2 != nullptr && P1 != P2)
        std::swap_ranges(P1, P1 + FItemSize, P2);
}

void TData::Next(void*& P) {
    // The position stops at Count, so past the last item Get returns null, and keeps returning it.
    if (FObjectCounter < FItemCount)
        ++FObjectCounter;
    P = Get(FObjectCounter);
}

TObject* TData::First() {
    FObjectCounter = 0;
    return GetObject(0);
}

TObject* TData::Next() {
    if (FObjectCounter < FItemCount)
        ++FObjectCounter;
    return GetObject(FObjectCounter);
}

std::u16string TData::ToString() const {
    std::u16string Text = u"ItemSize: ";
    Text += FItemSize == 0 ? u"VariableSize" : IntegerToText(FItemSize, ofIO);
    Text += u", ItemCount: " + IntegerToText(FItemCount, ofIO);
    if (FObjects) {
        Text += u", Items: ";
        for (int32_t I = 0; I < FItemCount; ++I) {
            const TObject* Object = GetObject(I);
            Text += Object != nullptr ? Object->ToString() : u"nil";
            Text += u',';
        }
        Text.pop_back();
    } else if (FItemSize == 4) {
        Text += u", Items: ";
        for (int32_t I = 0; I < FItemCount; ++I) {
            int32_t Value = 0;
            std::memcpy(&Value, Get(I), sizeof Value);
            Text += IntegerToText(Value, ofIO) + u',';
        }
        Text.pop_back();
    }
    return Text;
}
