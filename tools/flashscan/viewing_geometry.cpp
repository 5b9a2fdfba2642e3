/*
 * Holds the two viewing setups and turns one into the side, in pixels, of the square that covers
 * the counted solid angle.
 */
#include "tools/flashscan/viewing_geometry.h"

#include <cmath>

const ViewingGeometry VIEWING_GEOMETRIES[VIEWING_GEOMETRY_COUNT] = {
    {"handheld", "2.8\" 240 x 320 screen (42.7 mm wide) at 30 cm", 71.12 * 240 / 400, 300},
    {"desktop", "full-screen picture 30 cm wide at 60 cm", 300, 600},
};

int countedSide(const ViewingGeometry &geometry, int pictureWidthPixels)
{
    const double areaMm2 = COUNTED_SOLID_ANGLE * geometry.viewingDistanceMm * geometry.viewingDistanceMm;
    const double pixelMm = geometry.pictureWidthMm / pictureWidthPixels;
    // Desktop at 240 pixels wide: 0.006 * 600 * 600 = 2160 mm2, sqrt 46.48 mm, at 1.25 mm a pixel
    // gives 37.18, so 37.
    const long side = std::lround(std::sqrt(areaMm2) / pixelMm);
    return side < 1 ? 1 : static_cast<int>(side);
}
