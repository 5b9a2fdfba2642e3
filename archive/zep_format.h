// The container's on-disk constants and little-endian integers, shared by
// the reader and the writer so that each is defined once. Internal to the
// library, but for the sizes in archive/zep_bounds.h.
//
//     H+0    "ZEP3"  u32 directory offset  u32 directory size      (header)
//     ...    u32 packed length N, N bytes                          (block)
//     H+dir  u32 directory filter code, then a block
//     entry  u32 size  u32 record offset  u32 filter code  u16 L  L name bytes
//     end    u32 distance back to H  "3ZEP"                        (trailer)
#ifndef ZEP_FORMAT_H
#define ZEP_FORMAT_H

#include <climits>
#include <cstdint>
#include <cstdio>

#include "archive/zep_bounds.h"

const char zepHeaderMagic[4] = {'Z', 'E', 'P', '3'};
const char zepTrailerMagic[4] = {'3', 'Z', 'E', 'P'};
const uint32_t zepHeaderDirectoryOffsetAt = 4;
const uint32_t zepHeaderDirectorySizeAt = 8;
const uint32_t zepEntryRecordHeader = 14;  // an entry record before its name bytes
const uint32_t zepEntrySizeAt = 0;         // fields of an entry record
const uint32_t zepEntryOffsetAt = 4;
const uint32_t zepEntryCodeAt = 8;
const uint32_t zepEntryNameLengthAt = 12;
const uint32_t zepLongestName = 65535;     // what the u16 name length holds

inline uint32_t LoadU32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline uint16_t LoadU16(const unsigned char *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline void StoreU32(unsigned char *p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

inline void StoreU16(unsigned char *p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// Seeks to an absolute position; false for one the stream cannot address.
inline bool SeekTo(FILE *file, int64_t position)
{
    return position >= 0 && position <= LONG_MAX && fseek(file, static_cast<long>(position), SEEK_SET) == 0;
}

#endif
