// Container writer, built on the pack chain and the block and record writers.
#include <cstring>
#include <memory>
#include <new>

#include "archive/zep_archive_internal.h"
#include "archive/zep_format.h"
#include "archive/zep_writer.h"

// The name string lives here, and entry.name is pointed at it only in WriteStream. Growing items
// moves Items, which can move a string's characters.
struct ZEPWriter::Item {
    std::string name;
    ZEPEntry entry;                     // size and the code ZEPPack settled on; name set when written
    std::unique_ptr<ZEPBlock> block;    // the packed bytes
};

namespace {

bool WriteAll(FILE *f, const void *bytes, size_t count)
{
    return fwrite(bytes, 1, count, f) == count;
}

bool WriteWholeBlock(const ZEPBlock *block, FILE *f)
{
    // True only when WriteBlock reports the block's whole length.
    return WriteBlock(block, f) == block->length;
}

} // namespace

ZEPWriter::ZEPWriter()
{
}

ZEPWriter::~ZEPWriter()
{
}

int ZEPWriter::Count() const
{
    return static_cast<int>(items.size());
}

// Packs at once, so data need not outlive the call. After a best search, code holds the chosen
// compressor. Names must fit the u16 length field.
int ZEPWriter::Add(const char *name, const unsigned char *data, int32_t length, uint32_t filterCode)
{
    if (!name || length < 0 || (length > 0 && !data))
        return 0;
    const size_t nameLength = strlen(name);
    if (nameLength == 0 || nameLength > zepLongestName)
        return 0;

    uint32_t code = filterCode;
    std::unique_ptr<ZEPBlock> block(ZEPPack(data, length, &code));
    if (!block)
        return 0;
    // A bad_alloc from the name copy or push_back returns 0, and the block is released with its
    // unique_ptr.
    try {
        Item item;
        item.name = name;
        item.entry.filterCode = code;
        item.entry.size = length;
        item.entry.hash = NameHash(name);
        item.block = std::move(block);
        items.push_back(std::move(item));
    } catch (const std::bad_alloc &) {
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

    // Offsets are counted from the container's first byte, so a container appended after other
    // data needs no change. 64-bit, so passing UINT32_MAX is caught before truncating.
    uint64_t position = zepHeaderBytes;
    int64_t directorySize = 0;
    for (Item &item : items) {
        item.entry.name = item.name.c_str();
        item.entry.offset = static_cast<uint32_t>(position);
        // Each record is a u32 length and its bytes. A 100-byte block at offset zepHeaderBytes
        // puts the next one at zepHeaderBytes + zepBlockLengthBytes + 100.
        position += zepBlockLengthBytes + static_cast<uint64_t>(item.block->length);
        directorySize += EntryRecordSize(&item.entry);
        if (position > UINT32_MAX || directorySize > INT32_MAX)
            return 0;
    }

    // All entry records are built in one array so the directory can be packed as a single block.
    std::unique_ptr<unsigned char[]> records(new (std::nothrow) unsigned char[static_cast<size_t>(directorySize)]);
    if (!records)
        return 0;
    int32_t recordPosition = 0;
    for (const Item &item : items)
        WriteEntryRecord(&item.entry, records.get(), &recordPosition);
    uint32_t directoryCode = directoryFilterCode;
    std::unique_ptr<ZEPBlock> directory(ZEPPack(records.get(), static_cast<int32_t>(directorySize), &directoryCode));
    // The unpacked records are freed before writing to lower peak memory.
    records.reset();
    // The directory's filter code and block must also end within u32 range. position is the
    // directory offset stored in the header.
    if (!directory || position + zepFilterCodeBytes + zepBlockLengthBytes + directory->length > UINT32_MAX)
        return 0;

    unsigned char header[zepHeaderBytes];
    memcpy(header, zepHeaderMagic, 4);
    StoreU32(header + zepHeaderDirectoryOffsetAt, static_cast<uint32_t>(position));
    StoreU32(header + zepHeaderDirectorySizeAt, static_cast<uint32_t>(directorySize));
    unsigned char code[zepFilterCodeBytes];
    StoreU32(code, directoryCode);

    // Writes follow the order used to compute the offsets above. The first failed write stops the
    // rest.
    bool ok = WriteAll(f, header, zepHeaderBytes);
    for (const Item &item : items)
        ok = ok && WriteWholeBlock(item.block.get(), f);
    ok = ok && WriteAll(f, code, zepFilterCodeBytes) && WriteWholeBlock(directory.get(), f);
    // fflush and ferror catch errors that buffered writes report late.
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
    // Any failure, a failed close included, removes the partial file.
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
    // r+b needs an existing file. A failed append is not undone, so bytes already written stay.
    FILE *f = fopen(path, "r+b");
    if (!f)
        return 0;
    bool ok = AppendStream(f, directoryFilterCode);
    if (fclose(f) != 0)
        ok = false;
    return ok ? 1 : 0;
}

int ZEPWriter::AppendStream(FILE *f, uint32_t directoryFilterCode)
{
    if (!f)
        return 0;
    bool ok = fseek(f, 0, SEEK_END) == 0;
    const long start = ok ? ftell(f) : -1;
    ok = start >= 0 && WriteStream(f, directoryFilterCode);
    const long end = ok ? ftell(f) : -1;
    // The distance runs from the end of the trailer back to start. A 500-byte container at 1000
    // ends at 1500, so the distance is 500 + zepTrailerBytes.
    const int64_t distance = static_cast<int64_t>(end) + zepTrailerBytes - start;
    ok = ok && end >= start && distance <= UINT32_MAX;
    if (ok) {
        unsigned char trailer[zepTrailerBytes];
        StoreU32(trailer, static_cast<uint32_t>(distance));
        memcpy(trailer + 4, zepTrailerMagic, 4);
        ok = WriteAll(f, trailer, zepTrailerBytes) && fflush(f) == 0;
    }
    return ok ? 1 : 0;
}
