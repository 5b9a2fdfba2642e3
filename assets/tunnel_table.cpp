#include "assets/tunnel_table.h"

#include <cstdio>
#include <cstring>

#include "archive/zep_archive.h"
#include "archive/zep_regular_file.h"
#include "assets/asset_problems.h"

uint8_t *tunnelTable = nullptr;

namespace {

const char *const TUNNEL_TABLE_NAME = "data/precalctube.dat";

} // namespace

void loadTunnelTable(ZEPArchive *source)
{
    freeTunnelTable();

    // The tunnel scenes read every byte of the table each frame, so it is
    // always a whole buffer: what cannot be read stays zero.
    uint8_t *table = new uint8_t[TUNNEL_TABLE_BYTES];
    memset(table, 0, TUNNEL_TABLE_BYTES);

    if (source) {
        // An open archive is the only source: no loose-file fallback.
        int32_t size = 0;
        // A larger resource is refused unread and leaves the table zero.
        uint8_t *resource = source->ReadResource(TUNNEL_TABLE_NAME, &size, TUNNEL_TABLE_BYTES);
        if (resource && size > 0)
            memcpy(table, resource, size < TUNNEL_TABLE_BYTES ? size : TUNNEL_TABLE_BYTES);
        if ((!resource || size < TUNNEL_TABLE_BYTES) && reportingAssetProblems())
            reportAssetProblem(TUNNEL_TABLE_NAME,
                               assetReadProblem(TUNNEL_TABLE_NAME, source, TUNNEL_TABLE_BYTES, TUNNEL_TABLE_BYTES));
        delete[] resource;
    } else if (FILE *file = ZEPOpenRegularFile(TUNNEL_TABLE_NAME)) {
        // A FIFO or device there counts as missing, as it is not opened.
        // Only the first TUNNEL_TABLE_BYTES count; a short file leaves the rest zero.
        size_t got = fread(table, 1, TUNNEL_TABLE_BYTES, file);
        fclose(file);
        if (got < static_cast<size_t>(TUNNEL_TABLE_BYTES))
            reportAssetProblem(TUNNEL_TABLE_NAME, "too short: " + std::to_string(got) + " bytes, fewer than the " +
                                                      std::to_string(TUNNEL_TABLE_BYTES) + " it needs");
    } else if (reportingAssetProblems()) {
        reportAssetProblem(TUNNEL_TABLE_NAME,
                           assetReadProblem(TUNNEL_TABLE_NAME, nullptr, TUNNEL_TABLE_BYTES, TUNNEL_TABLE_BYTES));
    }
    tunnelTable = table;
}

void freeTunnelTable()
{
    delete[] tunnelTable;
    tunnelTable = nullptr;
}
