#include "assets/asset_archive.h"

#include <sys/stat.h>

#include "assets/asset_problems.h"
#include "assets/tunnel_table.h"

namespace {

// Why an archive that is there would not open with the demo's limits.
std::string archiveProblem(const char *path)
{
    struct stat info;
    if (stat(path, &info) == 0 && !S_ISREG(info.st_mode))
        return "not a regular file";
    if (info.st_size == 0)
        return "empty";
    // Opened with the general limits, only its size stood in the way.
    if (ZEPArchive *loose = ZEPArchive::Open(path, 0)) {
        delete loose;
        const ZEPLimits limits = assetArchiveLimits();
        return "over the limit: its directory passes the " + std::to_string(limits.directoryBytes / 1024) +
               " KiB or " + std::to_string(limits.directoryRecords) + " names the demo reads";
    }
    return "not an archive the demo can read (corrupt or cut short)";
}

} // namespace

ZEPLimits assetArchiveLimits()
{
    ZEPLimits limits;
    limits.resourceBytes = TUNNEL_TABLE_BYTES;   // the largest asset
    limits.directoryBytes = 64 * 1024;
    limits.directoryRecords = 1024;
    return limits;
}

ZEPArchive *openAssetArchive(const char *path)
{
    ZEPArchive *archive = ZEPArchive::Open(path, 0, assetArchiveLimits());
    // Without it the loose files under data/ are read: a missing archive is
    // no problem of its own.
    struct stat info;
    if (!archive && reportingAssetProblems() && stat(path, &info) == 0)
        reportAssetProblem(path, archiveProblem(path));
    return archive;
}
