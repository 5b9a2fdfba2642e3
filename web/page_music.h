// The browser's music edge beyond runtime/music.h: the demo clock kept on
// the page's audio element.
#pragma once

#include <cstdint>

// The page's time source for the main loop (PlatformEdges::elapsedTime):
// the milliseconds since the clock started, put back on the music's
// position whenever the two have drifted apart.
uint32_t musicFollowingTime();
