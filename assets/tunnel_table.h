// The precalculated tunnel table: 640 rows of 480 little-endian 16-bit
// texel indices into a 256 x 256 texture.
#pragma once

#include <cstdint>

constexpr int TUNNEL_TABLE_COLUMNS = 480;
constexpr int TUNNEL_TABLE_ROWS = 640;
constexpr int TUNNEL_TABLE_BYTES = TUNNEL_TABLE_COLUMNS * TUNNEL_TABLE_ROWS * 2;

// Always a whole TUNNEL_TABLE_BYTES buffer while loaded: what could not be
// read is zero.
extern uint8_t *tunnelTable;

// Loads "data/precalctube.dat" from the open archive, or from the loose
// file when there is none; only the file's first TUNNEL_TABLE_BYTES count,
// and a resource larger than that is refused unread. A table loaded before
// is released first.
void loadTunnelTable();

// Releases the table; tunnelTable is null afterwards.
void freeTunnelTable();
