// Container writer, built on the pack chain and the block and record writers.
#include <cstring>
#include <new>

#include "archive/zep_archive.h"
#include "archive/zep_bytes.h"
#include "archive/zep_writer.h"

namespace {

const uint32_t headerSize = 12;
const size_t longestName = 65535;

void FreeEntry(ZEPEntry *entry)
{
    if (!entry)
        return;
    delete[] entry->name;
    delete entry;
}

bool WriteAll(FILE *f, const void *bytes, size_t count)
{
    return fwrite(bytes, 1, count, f) == count;
}

bool WriteWholeBlock(const ZEPBlock *block, FILE *f)
{
    return WriteBlock(block, f) == block->length;
}

} // namespace

ZEPWriter::ZEPWriter()
{
}

ZEPWriter::~ZEPWriter()
{
    for (Item &item : items) {
        FreeEntry(item.entry);
        delete item.block;
    }
}

int ZEPWriter::Add(const char *name, const unsigned char *data, int32_t length, uint32_t filterCode)
{
    if (!name || length < 0 || (length > 0 && !data))
        return 0;
    const size_t nameLength = strlen(name);
    if (nameLength == 0 || nameLength > longestName)
        return 0;

    uint32_t code = filterCode;
    ZEPBlock *block = ZEPPack(data, length, &code);
    ZEPEntry *entry = new (std::nothrow) ZEPEntry;
    char *nameCopy = new (std::nothrow) char[nameLength + 1];
    if (!block || !entry || !nameCopy) {
        delete block;
        delete entry;
        delete[] nameCopy;
        return 0;
    }
    memcpy(nameCopy, name, nameLength + 1);
    entry->name = nameCopy;
    entry->filterCode = code;
    entry->size = length;
    entry->offset = 0;
    entry->hash = NameHash(nameCopy);
    entry->source = nullptr;
    entry->next = nullptr;
    try {
        items.push_back(Item{entry, block});
    } catch (...) {
        FreeEntry(entry);
        delete block;
        return 0;
    }
    return 1;
}

// Layout: header, the resource records in the order added, then the
// directory block (its filter code, then the packed records).
int ZEPWriter::WriteStream(FILE *f, uint32_t directoryFilterCode)
{
    if (!f)
        return 0;
    const long start = ftell(f);
    if (start < 0 || start > INT32_MAX)
        return 0;

    uint64_t position = headerSize;
    int64_t directorySize = 0;
    for (Item &item : items) {
        item.entry->offset = static_cast<uint32_t>(position);
        position += 4 + static_cast<uint64_t>(item.block->length);
        directorySize += EntryRecordSize(item.entry);
        if (position > UINT32_MAX || directorySize > INT32_MAX)
            return 0;
    }

    unsigned char *records = new (std::nothrow) unsigned char[static_cast<size_t>(directorySize)];
    if (!records)
        return 0;
    int32_t recordPosition = 0;
    for (const Item &item : items)
        WriteEntryRecord(item.entry, records, &recordPosition);
    uint32_t directoryCode = directoryFilterCode;
    ZEPBlock *directory = ZEPPack(records, static_cast<int32_t>(directorySize), &directoryCode);
    delete[] records;
    if (!directory)
        return 0;
    if (position + 8 + directory->length > UINT32_MAX) {
        delete directory;
        return 0;
    }

    unsigned char header[headerSize] = {'Z', 'E', 'P', '3'};
    StoreU32(header + 4, static_cast<uint32_t>(position));
    StoreU32(header + 8, static_cast<uint32_t>(directorySize));
    unsigned char code[4];
    StoreU32(code, directoryCode);

    bool ok = WriteAll(f, header, headerSize);
    for (const Item &item : items)
        ok = ok && WriteWholeBlock(item.block, f);
    ok = ok && WriteAll(f, code, 4) && WriteWholeBlock(directory, f);
    delete directory;
    return ok && fflush(f) == 0 && !ferror(f) ? 1 : 0;
}

int ZEPWriter::WriteFile(const char *path, uint32_t directoryFilterCode)
{
    if (!path)
        return 0;
    FILE *f = fopen(path, "wb");
    if (!f)
        return 0;
    const int written = WriteStream(f, directoryFilterCode);
    if (fclose(f) != 0 || !written) {
        remove(path);
        return 0;
    }
    return 1;
}

// The trailer after the container holds the distance from the end of the
// file back to the container's first byte, then "3ZEP".
int ZEPWriter::AppendToFile(const char *path, uint32_t directoryFilterCode)
{
    if (!path)
        return 0;
    FILE *f = fopen(path, "r+b");
    if (!f)
        return 0;
    bool ok = fseek(f, 0, SEEK_END) == 0;
    const long start = ok ? ftell(f) : -1;
    ok = start >= 0 && WriteStream(f, directoryFilterCode);
    const long end = ok ? ftell(f) : -1;
    const int64_t distance = static_cast<int64_t>(end) + 8 - start;
    ok = ok && end >= start && distance <= UINT32_MAX;
    if (ok) {
        unsigned char trailer[8] = {0, 0, 0, 0, '3', 'Z', 'E', 'P'};
        StoreU32(trailer, static_cast<uint32_t>(distance));
        ok = WriteAll(f, trailer, 8);
    }
    if (fclose(f) != 0)
        ok = false;
    return ok ? 1 : 0;
}
