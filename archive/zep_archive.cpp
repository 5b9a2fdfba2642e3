// Opening archives: finding a container, reading and merging its directory.
#include <cstring>
#include <memory>
#include <new>

#include "archive/zep_archive_internal.h"
#include "archive/zep_format.h"
#include "archive/zep_regular_file.h"

namespace {

bool ReadExactly(FILE *file, unsigned char *bytes, size_t count)
{
    return fread(bytes, 1, count, file) == count;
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
    if (fseek(file, -4, SEEK_END) != 0 || !MagicAt(file, zepTrailerMagic))
        return false;
    unsigned char word[4];
    if (fseek(file, -static_cast<long>(zepTrailerBytes), SEEK_END) != 0 || !ReadExactly(file, word, 4))
        return false;
    if (fseek(file, 0, SEEK_END) != 0)
        return false;
    const int64_t fileLength = ftell(file);
    const int64_t position = fileLength - static_cast<int64_t>(LoadU32(word));
    if (fileLength < 0 || position < 0 || position > INT32_MAX)
        return false;
    if (!SeekTo(file, position) || !MagicAt(file, zepHeaderMagic))
        return false;
    *header = position;
    return true;
}

// H: the magic at base, else where the trailer points.
bool FindContainer(FILE *file, int64_t base, int64_t *header)
{
    *header = base;
    return (SeekTo(file, base) && MagicAt(file, zepHeaderMagic)) || FindThroughTrailer(file, header);
}

// A container's directory as its header announces it and as it unpacked.
struct Directory {
    int64_t header = 0;
    uint32_t end = 0;       // records are taken below this position
    uint32_t records = 0;
    size_t nameBytes = 0;   // the records' names, each with a NUL
    std::unique_ptr<unsigned char[]> bytes;
};

// Position of the record after the one at position, or 0 when the record
// does not lie wholly below end.
uint32_t NextRecord(const unsigned char *directory, uint32_t position, uint32_t end)
{
    if (end - position < zepEntryRecordHeader)
        return 0;
    const uint32_t nameLength = LoadU16(directory + position + zepEntryNameLengthAt);
    if (end - position - zepEntryRecordHeader < nameLength)
        return 0;
    return position + zepEntryRecordHeader + nameLength;
}

// Reads and unpacks the directory of the container at header. Records are
// taken while the position is below the directory size from the header (a
// signed comparison) and the whole record lies inside what was unpacked.
// A directory announced or unpacking beyond the limits is refused before
// it is read, or as soon as unpacking passes the limit.
bool ReadDirectory(FILE *file, int64_t header, const ZEPLimits &limits, Directory *directory)
{
    unsigned char fields[zepHeaderBytes];
    unsigned char code[zepFilterCodeBytes];
    if (!SeekTo(file, header) || !ReadExactly(file, fields, zepHeaderBytes))
        return false;
    const int32_t declared = static_cast<int32_t>(LoadU32(fields + zepHeaderDirectorySizeAt));
    const uint32_t wanted = declared > 0 ? static_cast<uint32_t>(declared) : 0;
    if (wanted > limits.directoryBytes)
        return false;
    if (!SeekTo(file, header + LoadU32(fields + zepHeaderDirectoryOffsetAt)) || !ReadExactly(file, code, zepFilterCodeBytes))
        return false;
    std::unique_ptr<ZEPBlock> packed(ReadBlock(file, StoredBound(limits.directoryBytes)));
    if (!packed)
        return false;

    int32_t length = 0;
    directory->bytes.reset(ZEPUnpack(packed.get(), LoadU32(code), &length, limits.directoryBytes));
    packed.reset();
    if (!directory->bytes)
        return false;
    directory->header = header;
    directory->end = wanted < static_cast<uint32_t>(length) ? wanted : static_cast<uint32_t>(length);
    for (uint32_t position = 0, next; position < directory->end &&
                                      (next = NextRecord(directory->bytes.get(), position, directory->end));
         position = next) {
        if (++directory->records > limits.directoryRecords)
            return false;
        directory->nameBytes += next - position - zepEntryRecordHeader + 1;
    }
    return true;
}

// A name seen before keeps its place and takes the later record's data.
// When memory runs out the parse stops there; the names taken so far stay.
void MergeDirectory(ZEPArchiveContents &contents, const Directory &directory, ZEPSource *source)
{
    char *names = source->names.get();
    std::vector<ZEPEntry> &entries = contents.entries;
    try {
        entries.reserve(entries.size() + directory.records);
        contents.index.Reserve(entries.size() + directory.records);
    } catch (const std::bad_alloc &) {
        // Only a hint: the tables grow as names arrive instead.
    }
    const unsigned char *bytes = directory.bytes.get();
    for (uint32_t position = 0, next; position < directory.end &&
                                      (next = NextRecord(bytes, position, directory.end));
         position = next) {
        const unsigned char *record = bytes + position;
        // A name ends at its first NUL byte, as every lookup sees it.
        const char *recordName = reinterpret_cast<const char *>(record + zepEntryRecordHeader);
        const size_t nameLength = strnlen(recordName, LoadU16(record + zepEntryNameLengthAt));
        memcpy(names, recordName, nameLength);
        names[nameLength] = '\0';
        ZEPEntry entry;
        entry.name = names;
        names += nameLength + 1;
        entry.size = static_cast<int32_t>(LoadU32(record + zepEntrySizeAt));
        entry.offset = LoadU32(record + zepEntryOffsetAt);
        entry.filterCode = LoadU32(record + zepEntryCodeAt);
        entry.hash = NameHash(entry.name);
        entry.source = source;
        if (ZEPEntry *existing = contents.FindEntry(entry.name)) {
            *existing = entry;
            continue;
        }
        const size_t held = entries.size();
        try {
            entries.push_back(entry);
            contents.index.Insert(entries, static_cast<uint32_t>(held));
        } catch (const std::bad_alloc &) {
            entries.resize(held);
            break;
        }
    }
}

// Adds the source and its names. The stream, when there is one, becomes
// the source's only once nothing can fail any more, so that a failure
// leaves it the caller's.
int AddSource(ZEPArchiveContents &contents, const Directory &directory, const char *path, FILE *stream)
{
    ZEPSource *source = nullptr;
    try {
        std::unique_ptr<ZEPSource> made(new ZEPSource);
        if (path)
            made->path = path;
        made->names.reset(new char[directory.nameBytes]);
        made->base = static_cast<int32_t>(directory.header);
        contents.sources.push_back(std::move(made));
        source = contents.sources.back().get();
    } catch (const std::bad_alloc &) {
        return 0;
    }
    source->file.reset(stream);
    MergeDirectory(contents, directory, source);
    return 1;
}

} // namespace

