// The double tunnel's pieces, for its tests.
#pragma once

#include <cstdint>

#include "scenes/tunnel_common.h"

// Where the two windows of the tunnel table lie at demo time t.
void doubleTunnelWindows(int32_t t, TunnelWindow windows[2]);
