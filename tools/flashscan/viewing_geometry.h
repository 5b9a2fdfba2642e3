// How large the picture looks to a viewer, and so how many of its pixels
// make up the area over which flashes count: a quarter of a 10 degree field
// of view, 0.006 steradian.
#pragma once

struct ViewingGeometry {
    const char *name;
    const char *description;   // one line for the report
    double pictureWidthMm;     // width of the whole picture as shown
    double viewingDistanceMm;  // from the eye to the picture
};

// Solid angle of the counted area: a quarter of a 10 degree field.
constexpr double COUNTED_SOLID_ANGLE = 0.006;

constexpr int VIEWING_GEOMETRY_COUNT = 2;

// The handheld: the 240 x 320 screen of a 2.8" diagonal (400 pixels, so
// 0.1778 mm a pixel, 42.7 mm wide) held at 30 cm.
// Full-screen on a desktop: the portrait picture 30 cm wide (40 cm tall)
// seen from 60 cm. A television across a room shows the picture smaller
// than that, so the desktop is the stricter of the two.
extern const ViewingGeometry VIEWING_GEOMETRIES[VIEWING_GEOMETRY_COUNT];

// The side, in pixels of a picture `pictureWidthPixels` wide, of the
// square that covers the counted area at `geometry`: the area is the solid
// angle times the distance squared (the field is small enough for a flat
// picture to stand in for the sphere). Never below 1.
int countedSide(const ViewingGeometry &geometry, int pictureWidthPixels);
