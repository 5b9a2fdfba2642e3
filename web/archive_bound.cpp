// The largest archive the page keeps. The page asks before it reads one
// (page.js): anything longer holds bytes the demo never reads, so it is
// treated as no archive, as the native demo treats a missing one, and the
// browser never holds hundreds of megabytes for it.
#include <cstdint>

#include <emscripten.h>

#include "archive/zep_bounds.h"
#include "assets/asset_archive.h"
#include "assets/tunnel_table.h"
#include "picture_list.h"

namespace {

// A stored run of at most `limit` unpacked bytes behind its length word.
uint64_t blockBound(uint32_t limit)
{
    return zepBlockLengthBytes + static_cast<uint64_t>(StoredBound(limit));
}

} // namespace

// A container of what the demo reads, at the limits it reads them with:
// the header; the directory's filter code and its block, at most the
// directory limit the demo opens the archive with (which also bounds its
// names); each listed picture and the tunnel table in a block, at most the
// size the loaders accept; and the trailer. Other names are never read.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t webLargestArchiveBytes()
{
    const ZEPLimits limits = assetArchiveLimits();
    const uint64_t bytes = zepHeaderBytes + zepFilterCodeBytes + blockBound(limits.directoryBytes) +
                           LISTED_PICTURE_COUNT * blockBound(LARGEST_PICTURE_BYTES) +
                           blockBound(TUNNEL_TABLE_BYTES) + zepTrailerBytes;
    return static_cast<uint32_t>(bytes);
}
