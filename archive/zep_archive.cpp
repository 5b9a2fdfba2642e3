// Opening archives: finding a container, reading and merging its directory.
#include <climits>
#include <cstring>
#include <new>

#include "archive/zep_archive.h"
#include "archive/zep_bytes.h"
#include "archive/zep_entry_index.h"

namespace {

const char headerMagic[4] = {'Z', 'E', 'P', '3'};
const char trailerMagic[4] = {'3', 'Z', 'E', 'P'};
const uint32_t entryRecordHeader = 14;

bool ReadExactly(FILE *file, unsigned char *bytes, size_t count)
{
    return fread(bytes, 1, count, file) == count;
}

bool SeekTo(FILE *file, int64_t position)
{
    return position >= 0 && position <= LONG_MAX &&
           fseek(file, static_cast<long>(position), SEEK_SET) == 0;
}

bool MagicAt(FILE *file, const char magic[4])
{
    unsigned char bytes[4];
    return ReadExactly(file, bytes, 4) && memcmp(bytes, magic, 4) == 0;
}

// Finds H through the "3ZEP" trailer: the file's last 8 bytes hold the
// distance from the end back to the container's magic.
bool FindThroughTrailer(FILE *file, int64_t *header)
{
    if (fseek(file, -4, SEEK_END) != 0 || !MagicAt(file, trailerMagic))
        return false;
    unsigned char word[4];
    if (fseek(file, -8, SEEK_END) != 0 || !ReadExactly(file, word, 4))
        return false;
    if (fseek(file, 0, SEEK_END) != 0)
        return false;
    const int64_t fileLength = ftell(file);
    const int64_t position = fileLength - static_cast<int64_t>(LoadU32(word));
    if (fileLength < 0 || position < 0 || position > INT32_MAX)
        return false;
    if (!SeekTo(file, position) || !MagicAt(file, headerMagic))
        return false;
    *header = position;
    return true;
}

const int prefetchDistance = 8;

// Prefetches the index slot of the record at position (when there is an
// index); returns the next record's position, end when there is none.
uint32_t PrefetchRecord(const ZEPEntryIndex *index, const unsigned char *directory, uint32_t position,
                        uint32_t end)
{
    if (end - position < entryRecordHeader)
        return end;
    const uint32_t nameLength = LoadU16(directory + position + 12);
    if (end - position - entryRecordHeader < nameLength)
        return end;
    if (index)
        IndexPrefetch(index, directory + position + entryRecordHeader, nameLength);
    return position + entryRecordHeader + nameLength;
}

char *CopyString(const char *text, size_t length)
{
    char *copy = new (std::nothrow) char[length + 1];
    if (!copy)
        return nullptr;
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

} // namespace

ZEPArchive::ZEPArchive() : sources(nullptr), entries(nullptr), index(nullptr)
{
}

ZEPArchive::~ZEPArchive()
{
    while (sources) {
        ZEPSource *next = sources->next;
        delete[] sources->path;
        if (sources->file)
            fclose(sources->file);
        delete sources;
        sources = next;
    }
    while (entries) {
        ZEPEntry *next = entries->next;
        delete[] entries->name;
        delete entries;
        entries = next;
    }
    IndexDestroy(index);
}

ZEPArchive *ZEPArchive::Open(const char *path, int32_t base)
{
    ZEPArchive *archive = new (std::nothrow) ZEPArchive;
    if (archive && !archive->AddContainer(path, base)) {
        delete archive;
        return nullptr;
    }
    return archive;
}

ZEPArchive *ZEPArchive::OpenStream(FILE *stream)
{
    ZEPArchive *archive = new (std::nothrow) ZEPArchive;
    if (archive && !archive->AddContainerStream(stream)) {
        delete archive;
        return nullptr;
    }
    return archive;
}

int ZEPArchive::AddContainer(const char *path, int32_t base)
{
    if (!path)
        return 0;
    FILE *file = fopen(path, "rb");
    if (!file)
        return 0;
    return AddOpenedContainer(file, base, path, false);
}

int ZEPArchive::AddContainerStream(FILE *stream)
{
    if (!stream)
        return 0;
    // A stream already owned by a source would be closed twice.
    for (ZEPSource *source = sources; source; source = source->next)
        if (source->file == stream)
            return 0;
    const long position = ftell(stream);
    if (position < 0 || position > INT32_MAX) {
        fclose(stream);
        return 0;
    }
    return AddOpenedContainer(stream, static_cast<int32_t>(position), nullptr, true);
}

// Shared by both adds. A path source's file is closed here in every case; a
// stream is closed only when no container is found, and owned by the new
// source on success.
int ZEPArchive::AddOpenedContainer(FILE *file, int32_t base, const char *path, bool ownStream)
{
    int64_t header = base;
    const bool magicAtBase = SeekTo(file, base) && MagicAt(file, headerMagic);
    if (!magicAtBase && !FindThroughTrailer(file, &header)) {
        fclose(file);
        return 0;
    }

    unsigned char fields[8];
    uint32_t directorySize = 0;
    ZEPBlock *packedDirectory = nullptr;
    uint32_t directoryCode = 0;
    if (SeekTo(file, header + 4) && ReadExactly(file, fields, 8)) {
        directorySize = LoadU32(fields + 4);
        unsigned char code[4];
        if (SeekTo(file, header + LoadU32(fields)) && ReadExactly(file, code, 4)) {
            directoryCode = LoadU32(code);
            packedDirectory = ReadBlock(file);
        }
    }
    if (!ownStream)
        fclose(file);
    if (!packedDirectory)
        return 0;

    int32_t directoryLength = 0;
    unsigned char *directory = ZEPUnpack(packedDirectory, directoryCode, &directoryLength);
    delete packedDirectory;
    if (!directory)
        return 0;

    ZEPSource *source = new (std::nothrow) ZEPSource;
    char *pathCopy = path ? CopyString(path, strlen(path)) : nullptr;
    if (!source || (path && !pathCopy)) {
        delete source;
        delete[] pathCopy;
        delete[] directory;
        return 0;
    }
    source->file = ownStream ? file : nullptr;
    source->path = pathCopy;
    source->base = static_cast<int32_t>(header);
    source->next = sources;
    sources = source;

    MergeDirectory(directory, static_cast<uint32_t>(directoryLength), directorySize, source);
    delete[] directory;
    return 1;
}

// Takes records while the position is below the directory size from the
// header (a signed comparison) and the whole record lies inside what was
// unpacked; a record that would run past either ends the parse, and the
// names taken so far stay.
void ZEPArchive::MergeDirectory(const unsigned char *directory, uint32_t available,
                                uint32_t declaredSize, ZEPSource *source)
{
    if (static_cast<int32_t>(declaredSize) <= 0)
        return;
    const uint32_t end = declaredSize < available ? declaredSize : available;
    if (!index)
        index = IndexBuild(entries);
    if (index) {
        uint32_t records = 0;
        for (uint32_t position = 0; position < end; position = PrefetchRecord(nullptr, directory, position, end))
            ++records;
        IndexReserve(index, records);
    }

    // A second cursor runs a few records ahead and prefetches the index
    // slots their names will probe.
    uint32_t ahead = 0;
    for (int i = 0; i < prefetchDistance; ++i)
        ahead = PrefetchRecord(index, directory, ahead, end);

    for (uint32_t position = 0; position < end;) {
        ahead = PrefetchRecord(index, directory, ahead, end);
        if (end - position < entryRecordHeader)
            break;
        const unsigned char *record = directory + position;
        const uint32_t nameLength = LoadU16(record + 12);
        if (end - position - entryRecordHeader < nameLength)
            break;
        position += entryRecordHeader + nameLength;

        ZEPEntry *entry = new (std::nothrow) ZEPEntry;
        char *name = CopyString(reinterpret_cast<const char *>(record + entryRecordHeader), nameLength);
        if (!entry || !name) {
            delete entry;
            delete[] name;
            break;
        }
        entry->name = name;
        entry->size = static_cast<int32_t>(LoadU32(record));
        entry->offset = LoadU32(record + 4);
        entry->filterCode = LoadU32(record + 8);
        entry->hash = NameHash(name);
        entry->source = source;
        entry->next = nullptr;

        ZEPEntry *existing = FindEntry(name);
        if (existing) {
            // The earlier entry keeps its place in the list and takes the
            // later record's data.
            delete[] existing->name;
            existing->name = entry->name;
            existing->filterCode = entry->filterCode;
            existing->size = entry->size;
            existing->offset = entry->offset;
            existing->hash = entry->hash;
            existing->source = entry->source;
            delete entry;
            continue;
        }
        entry->next = entries;
        entries = entry;
        if (index && !IndexInsert(index, entry)) {
            IndexDestroy(index);
            index = nullptr;
        }
    }
}

ZEPEntry *ZEPArchive::FindEntry(const char *name)
{
    if (!name)
        return nullptr;
    if (index)
        return IndexFind(index, name);
    const int32_t hash = NameHash(name);
    for (ZEPEntry *entry = entries; entry; entry = entry->next)
        if (entry->hash == hash && strcmp(entry->name, name) == 0)
            return entry;
    return nullptr;
}
