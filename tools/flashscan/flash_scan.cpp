/*
 * Runs the flash scan over a sequence of frames. startFlashScan lays out square blocks for each
 * viewing geometry and sizes two summed-area tables. scanFrame rebuilds those tables from each
 * frame through the luminance and red lookups, then feeds every block's two means to its series.
 * finishFlashScan closes the series, and worstSecond searches the recorded transitions. The tables
 * are shared by all geometries and hold only the current frame. addBlockSide's blocks see only the
 * frames scanned after it is called.
 */
#include "tools/flashscan/flash_scan.h"

#include <algorithm>

namespace {

// Block origins along one axis of `length` pixels: every `step` while the
// block fits, then one against the far edge.
std::vector<int> blockOrigins(int length, int side)
{
    std::vector<int> origins;
    // For example, length 240 and side 100 give a step of 25 and origins 0 to 125. The loop stops
    // at 150 because 250 > 240, and 140 is then appended so the last block lies against the edge.
    const int step = std::max(1, side / 4);
    for (int at = 0; at + side <= length; at += step)
        origins.push_back(at);
    // When the stepped origins already end at the edge, no duplicate origin is added.
    if (origins.empty() || origins.back() != length - side)
        origins.push_back(length - side);
    return origins;
}

// Fills `sums` so that sums[y * (width + 1) + x] is the total of `table`
// over the pixels above and left of (x, y).
void sumPicture(const uint16_t *pixels, int pitch, int width, int height, const uint32_t *table,
                std::vector<uint64_t> *sums)
{
    const int stride = width + 1;
    uint64_t *out = sums->data();
    // Row 0 and, below, each row's column 0 stay zero, so a block at the top or left edge needs no
    // special case.
    std::fill(out, out + stride, 0);
    for (int y = 0; y < height; y++) {
        const uint16_t *row = pixels + static_cast<size_t>(y) * pitch;
        const uint64_t *above = out + static_cast<size_t>(y) * stride;
        uint64_t *here = out + static_cast<size_t>(y + 1) * stride;
        uint64_t rowSum = 0;
        here[0] = 0;
        for (int x = 0; x < width; x++) {
            rowSum += table[row[x]];
            // The cell above already totals the earlier rows, and rowSum totals this row up to x,
            // so here[x + 1] covers rows 0..y and columns 0..x.
            here[x + 1] = above[x + 1] + rowSum;
        }
    }
}

int64_t blockMean(const std::vector<uint64_t> &sums, int stride, int x, int y, int side)
{
    const uint64_t *top = sums.data() + static_cast<size_t>(y) * stride;
    const uint64_t *bottom = top + static_cast<size_t>(side) * stride;
    // The block total comes from four corners by inclusion and exclusion. The division truncates,
    // so the mean rounds down to a whole fixed-point step.
    const uint64_t total = bottom[x + side] - bottom[x] - top[x + side] + top[x];
    return static_cast<int64_t>(total / (static_cast<uint64_t>(side) * side));
}

void addLayout(FlashScan *scan, const std::string &name, const std::string &description, int side)
{
    GeometryScan layout;
    layout.name = name;
    layout.description = description;
    // Clamping the side to at least 1 and to the picture keeps every origin from blockOrigins at 0
    // or more.
    layout.side = std::max(1, std::min({side, scan->width, scan->height}));
    for (int y : blockOrigins(scan->height, layout.side)) {
        for (int x : blockOrigins(scan->width, layout.side))
            layout.blocks.push_back(FlashBlock{x, y, FlashSeries(), FlashSeries()});
    }
    scan->geometries.push_back(layout);
}

} // namespace

void startFlashScan(FlashScan *scan, int width, int height)
{
    *scan = FlashScan();
    scan->width = width;
    scan->height = height;
    for (const ViewingGeometry &geometry : VIEWING_GEOMETRIES)
        addLayout(scan, geometry.name, geometry.description, countedSide(geometry, width));
    // The tables have one more row and column than the picture, for the zero border.
    const size_t cells = static_cast<size_t>(width + 1) * (height + 1);
    scan->luminanceSums.assign(cells, 0);
    scan->redSums.assign(cells, 0);
}

void addBlockSide(FlashScan *scan, int side)
{
    addLayout(scan, std::to_string(side) + " px", "blocks chosen on the command line", side);
}

void scanFrame(FlashScan *scan, const uint16_t *pixels, int pitch, uint32_t time)
{
    const FlashLight &light = flashLight();
    // Both tables are overwritten on every frame, and all geometries' blocks read them before the
    // next frame.
    sumPicture(pixels, pitch, scan->width, scan->height, light.luminance, &scan->luminanceSums);
    sumPicture(pixels, pitch, scan->width, scan->height, light.red, &scan->redSums);
    const int stride = scan->width + 1;
    for (GeometryScan &geometry : scan->geometries) {
        for (FlashBlock &block : geometry.blocks) {
            followValue(&block.general, GENERAL_FLASH_RULE,
                        blockMean(scan->luminanceSums, stride, block.x, block.y, geometry.side), time);
            followValue(&block.red, RED_FLASH_RULE,
                        blockMean(scan->redSums, stride, block.x, block.y, geometry.side), time);
        }
    }
    scan->frames++;
}

void finishFlashScan(FlashScan *scan)
{
    for (GeometryScan &geometry : scan->geometries) {
        for (FlashBlock &block : geometry.blocks) {
            // Closes any swing still under way, so the run's last transition can still count.
            finishSeries(&block.general, GENERAL_FLASH_RULE);
            finishSeries(&block.red, RED_FLASH_RULE);
        }
    }
}

FlashResult worstSecond(const GeometryScan &geometry, uint32_t from, uint32_t to)
{
    FlashResult worst;
    for (const FlashBlock &block : geometry.blocks) {
        const FlashWindow general = busiestSecond(block.general.transitions, from, to);
        // Only a strictly larger count replaces the worst, so on a tie the first block in layout
        // order is kept. With no transitions anywhere, worst keeps its defaults at block 0, 0.
        if (general.transitions > worst.general.transitions) {
            worst.general = general;
            worst.generalX = block.x;
            worst.generalY = block.y;
        }
        const FlashWindow red = busiestSecond(block.red.transitions, from, to);
        if (red.transitions > worst.red.transitions) {
            worst.red = red;
            worst.redX = block.x;
            worst.redY = block.y;
        }
        // The exceeding stretch widens over every block and both rules, whichever block turns out
        // busiest.
        addExceedingWindows(block.general.transitions, from, to, &worst.exceeding);
        addExceedingWindows(block.red.transitions, from, to, &worst.exceeding);
    }
    return worst;
}
