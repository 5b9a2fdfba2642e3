// The largest archive the page keeps. The page asks before it reads one
// (page.js): anything longer cannot be an archive the demo reads whole, so
// it is treated as no archive, as the native demo treats a missing one,
// and the browser never holds hundreds of megabytes for it.
#include <cstdint>

#include <emscripten.h>

#include "assets/asset_archive.h"

namespace {

// The resources the demo reads by name: seven pictures and the tunnel table.
constexpr uint64_t DEMO_RESOURCES = 8;

// The most bytes a run of at most `limit` unpacked bytes may be stored in:
// half again the limit plus 4096 (archive/zep_archive.h).
uint64_t storedBound(uint32_t limit)
{
    return static_cast<uint64_t>(limit) + limit / 2 + 4096;
}

} // namespace

// A container at the demo's limits: the 12-byte header, the directory's
// filter code and length word before its stored bytes, each resource the
// demo reads behind its length word at the resource limit (the tunnel
// table's size, more than any picture), and an 8-byte trailer. The names
// the directory may hold beyond those eight are never read.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t webLargestArchiveBytes()
{
    const ZEPLimits limits = assetArchiveLimits();
    const uint64_t bytes = 12 + 4 + 4 + storedBound(limits.directoryBytes) +
                           DEMO_RESOURCES * (4 + storedBound(limits.resourceBytes)) + 8;
    return static_cast<uint32_t>(bytes);
}
