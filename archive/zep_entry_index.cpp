// Open-addressing hash index over archive entries.
#include <cstring>
#include <new>

#include "archive/zep_archive.h"
#include "archive/zep_entry_index.h"

namespace {

const uint32_t initialCapacity = 64;

uint32_t SlotOf(int32_t hash, uint32_t capacity)
{
    // Spread the name hash over the table (Fibonacci hashing).
    return (static_cast<uint32_t>(hash) * 2654435769u) & (capacity - 1);
}

void PutSlot(ZEPEntry **slots, uint32_t capacity, ZEPEntry *entry)
{
    uint32_t slot = SlotOf(entry->hash, capacity);
    while (slots[slot])
        slot = (slot + 1) & (capacity - 1);
    slots[slot] = entry;
}

bool Grow(ZEPEntryIndex *index)
{
    if (index->capacity > 0x40000000u)
        return false;
    const uint32_t capacity = index->capacity * 2;
    ZEPEntry **slots = new (std::nothrow) ZEPEntry *[capacity]();
    if (!slots)
        return false;
    for (uint32_t i = 0; i < index->capacity; ++i)
        if (index->slots[i])
            PutSlot(slots, capacity, index->slots[i]);
    delete[] index->slots;
    index->slots = slots;
    index->capacity = capacity;
    return true;
}

} // namespace

ZEPEntryIndex *IndexBuild(ZEPEntry *list)
{
    ZEPEntryIndex *index = new (std::nothrow) ZEPEntryIndex;
    if (!index)
        return nullptr;
    index->capacity = initialCapacity;
    index->count = 0;
    index->slots = new (std::nothrow) ZEPEntry *[initialCapacity]();
    if (!index->slots) {
        delete index;
        return nullptr;
    }
    for (ZEPEntry *entry = list; entry; entry = entry->next) {
        if (!IndexInsert(index, entry)) {
            IndexDestroy(index);
            return nullptr;
        }
    }
    return index;
}

void IndexDestroy(ZEPEntryIndex *index)
{
    if (!index)
        return;
    delete[] index->slots;
    delete index;
}

ZEPEntry *IndexFind(const ZEPEntryIndex *index, const char *name, int32_t hash)
{
    uint32_t slot = SlotOf(hash, index->capacity);
    for (ZEPEntry *entry; (entry = index->slots[slot]) != nullptr;
         slot = (slot + 1) & (index->capacity - 1))
        if (entry->hash == hash && strcmp(entry->name, name) == 0)
            return entry;
    return nullptr;
}

bool IndexInsert(ZEPEntryIndex *index, ZEPEntry *entry)
{
    // Keep the table at most half full so probe runs stay short.
    if ((index->count + 1) * 2 > index->capacity && !Grow(index))
        return false;
    PutSlot(index->slots, index->capacity, entry);
    ++index->count;
    return true;
}
