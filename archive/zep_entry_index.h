// A hash index beside an archive's entries, so that FindEntry and the merge
// of a directory do not depend on the number of names already held. It
// hashes names with a hash of its own: NameHash leaves many similar names
// (such as numbered files) on the same value.
#ifndef ZEP_ENTRY_INDEX_H
#define ZEP_ENTRY_INDEX_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct ZEPEntry;

class ZEPEntryIndex {
public:
    // Position in entries of the entry with exactly that name, or -1.
    int64_t Find(const std::vector<ZEPEntry> &entries, const char *name) const;
    // Makes room for that many names in all. Throws std::bad_alloc.
    void Reserve(size_t names);
    // Indexes entries[position], whose name is not indexed yet. Throws
    // std::bad_alloc (the index is then unchanged).
    void Insert(const std::vector<ZEPEntry> &entries, uint32_t position);

private:
    struct Slot {
        uint32_t key;       // the index's hash of the name
        uint32_t position;  // position in entries + 1; 0 when the slot is free
    };
    std::vector<Slot> slots;  // open addressing, size a power of two, at most half full
    size_t count = 0;

    void Rehash(size_t capacity);
};

#endif
