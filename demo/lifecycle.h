// Start-up and tear-down of everything the timeline needs, shared by the
// demo and by tools that render it without a display.
#pragma once

// Opens the archive, allocates the index buffer, loads the tunnel table and
// runs every scene's set-up, in that order.
void startUpDemo();

// Runs every scene's tear-down in the reverse order, then releases the
// tunnel table, the index buffer and the archive.
void tearDownDemo();
