// The opening scenes: line-art pictures drawn as wobbling additive lines
// that assemble run by run.
#pragma once

#include <cstdint>

// Draws one frame of the line-run picture (mode 0 or 1) onto a surface
// that the timeline has already cleared.
void lineRunRender(uint16_t *pixels, uint32_t t, int mode);
