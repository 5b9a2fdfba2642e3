// The largest archive the page keeps. The page asks before it reads one
// (page.js): anything longer holds bytes the demo never reads, so it is
// treated as no archive, as the native demo treats a missing one, and the
// browser never holds hundreds of megabytes for it.
#include <cstdint>

#include <emscripten.h>

#include "assets/asset_archive.h"
#include "assets/tunnel_table.h"

namespace {

// The pictures the demo reads by name; the eighth resource is the tunnel
// table.
constexpr uint64_t DEMO_PICTURES = 7;

// The most bytes a run of at most `limit` unpacked bytes may be stored in:
// half again the limit plus 4096 (archive/zep_archive.h).
uint64_t storedBound(uint64_t limit)
{
    return limit + limit / 2 + 4096;
}

} // namespace

// A container of what the demo reads, at the limits it reads them with:
// the 12-byte header; the directory's filter code and length word before
// its stored bytes, at most the directory limit the demo opens the archive
// with (64 KiB, which also bounds its 1024 names); each picture and the
// tunnel table behind its length word, at most the size the loaders accept;
// and an 8-byte trailer. Names beyond those eight are never read.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t webLargestArchiveBytes()
{
    const ZEPLimits limits = assetArchiveLimits();
    const uint64_t bytes = 12 + 4 + 4 + storedBound(limits.directoryBytes) +
                           DEMO_PICTURES * (4 + storedBound(LARGEST_PICTURE_BYTES)) +
                           4 + storedBound(TUNNEL_TABLE_BYTES) + 8;
    return static_cast<uint32_t>(bytes);
}
