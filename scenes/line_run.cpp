// The opening scenes: line-art pictures drawn as wobbling additive lines.
#include "scenes/line_run.h"

// This scene draws nothing yet: its renderer comes with its own change.

void lineRunRender(uint16_t *, uint32_t, int)
{
}
