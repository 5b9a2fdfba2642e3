// Inside the archive: its containers, its names and the on-disk pieces the
// reader and the writer share. Internal to the library and its tests;
// callers use archive/zep_archive.h.
#ifndef ZEP_ARCHIVE_INTERNAL_H
#define ZEP_ARCHIVE_INTERNAL_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "archive/zep_archive.h"
#include "archive/zep_entry_index.h"

struct ZEPFileCloser {
    void operator()(FILE *file) const { fclose(file); }
};

// One container of an archive.
struct ZEPSource {
    std::unique_ptr<FILE, ZEPFileCloser> file;  // stream of a container added from a stream, else null
    std::string path;                           // path of a container added by path, else empty
    int32_t base = 0;                           // absolute file position of the container's magic
    // The names of its directory, each ending in NUL, in one array made
    // once: a name costs its bytes, not an allocation of its own.
    std::unique_ptr<char[]> names;
};

// One name of an archive.
struct ZEPEntry {
    const char *name = "";              // NUL-terminated, in some source's names
    uint32_t filterCode = 0;
    int32_t size = 0;                   // unpacked length
    uint32_t offset = 0;                // resource record position relative to source->base
    int32_t hash = 0;                   // NameHash(name)
    const ZEPSource *source = nullptr;  // not owned
};

struct ZEPArchiveContents {
    ZEPLimits limits;
    std::vector<std::unique_ptr<ZEPSource>> sources;  // in the order added
    std::vector<ZEPEntry> entries;                    // each name once, in the order first seen
    ZEPEntryIndex index;                              // names to positions in entries

    // The entry of that name, or null.
    ZEPEntry *FindEntry(const char *name);
};

// For the library's own files and tests: the contents behind an archive.
struct ZEPArchiveInternals {
    static ZEPArchiveContents &Of(ZEPArchive &archive) { return *archive.contents; }
};

// Hash of a NUL-terminated name: h = ((h << 21) + (h >> 11)) ^ byte, with an
// arithmetic right shift and wrapping arithmetic.
int32_t NameHash(const char *name);


// Reads a 4-byte length and that many bytes at the stream's position.
// Null when the stream holds fewer bytes, the length is above `largest`
// (checked before anything is allocated) or memory cannot be had.
ZEPBlock *ReadBlock(FILE *stream, uint32_t largest = UINT32_MAX);
// Writes the 4-byte length then the data; returns the data bytes written.
uint32_t WriteBlock(const ZEPBlock *block, FILE *stream);
// 14 + the length of the entry's name.
int32_t EntryRecordSize(const ZEPEntry *entry);
// Writes one entry record at buffer + *position and advances *position by
// EntryRecordSize(entry). Names are cut at 65535 bytes, the most a record holds.
void WriteEntryRecord(const ZEPEntry *entry, unsigned char *buffer, int32_t *position);

#endif
