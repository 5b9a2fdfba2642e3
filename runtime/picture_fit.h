// Fitting the demo's picture to a display larger than it: the largest
// whole-pixel scale that fits, centred, so that every picture pixel becomes
// an equal square of display pixels and the picture stays sharp.
#pragma once

#include <cstddef>
#include <cstdint>

struct PictureFit {
    int scale; // display pixels per picture pixel, each way; at least 1
    int x, y;  // top-left corner of the scaled picture on the display
};

// Where a width x height picture goes on a displayWidth x displayHeight
// display. A display smaller than the picture gets scale 1 at a negative
// corner (the picture is cut evenly at its edges).
PictureFit fitPicture(int width, int height, int displayWidth, int displayHeight);

// Copies a width x height picture of `bytesPerPixel`-byte pixels into
// `target` at `scale`, each pixel repeated scale x scale times. The target
// must hold width * scale x height * scale pixels from its first byte.
void scalePicture(const uint8_t *source, size_t sourcePitch, int width, int height, int bytesPerPixel,
                  uint8_t *target, size_t targetPitch, int scale);
