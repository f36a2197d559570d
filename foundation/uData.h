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
    // Turns the array into a record array of items N bytes long.
    void SetItemSize(uint32_t N);
    uint32_t ItemSh() const { return FItemSh; }
    uint32_t ItemMemSize() const { return FItemMemSize; }
    int32_t Index() const { return FObjectCounter; }
    int32_t Count() const { return FItemCount; }
    int32_t Allocated() const { return FItemAlloc; }

    void* Add();
    void* Add(const void* P);
    void Add(TObject* NewObject);
    void* Insert(int32_t Index);
    void Insert(int32_t Index, TObject* Item);
    void SetCount(int32_t NewCount);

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
    void Swap(int32_t I1, int32_t I2);
    bool IsEmpty() const { return FItemCount == 0; }

    // Iteration over addresses: GetFirst, then Next until P is null.
    void Next(void*& P);
    // Iteration over objects.
    TObject* First();
    TObject* Next();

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

    void* OpenItem(int32_t Index);
    void FreeObjects();
};
