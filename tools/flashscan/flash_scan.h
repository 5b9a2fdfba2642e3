// The flash scan over a sequence of frames: for each viewing geometry the
// picture is covered by overlapping square blocks of the counted area, and
// each block's mean luminance and mean red amount are followed over time.
//
//     FlashScan scan;
//     startFlashScan(&scan, 240, 320);
//     for (each frame, 20 ms apart)
//         scanFrame(&scan, pixels, 240, demoTime);
//     finishFlashScan(&scan);
//     FlashResult worst = worstSecond(scan.geometries[0], 0, 100001);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/flashscan/flash_series.h"
#include "tools/flashscan/viewing_geometry.h"

// One block of a geometry, with its two series.
struct FlashBlock {
    int x, y;  // top-left pixel
    FlashSeries general, red;
};

struct GeometryScan {
    std::string name, description;
    int side;  // the block's side in pixels
    std::vector<FlashBlock> blocks;
};

struct FlashScan {
    int width = 0, height = 0;
    uint64_t frames = 0;
    std::vector<GeometryScan> geometries;  // in the order of VIEWING_GEOMETRIES
    // Running sums of the frame's luminance and red amount, (width + 1) x
    // (height + 1), so a block's sum is four reads.
    std::vector<uint64_t> luminanceSums, redSums;
};

// Lays out the blocks of every viewing geometry over a picture of
// `width` x `height` pixels. Blocks step by a quarter of their side and the
// last one in a row or column lies against the edge, so every square of the
// counted area overlaps one block by at least seven eighths each way. A
// block larger than the picture shrinks to it.
void startFlashScan(FlashScan *scan, int width, int height);

// Adds blocks of `side` pixels (1 or more), named "N px", after the
// viewing geometries: for other viewers, or to compare with other scans.
void addBlockSide(FlashScan *scan, int side);

// Adds one frame: `pixels` holds `height` rows of `width` RGB565 values,
// each row `pitch` values after the one before. Frames come 20 ms apart,
// in rising demo time.
void scanFrame(FlashScan *scan, const uint16_t *pixels, int pitch, uint32_t time);

// Ends every series; call once after the last frame.
void finishFlashScan(FlashScan *scan);

// The busiest one-second window of a geometry over all its blocks, for
// windows that start in [from, to), for both rules.
struct FlashResult {
    FlashWindow general, red;
    int generalX = 0, generalY = 0, redX = 0, redY = 0;  // block of each
    ExceedingStretch exceeding;  // over every block and both rules
    bool exceeds() const
    {
        return general.transitions > MOST_TRANSITIONS_A_SECOND ||
               red.transitions > MOST_TRANSITIONS_A_SECOND;
    }
};
FlashResult worstSecond(const GeometryScan &geometry, uint32_t from, uint32_t to);
