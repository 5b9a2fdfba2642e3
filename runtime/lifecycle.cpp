/*
 * Brings up the asset archive, a zeroed index buffer, the tunnel table and every scene in a fixed
 * order, and takes them down in reverse.
 */
#include "runtime/lifecycle.h"

#include <cstring>

#include "archive/zep_archive.h"
#include "assets/asset_archive.h"
#include "assets/tunnel_table.h"
#include "runtime/state.h"
#include "scenes/double_tunnel.h"
#include "scenes/end_logo.h"
#include "scenes/fire_warp.h"
#include "scenes/grid_warp.h"
#include "scenes/lens.h"
#include "scenes/quad_tunnel.h"

void startUpDemo()
{
    archive = openAssetArchive("pexavine.dat");

    // Cleared so a scene that reads index pixels before writing them sees index 0.
    indexBuffer = new uint8_t[INDEX_BUFFER_SIZE];
    memset(indexBuffer, 0, INDEX_BUFFER_SIZE);

    // The tunnel scenes take the table's address in their set-up.
    loadTunnelTable();

    lensSetUp();
    doubleTunnelSetUp();
    quadTunnelSetUp();
    gridWarpSetUp();
    fireWarpSetUp();
    endLogoSetUp();
}

void tearDownDemo()
{
    // Scenes go down before the tunnel table is freed, since the tunnel scenes keep its address.
    endLogoTearDown();
    fireWarpTearDown();
    gridWarpTearDown();
    quadTunnelTearDown();
    doubleTunnelTearDown();
    lensTearDown();

    freeTunnelTable();

    delete[] indexBuffer;
    indexBuffer = nullptr;

    // Pointers are nulled after release, so a second tear-down deletes nothing twice.
    delete archive;
    archive = nullptr;
}
