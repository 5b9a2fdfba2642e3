#include "runtime/state.h"

#include "assets/tunnel_table.h"

int running = 1;
SDL_Surface *screenSurface = nullptr;
ZEPArchive *archive = nullptr;
uint8_t *indexBuffer = nullptr;

void loadTunnelTable()
{
    loadTunnelTable(archive);
}
