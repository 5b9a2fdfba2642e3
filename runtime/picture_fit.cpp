/*
 * Works out the whole-number scale and centred corner of a picture on a display, and copies a
 * picture up by repeating its pixels.
 */
#include "runtime/picture_fit.h"

#include <algorithm>
#include <cstring>

PictureFit fitPicture(int width, int height, int displayWidth, int displayHeight)
{
    PictureFit fit;
    fit.scale = 1;
    // Skipped for an empty picture to avoid dividing by zero; the max keeps scale 1 on a smaller
    // display. Example: 240x320 on 1920x1080 gives min(8,3) = 3.
    if (width > 0 && height > 0)
        fit.scale = std::max(1, std::min(displayWidth / width, displayHeight / height));
    // Continuing the example: (1920-720)/2 = 600 and (1080-960)/2 = 60.
    fit.x = (displayWidth - width * fit.scale) / 2;
    fit.y = (displayHeight - height * fit.scale) / 2;
    return fit;
}

void scalePicture(const uint8_t *source, size_t sourcePitch, int width, int height, int bytesPerPixel,
                  uint8_t *target, size_t targetPitch, int scale)
{
    const size_t rowBytes = static_cast<size_t>(width) * scale * bytesPerPixel;
    for (int row = 0; row < height; ++row) {
        const uint8_t *from = source + row * sourcePitch;
        // Each picture row begins `scale` target rows below the last.
        uint8_t *first = target + static_cast<size_t>(row) * scale * targetPitch;
        uint8_t *to = first;
        for (int column = 0; column < width; ++column, from += bytesPerPixel)
            for (int copy = 0; copy < scale; ++copy, to += bytesPerPixel)
                memcpy(to, from, static_cast<size_t>(bytesPerPixel));
        // The other rows of this picture row repeat the first.
        for (int copy = 1; copy < scale; ++copy)
            memcpy(first + copy * targetPitch, first, rowBytes);
    }
}
