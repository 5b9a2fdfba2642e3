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
//         ZEPResourceInfo info;
//         for (int32_t i = 0; archive->ResourceAt(i, &info); ++i)
//             printf("%s %d\n", info.name, info.size);
//         delete archive;                 // closes every container
//     }
//
// Ownership: the caller owns the archive returned by Open / OpenStream and
// deletes it. Arrays returned by ReadResource are made with new[] and belong
// to the caller (delete[]). A stream handed to OpenStream/AddContainerStream
// belongs to the archive after success and is closed by its destructor.
// Strings returned by the description operations and the names in a
// ZEPResourceInfo are the archive's and live until the next add or the end
// of the archive.
//
// Failure is null or 0, never an exception or a message. The reader trusts
// no size in the file: lengths are checked against what the file holds and
// what unpacking produced, and a resource is handed out only when it
// unpacks to exactly the size its entry announces.
//
// Memory is bounded by the archive's ZEPLimits: a directory or a resource
// larger than its limit is refused before anything of that size is
// allocated or unpacked, and unpacking stops as soon as its output passes
// what the entry announced. The defaults suit general tools; a program that
// knows what it reads states tighter limits when it opens the archive.
//
// A container is a header, the packed resources and a packed directory of
// names; it may also sit at the end of another file, found through a
// trailer at the file's end.
#ifndef ZEP_ARCHIVE_H
#define ZEP_ARCHIVE_H

#include <cstdint>
#include <cstdio>
#include <memory>

#include "archive/zep_bounds.h"
#include "archive/zep_filter.h"

// The most an archive will read. A packed run (a resource's or directory's
// stored bytes) may take StoredBound of its limit (archive/zep_bounds.h).
struct ZEPLimits {
    uint32_t resourceBytes = 256u << 20;      // one resource, unpacked (its entry's size)
    uint32_t directoryBytes = 32u << 20;      // one container's directory, unpacked
    uint32_t directoryRecords = 1u << 20;     // entry records in one directory
};

// What the archive holds under one name.
struct ZEPResourceInfo {
    const char *name;
    int32_t size;               // unpacked length, as its entry announces
    uint32_t filterCode;        // how its stored bytes are packed
    uint32_t recordPosition;    // absolute file position of its record (ResourceOffset)
};

struct ZEPArchiveContents;

class ZEPArchive {
public:
    // A new archive holding the container in that file, or null. When the
    // magic is not at base the file's trailer is consulted.
    static ZEPArchive *Open(const char *path, int32_t base);
    static ZEPArchive *Open(const char *path, int32_t base, const ZEPLimits &limits);
    // A new archive holding the container at the stream's position, or null.
    // On success the archive owns the stream.
    static ZEPArchive *OpenStream(FILE *stream);
    static ZEPArchive *OpenStream(FILE *stream, const ZEPLimits &limits);

    ZEPArchive();
    explicit ZEPArchive(const ZEPLimits &limits);
    ~ZEPArchive();
    ZEPArchive(const ZEPArchive &) = delete;
    ZEPArchive &operator=(const ZEPArchive &) = delete;

    // Adds a container; its names replace earlier ones of the same name.
    // 1 on success, 0 on failure (nothing added), also when its directory
    // is beyond the limits.
    int AddContainer(const char *path, int32_t base = 0);
    // As AddContainer, reading at the stream's position. When no magic is
    // found the stream is closed; on a later failure it stays the caller's.
    int AddContainerStream(FILE *stream);

    // New array with the unpacked bytes, or null. *size becomes 0 when the
    // name is absent, else the entry's size (also when reading fails). A
    // resource larger than the archive's resource limit is not read.
    unsigned char *ReadResource(const char *name, int32_t *size = nullptr);
    // As ReadResource, refusing (null) a resource larger than `largest`
    // bytes as well: for a caller that knows what it can use.
    unsigned char *ReadResource(const char *name, int32_t *size, uint32_t largest);
    // Copies min(size, capacity) bytes; returns that count, 0 on failure.
    int32_t ReadResourceInto(const char *name, unsigned char *destination, int32_t capacity);
    // The entry's size, 0 when absent.
    int32_t ResourceSize(const char *name);
    // 1 when present, else 0.
    int HasResource(const char *name);
    // Stream positioned at the first packed byte of the resource, or null.
    // Give it back with CloseResourceStream.
    FILE *OpenResourceStream(const char *name);
    // Closes the stream unless it belongs to one of the containers.
    void CloseResourceStream(FILE *stream);
    // Absolute position of the resource record's length word, 0 when absent.
    uint32_t ResourceOffset(const char *name);
    // Descriptions of the filters of an entry's code, null when absent.
    const char *CompressorDescription(const char *name);
    const char *PreFilterDescription(const char *name);
    const char *PostFilterDescription(const char *name);

    // Number of names held.
    int32_t ResourceCount() const;
    // Fills *info for the index-th name, in the order names first appeared;
    // 1 on success, 0 past the last name.
    int ResourceAt(int32_t index, ZEPResourceInfo *info) const;
    // The limits the archive reads by.
    const ZEPLimits &Limits() const;

private:
    std::unique_ptr<ZEPArchiveContents> contents;
    friend struct ZEPArchiveInternals;
};

#endif
