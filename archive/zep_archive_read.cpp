// Reading resources of an open archive.
#include <cstring>
#include <memory>

#include "archive/zep_archive_internal.h"
#include "archive/zep_format.h"
#include "archive/zep_regular_file.h"

namespace {

// Added in 64 bits, so base plus offset is never cut to 32 bits before the seek.
int64_t RecordPosition(const ZEPEntry *entry)
{
    return static_cast<int64_t>(entry->source->base) + entry->offset;
}

// A path source reopens its file for every read; a stream source lends its own.
FILE *StreamFor(const ZEPEntry *entry)
{
    // Every entry of a stream source shares that one FILE. Each read therefore seeks to its record
    // first and never relies on where the stream was left.
    if (entry->source->file)
        return entry->source->file.get();
    // A path source gets a new FILE for each read. The reader closes it afterwards, or hands it
    // back through CloseResourceStream.
    return entry->source->path.empty() ? nullptr : ZEPOpenRegularFile(entry->source->path.c_str());
}

// Null both when the archive got no contents at construction and when the name is absent.
ZEPEntry *Find(const std::unique_ptr<ZEPArchiveContents> &contents, const char *name)
{
    return contents ? contents->FindEntry(name) : nullptr;
}

} // namespace

unsigned char *ZEPArchive::ReadResource(const char *name, int32_t *size)
{
    return ReadResource(name, size, UINT32_MAX);
}

// The entry's size bounds everything read for it: a caller sizes its reads
// by that size, so bytes are handed out only when the resource unpacked to
// exactly that many, and unpacking stops as soon as it passes them.
unsigned char *ZEPArchive::ReadResource(const char *name, int32_t *size, uint32_t largest)
{
    // *size is 0 for an absent name. Once the entry is found it stays the entry's size, even if
    // reading later fails.
    if (size)
        *size = 0;
    ZEPEntry *entry = Find(contents, name);
    if (!entry)
        return nullptr;
    if (size)
        *size = entry->size;
    // The smaller of the two limits applies. For example, largest 1000 under the default 256 MiB
    // gives 1000, so an entry of size 1001 is refused before any file access.
    const uint32_t limit = largest < contents->limits.resourceBytes ? largest : contents->limits.resourceBytes;
    if (entry->size < 0 || static_cast<uint32_t>(entry->size) > limit)
        return nullptr;
    const uint32_t expected = static_cast<uint32_t>(entry->size);

    FILE *stream = StreamFor(entry);
    if (!stream)
        return nullptr;
    // The stored run may be up to StoredBound(expected) bytes. For expected 1000 that is 1000 +
    // 500 + 4096 = 5596.
    std::unique_ptr<ZEPBlock> block(SeekTo(stream, RecordPosition(entry)) ? ReadBlock(stream, StoredBound(expected))
                                                                           : nullptr);
    // Only a stream opened for this read is closed; a stream source's own FILE stays open.
    if (stream != entry->source->file.get())
        fclose(stream);
    if (!block)
        return nullptr;

    int32_t length = 0;
    std::unique_ptr<unsigned char[]> bytes(ZEPUnpack(block.get(), entry->filterCode, &length, expected));
    // Output shorter than the entry's size is refused as well as output that is longer.
    return bytes && length == entry->size ? bytes.release() : nullptr;
}

int32_t ZEPArchive::ReadResourceInto(const char *name, unsigned char *destination, int32_t capacity)
{
    int32_t size = 0;
    // The whole resource is unpacked even when capacity is smaller.
    unsigned char *bytes = ReadResource(name, &size);
    if (!bytes)
        return 0;
    // size 300 with capacity 100 copies 100 bytes. A negative capacity or a null destination
    // copies nothing and returns 0.
    int32_t count = size < capacity ? size : capacity;
    if (count < 0 || !destination)
        count = 0;
    if (count > 0)
        memcpy(destination, bytes, static_cast<size_t>(count));
    delete[] bytes;
    return count;
}

int32_t ZEPArchive::ResourceSize(const char *name)
{
    ZEPEntry *entry = Find(contents, name);
    return entry ? entry->size : 0;
}

int ZEPArchive::HasResource(const char *name)
{
    return Find(contents, name) ? 1 : 0;
}

FILE *ZEPArchive::OpenResourceStream(const char *name)
{
    ZEPEntry *entry = Find(contents, name);
    if (!entry)
        return nullptr;
    FILE *stream = StreamFor(entry);
    if (!stream)
        return nullptr;
    // The +4 skips the block's length word, leaving the stream at the first packed byte.
    if (!SeekTo(stream, RecordPosition(entry) + 4)) {
        CloseResourceStream(stream);
        return nullptr;
    }
    return stream;
}

void ZEPArchive::CloseResourceStream(FILE *stream)
{
    if (!stream)
        return;
    // Streams are matched by pointer, so a source's own stream is never closed here.
    if (contents)
        for (const auto &source : contents->sources)
            if (source->file.get() == stream)
                return;
    fclose(stream);
}

uint32_t ZEPArchive::ResourceOffset(const char *name)
{
    ZEPEntry *entry = Find(contents, name);
    return entry ? static_cast<uint32_t>(entry->source->base) + entry->offset : 0;
}

const char *ZEPArchive::CompressorDescription(const char *name)
{
    ZEPEntry *entry = Find(contents, name);
    // The low 16 bits of the code name the compressor, bits 16–23 the pre-filter and bits 24–31
    // the post-filter, as the unpack chain reads them.
    return entry ? ZEPResourceFilter::DescriptionOf(entry->filterCode & 0x0000FFFF) : nullptr;
}

const char *ZEPArchive::PreFilterDescription(const char *name)
{
    ZEPEntry *entry = Find(contents, name);
    return entry ? ZEPResourceFilter::DescriptionOf(entry->filterCode & 0x00FF0000) : nullptr;
}

const char *ZEPArchive::PostFilterDescription(const char *name)
{
    ZEPEntry *entry = Find(contents, name);
    return entry ? ZEPResourceFilter::DescriptionOf(entry->filterCode & 0xFF000000) : nullptr;
}