ZEPEntry *ZEPArchiveContents::FindEntry(const char *name)
{
    if (!name)
        return nullptr;
    const int64_t position = index.Find(entries, name);
    return position < 0 ? nullptr : &entries[static_cast<size_t>(position)];
}

ZEPArchive::ZEPArchive() : ZEPArchive(ZEPLimits())
{
}

// Without memory for its contents the archive stays empty and every
// operation reports failure.
ZEPArchive::ZEPArchive(const ZEPLimits &limits) : contents(new (std::nothrow) ZEPArchiveContents)
{
    if (contents)
        contents->limits = limits;
}

ZEPArchive::~ZEPArchive() = default;

ZEPArchive *ZEPArchive::Open(const char *path, int32_t base)
{
    return Open(path, base, ZEPLimits());
}

ZEPArchive *ZEPArchive::Open(const char *path, int32_t base, const ZEPLimits &limits)
{
    std::unique_ptr<ZEPArchive> archive(new (std::nothrow) ZEPArchive(limits));
    return archive && archive->AddContainer(path, base) ? archive.release() : nullptr;
}

ZEPArchive *ZEPArchive::OpenStream(FILE *stream)
{
    return OpenStream(stream, ZEPLimits());
}

ZEPArchive *ZEPArchive::OpenStream(FILE *stream, const ZEPLimits &limits)
{
    std::unique_ptr<ZEPArchive> archive(new (std::nothrow) ZEPArchive(limits));
    return archive && archive->AddContainerStream(stream) ? archive.release() : nullptr;
}

int ZEPArchive::AddContainer(const char *path, int32_t base)
{
    if (!contents || !path || !*path)
        return 0;
    // A FIFO, device or directory is no archive: it is refused unopened.
    std::unique_ptr<FILE, ZEPFileCloser> file(ZEPOpenRegularFile(path));
    int64_t header = 0;
    Directory directory;
    if (!file || !FindContainer(file.get(), base, &header) ||
        !ReadDirectory(file.get(), header, contents->limits, &directory))
        return 0;
    file.reset();   // a path source keeps no stream open
    return AddSource(*contents, directory, path, nullptr);
}

// The stream is closed only when no container is found, and owned by the
// new source on success; any other failure leaves it the caller's.
int ZEPArchive::AddContainerStream(FILE *stream)
{
    if (!contents || !stream)
        return 0;
    // A stream already owned by a source would be closed twice.
    for (const auto &source : contents->sources)
        if (source->file.get() == stream)
            return 0;
    const long position = ftell(stream);
    int64_t header = 0;
    if (position < 0 || position > INT32_MAX || !FindContainer(stream, position, &header)) {
        fclose(stream);
        return 0;
    }
    Directory directory;
    if (!ReadDirectory(stream, header, contents->limits, &directory))
        return 0;
    return AddSource(*contents, directory, nullptr, stream);
}

int32_t ZEPArchive::ResourceCount() const
{
    return contents ? static_cast<int32_t>(contents->entries.size()) : 0;
}

int ZEPArchive::ResourceAt(int32_t index, ZEPResourceInfo *info) const
{
    if (!contents || !info || index < 0 || static_cast<size_t>(index) >= contents->entries.size())
        return 0;
    const ZEPEntry &entry = contents->entries[static_cast<size_t>(index)];
    info->name = entry.name;
    info->size = entry.size;
    info->filterCode = entry.filterCode;
    info->recordPosition = static_cast<uint32_t>(entry.source->base) + entry.offset;
    return 1;
}

const ZEPLimits &ZEPArchive::Limits() const
{
    static const ZEPLimits none{0, 0, 0};
    return contents ? contents->limits : none;
}
