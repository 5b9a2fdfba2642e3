// The sizes of a container's fixed parts and the bound on a stored run:
// what a caller needs to say how long a container of given resources may
// be before it reads one (archive/zep_format.h has the whole layout).
#ifndef ZEP_BOUNDS_H
#define ZEP_BOUNDS_H

#include <cstdint>

const uint32_t zepHeaderBytes = 12;      // magic, directory offset, directory size
const uint32_t zepTrailerBytes = 8;      // distance, magic
const uint32_t zepBlockLengthBytes = 4;  // the length word in front of a block's bytes
const uint32_t zepFilterCodeBytes = 4;   // the directory's filter code in front of its block

// The most stored bytes a run of at most `limit` unpacked bytes may take:
// half again the limit plus 4096, room for any compressor's overhead
// (UINT32_MAX when that is more).
uint32_t StoredBound(uint32_t limit);

#endif
