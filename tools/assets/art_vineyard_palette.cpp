// The vineyard's palette: median cut over its colours, and the nearest
// entry for a colour.
#include <algorithm>
#include <cmath>

#include "tools/assets/art_vineyard.h"

namespace vineyard {

namespace {

// A run of samples [first, first + count); sorting only within a run keeps every box contiguous.
struct Box {
    int first, count;
};

double distance2(const Rgb &a, const Rgb &b)
{
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    // Green counts most and blue least, to match the weights used when splitting.
    return 3.0 * dr * dr + 4.0 * dg * dg + 2.0 * db * db;
}

} // namespace

// Median cut over 6-bit colours: splits the box with the widest channel
// (weighted by its pixel count) at the median until there are `colours`.
std::vector<Rgb> medianCut(std::vector<Rgb> samples, int colours)
{
    // All samples start in one box.
    std::vector<Box> boxes = {{0, static_cast<int>(samples.size())}};
    auto channel = [](const Rgb &c, int k) { return k == 0 ? c.r : (k == 1 ? c.g : c.b); };
    auto widest = [&](const Box &box, int *which) {
        double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
        for (int i = box.first; i < box.first + box.count; i++)
            for (int k = 0; k < 3; k++) {
                lo[k] = std::min(lo[k], channel(samples[i], k));
                hi[k] = std::max(hi[k], channel(samples[i], k));
            }
        // These weights favour splitting along green.
        const double weight[3] = {1.0, 1.2, 0.8};
        int best = 0;
        for (int k = 1; k < 3; k++)
            if ((hi[k] - lo[k]) * weight[k] > (hi[best] - lo[best]) * weight[best])
                best = k;
        *which = best;
        return (hi[best] - lo[best]) * weight[best];
    };
    while (static_cast<int>(boxes.size()) < colours) {
        int pick = -1, along = 0;
        double score = 0.0;
        for (size_t b = 0; b < boxes.size(); b++) {
            // A box of fewer than two samples cannot be split.
            if (boxes[b].count < 2)
                continue;
            int k;
            // Scaling by the square root of the count favours crowded boxes: range 10 over 100
            // samples scores 100, while range 20 over 4 samples scores 40.
            const double s = widest(boxes[b], &k) * std::sqrt(static_cast<double>(boxes[b].count));
            if (s > score) {
                score = s;
                pick = static_cast<int>(b);
                along = k;
            }
        }
        // With no splittable box left, the palette ends up with fewer than `colours` entries.
        if (pick < 0)
            break;
        Box box = boxes[pick];
        // The stable sort keeps equal colours in their order, so the split is the same on every
        // run.
        std::stable_sort(samples.begin() + box.first, samples.begin() + box.first + box.count,
                         [&](const Rgb &a, const Rgb &b) { return channel(a, along) < channel(b, along); });
        // An odd count leaves the larger half on top: 5 samples split into 2 and 3.
        const int half = box.count / 2;
        boxes[pick] = {box.first, half};
        boxes.push_back({box.first + half, box.count - half});
    }
    std::vector<Rgb> palette;
    for (const Box &box : boxes) {
        Rgb sum = {0.0, 0.0, 0.0};
        for (int i = box.first; i < box.first + box.count; i++)
            sum = sum + samples[i];
        // Each entry is the mean of its box.
        palette.push_back(sum * (1.0 / box.count));
    }
    return palette;
}

int nearest(const std::vector<Rgb> &palette, const Rgb &c)
{
    int best = 0;
    double bestD = 1e30;
    for (size_t i = 0; i < palette.size(); i++) {
        const double d = distance2(palette[i], c);
        // Strict comparison sends ties to the lowest index.
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace vineyard
