// The precalculated tunnel table: 640 rows of 480 little-endian 16-bit
// texel indices into a 256 x 256 texture.
#pragma once

#include <cstdint>

class ZEPArchive;

constexpr int TUNNEL_TABLE_COLUMNS = 480;
constexpr int TUNNEL_TABLE_ROWS = 640;
constexpr int TUNNEL_TABLE_BYTES = TUNNEL_TABLE_COLUMNS * TUNNEL_TABLE_ROWS * 2;

// Always a whole TUNNEL_TABLE_BYTES buffer while loaded: what could not be
// read is zero.
extern uint8_t *tunnelTable;

// Loads "data/precalctube.dat" from `source` when one is given (no
// loose-file fallback then), else from the loose file; only its first
// TUNNEL_TABLE_BYTES count, and a larger resource is refused
// unread. A table loaded before is released first. The
// demo's own call, without an argument, reads the archive it opened
// (demo/lifecycle.h).
void loadTunnelTable(ZEPArchive *source);

// Releases the table; tunnelTable is null afterwards.
void freeTunnelTable();
