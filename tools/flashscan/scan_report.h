// The flash scan's table: one row per scene of the demo's timeline and
// viewing geometry.
#pragma once

#include <cstdio>

#include "tools/flashscan/flash_scan.h"

// Prints the geometries' assumptions and the table to `out`, as plain text
// or as Markdown. Returns true when every row passes.
bool printScanReport(const FlashScan &scan, bool markdown, FILE *out);
