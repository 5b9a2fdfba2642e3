// Start-up and tear-down of everything the timeline needs, shared by the
// demo and by tools that render it without a display.
#pragma once

// Opens the archive, allocates the index buffer, loads the tunnel table and
// runs every scene's set-up, in that order. The set-ups put their scenes
// before the first frame, so every start plays the timeline from its
// beginning, however often the demo was started before.
void startUpDemo();

// Runs every scene's tear-down in the reverse order, then releases the
// tunnel table, the index buffer and the archive.
void tearDownDemo();

// Loads the tunnel table (assets/tunnel_table.h) from the open `archive`, or
// from the loose file when no archive is open.
void loadTunnelTable();
