// Resource archive: named resources in one or more containers.
//
//     ZEPArchive *archive = ZEPArchive::Open("pexavine.dat", 0);
//     if (archive) {
//         int32_t size = 0;
//         unsigned char *bytes = archive->ReadResource("data/endlogo.raw", &size);
//         if (bytes) {
//             /* use size bytes */
//             delete[] bytes;
//         }
//         delete archive;                 // closes every container
//     }
//
// Ownership: the caller owns the archive returned by Open / OpenStream and
// deletes it. Arrays returned by ReadResource are made with new[] and belong
// to the caller (delete[]). A stream handed to OpenStream/AddContainerStream
// belongs to the archive after success and is closed by its destructor.
// Strings returned by the description operations are static.
//
// Failure is null or 0, never an exception or a message. The reader trusts
// no size in the file: lengths are checked against what the file holds and
// what unpacking produced, and a resource is handed out only when it
// unpacks to exactly the size its entry announces.
//
// Container layout (little-endian; positions relative to H, the container's
// first byte):
//
//     H+0   "ZEP3"  u32 directory offset  u32 directory size (unpacked)
//     ...   resource records: u32 packed length N, N packed bytes
//     H+dir u32 directory filter code, u32 packed length N, N packed bytes
//
// The unpacked directory is a run of entry records:
//
//     u32 size  u32 record offset  u32 filter code  u16 name length L  L bytes
//
// A container may sit at the end of another file: the file then ends with
// u32 D (distance from the end of the file back to H) and "3ZEP".
#ifndef ZEP_ARCHIVE_H
#define ZEP_ARCHIVE_H

#include <cstdint>
#include <cstdio>

#include "archive/zep_filter.h"

// One container of an archive.
struct ZEPSource {
    FILE *file;         // stream of a container added from a stream (owned), else null
    char *path;         // owned copy of the path, null for a stream source
    int32_t base;       // absolute file position of the container's magic
    ZEPSource *next;
};

// One name of an archive.
struct ZEPEntry {
    char *name;         // owned, NUL-terminated
    uint32_t filterCode;
    int32_t size;       // unpacked length
    uint32_t offset;    // resource record position relative to source->base
    int32_t hash;       // NameHash(name)
    ZEPSource *source;  // not owned
    ZEPEntry *next;
};

struct ZEPEntryIndex;

class ZEPArchive {
public:
    ZEPSource *sources;   // most recently added first
    ZEPEntry *entries;    // each name once; a name first seen later comes first

    // A new archive holding the container in that file, or null. When the
    // magic is not at base the file's trailer is consulted.
    static ZEPArchive *Open(const char *path, int32_t base);
    // A new archive holding the container at the stream's position, or null.
    // On success the archive owns the stream.
    static ZEPArchive *OpenStream(FILE *stream);

    ZEPArchive();
    ~ZEPArchive();
    ZEPArchive(const ZEPArchive &) = delete;
    ZEPArchive &operator=(const ZEPArchive &) = delete;

    // Adds a container; its names replace earlier ones of the same name.
    // 1 on success, 0 on failure (nothing added).
    int AddContainer(const char *path, int32_t base = 0);
    // As AddContainer, reading at the stream's position. When no magic is
    // found the stream is closed; on a later failure it stays the caller's.
    int AddContainerStream(FILE *stream);

    // New array with the unpacked bytes, or null. *size becomes 0 when the
    // name is absent, else the entry's size (also when reading fails).
    unsigned char *ReadResource(const char *name, int32_t *size = nullptr);
    // Copies min(size, capacity) bytes; returns that count, 0 on failure.
    int32_t ReadResourceInto(const char *name, unsigned char *destination, int32_t capacity);
    // The entry's size, 0 when absent.
    int32_t ResourceSize(const char *name);
    // 1 when present, else 0.
    int HasResource(const char *name);
    // Stream positioned at the first packed byte of the resource, or null.
    // Give it back with CloseResourceStream.
    FILE *OpenResourceStream(const char *name);
    // Closes the stream unless it belongs to one of the sources.
    void CloseResourceStream(FILE *stream);
    // Absolute position of the resource record's length word, 0 when absent.
    uint32_t ResourceOffset(const char *name);
    // Descriptions of the filters of an entry's code, null when absent.
    const char *CompressorDescription(const char *name);
    const char *PreFilterDescription(const char *name);
    const char *PostFilterDescription(const char *name);

    // The entry of that name, or null.
    ZEPEntry *FindEntry(const char *name);

private:
    ZEPEntryIndex *index;   // hash index over entries, null when unavailable

    int AddOpenedContainer(FILE *file, int32_t base, const char *path, bool ownStream);
    void MergeDirectory(const unsigned char *directory, uint32_t available,
                        uint32_t declaredSize, ZEPSource *source);
    FILE *StreamFor(const ZEPEntry *entry);
};

// Hash of a NUL-terminated name: h = ((h << 21) + (h >> 11)) ^ byte, with an
// arithmetic right shift and wrapping arithmetic.
int32_t NameHash(const char *name);

// Reads a 4-byte length and that many bytes at the stream's position.
// Null when the stream holds fewer bytes or memory cannot be had.
ZEPBlock *ReadBlock(FILE *stream);
// Writes the 4-byte length then the data; returns the data bytes written.
uint32_t WriteBlock(const ZEPBlock *block, FILE *stream);
// 14 + the length of the entry's name.
int32_t EntryRecordSize(const ZEPEntry *entry);
// Writes one entry record at buffer + *position and advances *position by
// EntryRecordSize(entry). Names are cut at 65535 bytes, the most a record holds.
void WriteEntryRecord(const ZEPEntry *entry, unsigned char *buffer, int32_t *position);

#endif
