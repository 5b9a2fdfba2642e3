// A hash index beside an archive's entry list. The list stays the record of
// truth (order, ownership); the index only makes FindEntry and the merge of
// a directory independent of the number of names already held. It hashes
// names with a hash of its own: NameHash leaves many similar names (such as
// numbered files) on the same value.
#ifndef ZEP_ENTRY_INDEX_H
#define ZEP_ENTRY_INDEX_H

#include <cstdint>

struct ZEPEntry;

struct ZEPEntryIndexSlot {
    uint32_t key;       // the index's hash of the entry's name
    ZEPEntry *entry;    // null when the slot is free
};

struct ZEPEntryIndex {
    ZEPEntryIndexSlot *slots;   // open addressing, capacity a power of two
    uint32_t capacity;
    uint32_t count;
};

// A new index over every entry of the list, or null when memory runs out.
ZEPEntryIndex *IndexBuild(ZEPEntry *list);
void IndexDestroy(ZEPEntryIndex *index);
// The entry with exactly that name, or null.
ZEPEntry *IndexFind(const ZEPEntryIndex *index, const char *name);
// Adds an entry whose name is not yet indexed; false when memory runs out
// (the index is then unusable and must be destroyed).
bool IndexInsert(ZEPEntryIndex *index, ZEPEntry *entry);

// Makes room for that many more entries at once (a hint: false only means
// the table will grow later instead).
bool IndexReserve(ZEPEntryIndex *index, uint32_t additional);
// Starts loading the slot where a name of those bytes would go, so that a
// lookup a few records later does not wait for memory.
void IndexPrefetch(const ZEPEntryIndex *index, const unsigned char *name, uint32_t length);

#endif
