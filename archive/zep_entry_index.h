// A hash index beside an archive's entry list. The list stays the record of
// truth (order, ownership); the index only makes FindEntry and the merge of
// a directory independent of the number of names already held.
#ifndef ZEP_ENTRY_INDEX_H
#define ZEP_ENTRY_INDEX_H

#include <cstdint>

struct ZEPEntry;

struct ZEPEntryIndex {
    ZEPEntry **slots;    // open addressing, capacity a power of two
    uint32_t capacity;
    uint32_t count;
};

// A new index over every entry of the list, or null when memory runs out.
ZEPEntryIndex *IndexBuild(ZEPEntry *list);
void IndexDestroy(ZEPEntryIndex *index);
// The entry with that name (hash is NameHash(name)), or null.
ZEPEntry *IndexFind(const ZEPEntryIndex *index, const char *name, int32_t hash);
// Adds an entry whose name is not yet indexed; false when memory runs out
// (the index is then unusable and must be destroyed).
bool IndexInsert(ZEPEntryIndex *index, ZEPEntry *entry);

#endif
