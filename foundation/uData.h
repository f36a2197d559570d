// SPDX-License-Identifier: GPL-3.0-or-later
// TData: the growable item array. It either owns a list of objects or stores
// fixed-size records inline, one slot of a power-of-two size per item.
// It never runs constructors or destructors of inline records: store plain bytes only.
#pragma once

#include <cstdint>
#include <string>

// Base of the objects that an object list owns and can describe.
class TObject {
public:
    virtual ~TObject() = default;
    virtual std::u16string ToString() const { return u"TObject"; }
};

class TData {
public:
    explicit TData(bool ClearCreated = true);
    ~TData();
    TData(const TData&) = delete;
    TData& operator=(const TData&) = delete;

    bool FreeObjectsOnExit = true;

    uint32_t ItemSize() const { return FItemSize; }
    // Turns the array into a record array of items N bytes long; a changed size empties it
    // without freeing objects. Sizes above 2 GiB throw std::length_error.
    void SetItemSize(uint32_t N);
    uint32_t ItemSh() const { return FItemSh; }
    uint32_t ItemMemSize() const { return FItemMemSize; }
    int32_t Index() const { return FObjectCounter; }
    int32_t Count() const { return FItemCount; }
    int32_t Allocated() const { return FItemAlloc; }

    // The insertion operations return null, and change nothing, for item size 0, a negative
    // index or a count that would pass the 32-bit range. Pointers and objects are stored
    // only in items large enough to hold a pointer.
    void* Add();
    void* Add(const void* P);
    void Add(TObject* NewObject);
    void* Insert(int32_t Index);
    void Insert(int32_t Index, TObject* Item);
    // Negative counts are taken as 0.
    void SetCount(int32_t NewCount);

    // Indices outside 0..Count-1 are ignored; removed objects are not freed.
    void Delete(int32_t Index);
    void DeleteFirst();
    void DeleteLast();
    TObject* GetAndDeleteFirst();
    void Clear();

    void* Get(int32_t Index) const;
    TObject* GetObject(int32_t Index) const;
    void* GetFirst();
    void* GetLast() const;
    void Replace(int32_t Index, const void* Item);
    void ReplaceObject(int32_t Index, TObject* Item);
    // Does nothing unless both items exist.
    void Swap(int32_t I1, int32_t I2);
    bool IsEmpty() const { return FItemCount == 0; }

    // Iteration over addresses: GetFirst, then Next until P is null.
    void Next(void*& P);
    // Iteration over objects.
    TObject* First();
    TObject* Next();

    // "ItemSize: 4, ItemCount: 2, Items: 7,-1", for diagnostics.
    std::u16string ToString() const;

private:
    bool FObjects = true;
    void* Data = nullptr;
    bool FClearCreated;
    uint32_t FItemSize = sizeof(void*);
    uint32_t FItemSh = 0;
    uint32_t FItemMemSize = 0;
    int32_t FItemCount = 0;
    int32_t FItemAlloc = 0;
    int32_t FObjectCounter = 0;

    char* Slot(int32_t Index) const;
    bool HoldsPointer() const { return FItemSize >= sizeof(void*); }
    void Reallocate(int32_t NewAlloc);
    void* OpenItem(int32_t Index);
    void FreeObjects();
};
