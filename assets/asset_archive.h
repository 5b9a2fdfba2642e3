// The demo's archive, opened with limits that fit what the demo reads: a
// picture is at most a 240 x 320 screen of indices with its header and
// palette, the tunnel table is 614400 bytes, and the directory holds a
// handful of names. Anything larger is refused before it is read, so no
// archive, however it is made, costs more memory than the assets in use.
#pragma once

#include <cstdint>

#include "archive/zep_archive.h"
#include "assets/screen_geometry.h"

// Header (8 bytes) + palette (768) + a screen of indices.
constexpr uint32_t LARGEST_PICTURE_BYTES = 8 + 768 + SCREEN_PIXELS;

// The limits the demo opens its archive with.
ZEPLimits assetArchiveLimits();

// ZEPArchive::Open of path at base 0 with those limits; null when there is
// no usable archive.
ZEPArchive *openAssetArchive(const char *path);
