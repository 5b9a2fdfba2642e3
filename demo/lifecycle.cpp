#include "demo/lifecycle.h"

#include <cstring>

#include "archive/zep_archive.h"
#include "assets/asset_archive.h"
#include "assets/tunnel_table.h"
#include "demo/timeline.h"
#include "runtime/state.h"

void startUpDemo()
{
    archive = openAssetArchive("pexavine.dat");

    indexBuffer = new uint8_t[INDEX_BUFFER_SIZE];
    memset(indexBuffer, 0, INDEX_BUFFER_SIZE);

    // The tunnel scenes take the table's address in their set-up.
    loadTunnelTable();

    // Every scene that has a set-up, in timeline order.
    for (const TimelineRow &row : timelineScenes)
        if (row.setUp)
            row.setUp();
}

void loadTunnelTable()
{
    loadTunnelTable(archive);
}

void tearDownDemo()
{
    for (int scene = TIMELINE_SCENE_COUNT - 1; scene >= 0; scene--)
        if (timelineScenes[scene].tearDown)
            timelineScenes[scene].tearDown();

    freeTunnelTable();

    delete[] indexBuffer;
    indexBuffer = nullptr;

    delete archive;
    archive = nullptr;
}
