// Open-addressing hash index over archive entries.
#include <cstring>

#include "archive/zep_archive_internal.h"
#include "archive/zep_entry_index.h"

namespace {

// First table size. It must be a power of two, because slots are picked with size - 1 as a mask,
// and Reserve only doubles it.
const size_t initialCapacity = 64;

// FNV-1a over the name's bytes, then a finaliser so the low bits that pick
// the slot depend on every byte.
uint32_t KeyOf(const char *name)
{
    uint32_t h = 2166136261u;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(name); *c; ++c)
        h = (h ^ *c) * 16777619u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

} // namespace

// Probes linearly from key & mask up to the first free slot. The stored key is compared before
// strcmp, so most mismatches cost no string compare. The loop always ends because Reserve keeps
// the table at most half full.
int64_t ZEPEntryIndex::Find(const std::vector<ZEPEntry> &entries, const char *name) const
{
    // No name has been indexed yet, and slots.size() - 1 would wrap.
    if (slots.empty())
        return -1;
    const uint32_t key = KeyOf(name);
    const size_t mask = slots.size() - 1;
    for (size_t slot = key & mask; slots[slot].position; slot = (slot + 1) & mask) {
        const Slot &candidate = slots[slot];
        if (candidate.key == key && strcmp(entries[candidate.position - 1].name, name) == 0)
            return candidate.position - 1;
    }
    return -1;
}

// Places each used slot again by its stored key, so no name is hashed twice. Building into a
// separate vector means a bad_alloc leaves slots as they were.
void ZEPEntryIndex::Rehash(size_t capacity)
{
    std::vector<Slot> grown(capacity, Slot{0, 0});
    for (const Slot &slot : slots) {
        if (!slot.position)
            continue;
        size_t at = slot.key & (capacity - 1);
        while (grown[at].position)
            at = (at + 1) & (capacity - 1);
        grown[at] = slot;
    }
    slots.swap(grown);
}

// Doubles until capacity is at least twice the names and never shrinks. For example, 100 names
// from an empty index go 64, 128, 256.
void ZEPEntryIndex::Reserve(size_t names)
{
    size_t capacity = slots.empty() ? initialCapacity : slots.size();
    while (capacity < names * 2)
        capacity *= 2;
    if (capacity != slots.size())
        Rehash(capacity);
}

void ZEPEntryIndex::Insert(const std::vector<ZEPEntry> &entries, uint32_t position)
{
    // Growth comes before the mask is read. With count 32, Reserve(33) needs 66 slots and grows 64
    // to 128.
    Reserve(count + 1);
    const uint32_t key = KeyOf(entries[position].name);
    const size_t mask = slots.size() - 1;
    size_t at = key & mask;
    while (slots[at].position)
        at = (at + 1) & mask;
    // Position + 1 keeps 0 free to mark an empty slot.
    slots[at] = Slot{key, position + 1};
    ++count;
}
