// The opening scenes: line-art pictures drawn as wobbling additive lines.
// Every run of the picture is one line. How much a run wobbles (its
// distortion) depends on how far its place in the table lies from a front
// that moves through the table with time: runs ahead of the front wobble
// and are dimmer, runs just behind it are drawn exactly, so the picture
// assembles itself from the bottom up.
#include "scenes/line_run.h"
#include "scenes/line_run_internal.h"

#include <cmath>

#include "runtime/draw.h"
#include "runtime/pi.h"
#include "scenes/line_run_pictures.h"

namespace {

constexpr int32_t TURN = 1024;
constexpr int32_t TURN_MASK = TURN - 1;
constexpr int32_t COSINE_SHIFT = TURN / 4;
constexpr int32_t SCREEN_BOTTOM_ROW = 319;

// Mode 0: slide in until 2065 ms, hold until 2646 ms, then fall.
constexpr uint32_t SLIDE_END = 2065;
constexpr uint32_t HOLD_END = 2646;
constexpr uint32_t FALL_START = 2647;

int32_t sineTable[LINE_RUN_SINE_ENTRIES];
bool tablesBuilt = false;

int currentMode = -1;
uint32_t modeStart = 0;
int32_t heldOffset = 0;
const LineRun *currentPicture = nullptr;
int32_t currentCount = 0;

// (a * b) >> 16 with an arithmetic shift. The product is formed in 64 bits
// so local times far outside the scene stay defined.
inline int32_t mulShift16(int32_t a, int32_t b)
{
    return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 16);
}

void buildSineTable()
{
    for (int i = 0; i < LINE_RUN_SINE_ENTRIES; i++) {
        const double angle = static_cast<double>(2 * i) * PI / 1024.0;
        // Truncation toward zero: negative entries round up, so the minimum is -4095.
        sineTable[i] = static_cast<int32_t>(4096.0 * std::sin(angle) + 0.5);
    }
    tablesBuilt = true;
}

} // namespace

const int32_t *lineRunSineTable()
{
    if (!tablesBuilt)
        buildSineTable();
    return sineTable;
}

const LineRun *lineRunPicture(LineRunMode mode, int32_t *count)
{
    if (mode == LINE_RUN_GRAPES) {
        *count = static_cast<int32_t>(sizeof lineRunGrapes / sizeof lineRunGrapes[0]);
        return lineRunGrapes;
    }
    if (mode == LINE_RUN_MONOGRAM) {
        *count = static_cast<int32_t>(sizeof lineRunMonogram / sizeof lineRunMonogram[0]);
        return lineRunMonogram;
    }
    *count = 0;
    return nullptr;
}

int32_t lineRunOffset(LineRunMode mode, uint32_t t, int32_t lt, int32_t *held)
{
    if (mode != LINE_RUN_GRAPES)
        return 300 - mulShift16(4915, lt);
    if (t <= SLIDE_END) {
        *held = 240 - mulShift16(7536, lt);
        return *held;
    }
    if (t <= HOLD_END)
        return *held;
    // The fall runs on past 3133 ms by the same formula: it takes the last
    // rows off the bottom of the screen within a few frames.
    const int64_t d = static_cast<int64_t>(t - FALL_START);
    const float drop = static_cast<float>(d * d) * 0.001f;
    return *held - static_cast<int32_t>(drop);
}

int32_t lineRunDistortion(int32_t index, int32_t lt, LineRunMode mode)
{
    const int32_t speed = mode == LINE_RUN_GRAPES ? 11993 : 7405;
    const int32_t margin = mode == LINE_RUN_GRAPES ? 80 : 30;
    int32_t e = index - mulShift16(speed, lt) + 120;
    e >>= 3;
    if (e < 0)
        e = e < -margin ? -e - margin : 0; // far behind the front the run falls apart again
    return e;
}

bool lineRunSegment(const LineRun &run, int32_t index, int32_t count, int32_t distortion,
                    int32_t y, int32_t lt, LineRunSegment *segment)
{
    if (distortion > LINE_RUN_MAX_DISTORTION)
        return false;
    const int32_t *sine = lineRunSineTable();
    const int32_t *cosine = sine + COSINE_SHIFT;
    const int32_t e = distortion;
    const int32_t base = run.row + y;

    // Masking the low ten bits keeps negative phase sums in 0..1023 too.
    const int32_t ya = base + ((e * cosine[(20 * y + lt) & TURN_MASK]) >> 12);
    const int32_t xa = run.left + ((e * sine[(15 * ya + lt + 35 * y) & TURN_MASK]) >> 12);
    const int32_t yb = base + ((e * cosine[(15 * y + lt) & TURN_MASK]) >> 12);
    const int32_t xb = run.right + ((e * sine[(25 * yb + lt + 25 * y) & TURN_MASK]) >> 12);

    // Yellow-green at the start of the table to orange-red at its end, dimmer
    // with distortion. The products stay within 16 bits.
    const int32_t b = 256 - e;
    const int32_t red = (b * (index / 3 + 255 - count / 3)) & 0xF800;
    const int32_t green = ((b * (255 - index / 3)) >> 5) & 0x07E0;

    segment->x0 = xa;
    segment->y0 = SCREEN_BOTTOM_ROW - ya;
    segment->x1 = xb;
    segment->y1 = SCREEN_BOTTOM_ROW - yb;
    segment->colour = static_cast<uint32_t>(red | green);
    return true;
}

void lineRunResetState()
{
    currentMode = -1;
    modeStart = 0;
    heldOffset = 0;
    currentPicture = nullptr;
    currentCount = 0;
}

void lineRunSetUp()
{
    lineRunSineTable();
    lineRunResetState();
}

void lineRunRender(uint16_t *pixels, uint32_t t, LineRunMode mode)
{
    if (!pixels || (mode != LINE_RUN_GRAPES && mode != LINE_RUN_MONOGRAM))
        return;
    lineRunSineTable();
    if (mode != currentMode) {
        currentMode = mode;
        modeStart = t;
        currentPicture = lineRunPicture(mode, &currentCount);
    }

    const int32_t lt = static_cast<int32_t>(t - modeStart);
    const int32_t y = lineRunOffset(mode, t, lt, &heldOffset);
    for (int32_t i = 0; i < currentCount; i++) {
        LineRunSegment line;
        if (lineRunSegment(currentPicture[i], i, currentCount, lineRunDistortion(i, lt, mode), y,
                           lt, &line))
            drawAdditiveLine(pixels, line.x0, line.y0, line.x1, line.y1, line.colour);
    }
}
