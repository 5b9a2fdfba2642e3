// Reading resources of an open archive.
#include <climits>
#include <cstring>

#include "archive/zep_archive.h"

namespace {

bool SeekTo(FILE *file, int64_t position)
{
    return position >= 0 && position <= LONG_MAX &&
           fseek(file, static_cast<long>(position), SEEK_SET) == 0;
}

int64_t RecordPosition(const ZEPEntry *entry)
{
    return static_cast<int64_t>(entry->source->base) + entry->offset;
}

} // namespace

// A path source reopens its file for every read; a stream source lends its own.
FILE *ZEPArchive::StreamFor(const ZEPEntry *entry)
{
    if (entry->source->file)
        return entry->source->file;
    return entry->source->path ? fopen(entry->source->path, "rb") : nullptr;
}

unsigned char *ZEPArchive::ReadResource(const char *name, int32_t *size)
{
    if (size)
        *size = 0;
    ZEPEntry *entry = FindEntry(name);
    if (!entry)
        return nullptr;
    if (size)
        *size = entry->size;

    FILE *stream = StreamFor(entry);
    if (!stream)
        return nullptr;
    ZEPBlock *block = SeekTo(stream, RecordPosition(entry)) ? ReadBlock(stream) : nullptr;
    if (stream != entry->source->file)
        fclose(stream);
    if (!block)
        return nullptr;

    int32_t length = 0;
    unsigned char *bytes = ZEPUnpack(block, entry->filterCode, &length);
    delete block;
    // A caller sizes its reads by the entry's size, so bytes are handed out
    // only when the resource unpacked to exactly that many.
    if (bytes && length != entry->size) {
        delete[] bytes;
        return nullptr;
    }
    return bytes;
}

int32_t ZEPArchive::ReadResourceInto(const char *name, unsigned char *destination, int32_t capacity)
{
    int32_t size = 0;
    unsigned char *bytes = ReadResource(name, &size);
    if (!bytes)
        return 0;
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
    ZEPEntry *entry = FindEntry(name);
    return entry ? entry->size : 0;
}

int ZEPArchive::HasResource(const char *name)
{
    return FindEntry(name) ? 1 : 0;
}

FILE *ZEPArchive::OpenResourceStream(const char *name)
{
    ZEPEntry *entry = FindEntry(name);
    if (!entry)
        return nullptr;
    FILE *stream = StreamFor(entry);
    if (!stream)
        return nullptr;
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
    for (ZEPSource *source = sources; source; source = source->next)
        if (source->file == stream)
            return;
    fclose(stream);
}

uint32_t ZEPArchive::ResourceOffset(const char *name)
{
    ZEPEntry *entry = FindEntry(name);
    return entry ? static_cast<uint32_t>(entry->source->base) + entry->offset : 0;
}

const char *ZEPArchive::CompressorDescription(const char *name)
{
    ZEPEntry *entry = FindEntry(name);
    return entry ? ZEPResourceFilter::DescriptionOf(entry->filterCode & 0x0000FFFF) : nullptr;
}

const char *ZEPArchive::PreFilterDescription(const char *name)
{
    ZEPEntry *entry = FindEntry(name);
    return entry ? ZEPResourceFilter::DescriptionOf(entry->filterCode & 0x00FF0000) : nullptr;
}

const char *ZEPArchive::PostFilterDescription(const char *name)
{
    ZEPEntry *entry = FindEntry(name);
    return entry ? ZEPResourceFilter::DescriptionOf(entry->filterCode & 0xFF000000) : nullptr;
}
