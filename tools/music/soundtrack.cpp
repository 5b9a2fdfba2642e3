#include "tools/music/soundtrack.h"

namespace music {

long msToFrame(long ms)
{
    return ms * (SAMPLE_RATE / 100) / 10;
}

long stepFrame(long step)
{
    // A sixteenth is 515/4 ms: (4 * origin + 515 * step) quarter-milliseconds.
    return (4 * GRID_ORIGIN_MS + BEAT_MS * step) * (SAMPLE_RATE / 100) / 40;
}

std::vector<int16_t> renderSoundtrack()
{
    Mix mix(TOTAL_FRAMES);
    renderScore(mix);
    return masterMix(mix);
}

} // namespace music
