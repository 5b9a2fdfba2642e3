// Open-addressing hash index over archive entries.
#include <cstring>
#include <new>

#include "archive/zep_archive.h"
#include "archive/zep_entry_index.h"

namespace {

const uint32_t initialCapacity = 64;

// FNV-1a over the name's bytes, then a finaliser so the low bits that pick
// the slot depend on every byte.
uint32_t Finish(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

uint32_t KeyOf(const char *name)
{
    uint32_t h = 2166136261u;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(name); *c; ++c)
        h = (h ^ *c) * 16777619u;
    return Finish(h);
}

void PutSlot(ZEPEntryIndexSlot *slots, uint32_t capacity, uint32_t key, ZEPEntry *entry)
{
    uint32_t slot = key & (capacity - 1);
    while (slots[slot].entry)
        slot = (slot + 1) & (capacity - 1);
    slots[slot].key = key;
    slots[slot].entry = entry;
}

bool Grow(ZEPEntryIndex *index, uint32_t capacity)
{
    ZEPEntryIndexSlot *slots = new (std::nothrow) ZEPEntryIndexSlot[capacity]();
    if (!slots)
        return false;
    for (uint32_t i = 0; i < index->capacity; ++i)
        if (index->slots[i].entry)
            PutSlot(slots, capacity, index->slots[i].key, index->slots[i].entry);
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
    index->slots = new (std::nothrow) ZEPEntryIndexSlot[initialCapacity]();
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

ZEPEntry *IndexFind(const ZEPEntryIndex *index, const char *name)
{
    const uint32_t key = KeyOf(name);
    for (uint32_t slot = key & (index->capacity - 1); index->slots[slot].entry;
         slot = (slot + 1) & (index->capacity - 1)) {
        const ZEPEntryIndexSlot &candidate = index->slots[slot];
        if (candidate.key == key && strcmp(candidate.entry->name, name) == 0)
            return candidate.entry;
    }
    return nullptr;
}

bool IndexInsert(ZEPEntryIndex *index, ZEPEntry *entry)
{
    // Keep the table at most half full so probe runs stay short.
    if ((index->count + 1) * 2 > index->capacity &&
        (index->capacity > 0x40000000u || !Grow(index, index->capacity * 2)))
        return false;
    PutSlot(index->slots, index->capacity, KeyOf(entry->name), entry);
    ++index->count;
    return true;
}

bool IndexReserve(ZEPEntryIndex *index, uint32_t additional)
{
    const uint64_t wanted = (static_cast<uint64_t>(index->count) + additional) * 2;
    uint64_t capacity = index->capacity;
    while (capacity < wanted)
        capacity *= 2;
    if (capacity == index->capacity)
        return true;
    return capacity <= 0x80000000u && Grow(index, static_cast<uint32_t>(capacity));
}

void IndexPrefetch(const ZEPEntryIndex *index, const unsigned char *name, uint32_t length)
{
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < length && name[i]; ++i)
        h = (h ^ name[i]) * 16777619u;
    __builtin_prefetch(&index->slots[Finish(h) & (index->capacity - 1)]);
}
