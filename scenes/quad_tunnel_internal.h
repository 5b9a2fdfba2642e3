// The quadruple tunnel's pieces, for its tests.
#pragma once

#include <cstdint>

#include "scenes/tunnel_common.h"

// Where the four windows of the tunnel table lie at demo time t.
void quadTunnelWindows(int32_t t, TunnelWindow windows[4]);

// Screen rows left uncovered above the picture `sinceFirstFrame` ms into
// the scene: 320 at the start, 0 from just under a second on.
int32_t quadTunnelSlideIn(int32_t sinceFirstFrame);
