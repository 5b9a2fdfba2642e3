// Everything of the demo that the web build drives: start-up and tear-down,
// the clock, the timeline, the shared state, the generator and the music.
// The web files include the demo through this header alone.
#pragma once

#include "demo/lifecycle.h"
#include "demo/timeline.h"
#include "runtime/clock.h"
#include "runtime/music.h"
#include "runtime/random.h"
#include "runtime/state.h"
#include "scenes/line_run_internal.h"
