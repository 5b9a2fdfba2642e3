#include "assets/asset_archive.h"

#include "assets/tunnel_table.h"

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
    return ZEPArchive::Open(path, 0, assetArchiveLimits());
}
