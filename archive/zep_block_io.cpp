// On-disk pieces shared by the reader and writers: the name hash, blocks
// (u32 length + bytes) and entry records.
#include <cstring>
#include <memory>
#include <new>

#include "archive/zep_archive_internal.h"
#include "archive/zep_format.h"

namespace {

size_t RecordNameLength(const ZEPEntry *entry)
{
    if (!entry || !entry->name)
        return 0;
    const size_t length = strlen(entry->name);
    return length < zepLongestName ? length : zepLongestName;
}

// Bytes left between the stream's position and its end, or -1.
int64_t BytesLeft(FILE *stream)
{
    const long here = ftell(stream);
    if (here < 0 || fseek(stream, 0, SEEK_END) != 0)
        return -1;
    const long end = ftell(stream);
    if (end < here || fseek(stream, here, SEEK_SET) != 0)
        return -1;
    return end - here;
}

} // namespace

int32_t NameHash(const char *name)
{
    uint32_t h = 0;
    if (!name)
        return 0;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(name); *c; ++c) {
        // Arithmetic right shift of the signed value, written out so that
        // it does not depend on how the compiler shifts negative numbers.
        const uint32_t shiftedRight = (h & 0x80000000u) ? ~(~h >> 11) : h >> 11;
        h = ((h << 21) + shiftedRight) ^ *c;
    }
    return static_cast<int32_t>(h);
}

uint32_t StoredBound(uint32_t limit)
{
    const uint64_t bound = static_cast<uint64_t>(limit) + limit / 2 + 4096;
    return bound > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bound);
}

ZEPBlock *ReadBlock(FILE *stream, uint32_t largest)
{
    if (!stream)
        return nullptr;
    unsigned char word[zepBlockLengthBytes];
    if (fread(word, 1, zepBlockLengthBytes, stream) != zepBlockLengthBytes)
        return nullptr;
    const uint32_t length = LoadU32(word);

    // The length word is checked against the caller's limit and what the
    // file holds before anything is allocated for it.
    const int64_t left = length > largest ? -1 : BytesLeft(stream);
    if (left < 0 || left < static_cast<int64_t>(length))
        return nullptr;

    std::unique_ptr<ZEPBlock> block(new (std::nothrow) ZEPBlock);
    if (!block)
        return nullptr;
    block->data = new (std::nothrow) unsigned char[length];
    if (!block->data || fread(block->data, 1, length, stream) != length)
        return nullptr;
    block->length = length;
    return block.release();
}

uint32_t WriteBlock(const ZEPBlock *block, FILE *stream)
{
    if (!block || !stream || (block->length > 0 && !block->data))
        return 0;
    unsigned char word[zepBlockLengthBytes];
    StoreU32(word, block->length);
    if (fwrite(word, 1, zepBlockLengthBytes, stream) != zepBlockLengthBytes)
        return 0;
    if (block->length == 0)
        return 0;
    return static_cast<uint32_t>(fwrite(block->data, 1, block->length, stream));
}

int32_t EntryRecordSize(const ZEPEntry *entry)
{
    return static_cast<int32_t>(zepEntryRecordHeader + RecordNameLength(entry));
}

void WriteEntryRecord(const ZEPEntry *entry, unsigned char *buffer, int32_t *position)
{
    if (!entry || !buffer || !position)
        return;
    const size_t nameLength = RecordNameLength(entry);
    unsigned char *record = buffer + *position;
    StoreU32(record + zepEntrySizeAt, static_cast<uint32_t>(entry->size));
    StoreU32(record + zepEntryOffsetAt, entry->offset);
    StoreU32(record + zepEntryCodeAt, entry->filterCode);
    StoreU16(record + zepEntryNameLengthAt, static_cast<uint16_t>(nameLength));
    if (nameLength > 0)
        memcpy(record + zepEntryRecordHeader, entry->name, nameLength);
    *position += EntryRecordSize(entry);
}
