// Nothing is allocated while frames are drawn, and a tear-down releases all
// its start-up took: the whole timeline, rendered with the generated assets
// through the demo's frame schedule, under an allocation counter. The
// counter sees every operator new and delete of the program and, through
// the linker's --wrap, every malloc, calloc, realloc and free called from
// the demo's own code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "demo/schedule.h"
#include "runtime/clock.h"
#include "runtime/state.h"
#include "tests/support/run_directory_scope.h"
#include "tests/support/test_surface.h"

namespace {

// While `counting` is set, each allocation is counted and the demo time of
// the first few is kept. Once the schedule has started the demo (it sets
// `running`, which the test clears beforehand), the allocations are those
// of the frames. `blocks` follows the blocks allocated and freed all the
// while. The hooks themselves must not allocate.
bool counting = false;
int startUpAllocations = 0;
int allocations = 0;
long blocks = 0;
constexpr int KEPT_TIMES = 8;
uint32_t allocationTimes[KEPT_TIMES];

void noteAllocation()
{
    if (!counting)
        return;
    blocks++;
    if (!running) {
        startUpAllocations++;
        return;
    }
    if (allocations < KEPT_TIMES)
        allocationTimes[allocations] = demoTime;
    allocations++;
}

void noteRelease(void *block)
{
    if (counting && block)
        blocks--;
}

} // namespace

extern "C" {
void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *block, size_t size);
void __real_free(void *block);

void *__wrap_malloc(size_t size)
{
    noteAllocation();
    return __real_malloc(size);
}

void *__wrap_calloc(size_t count, size_t size)
{
    noteAllocation();
    return __real_calloc(count, size);
}

void *__wrap_realloc(void *block, size_t size)
{
    noteAllocation();
    noteRelease(block);
    return __real_realloc(block, size);
}

void __wrap_free(void *block)
{
    noteRelease(block);
    __real_free(block);
}
}

// Every form of operator new ends in the counted malloc.
void *operator new(size_t size)
{
    void *block = malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void *operator new[](size_t size)
{
    return operator new(size);
}

void *operator new(size_t size, const std::nothrow_t &) noexcept
{
    return malloc(size ? size : 1);
}

void *operator new[](size_t size, const std::nothrow_t &) noexcept
{
    return malloc(size ? size : 1);
}

void operator delete(void *block) noexcept
{
    free(block);
}

void operator delete[](void *block) noexcept
{
    free(block);
}

void operator delete(void *block, size_t) noexcept
{
    free(block);
}

void operator delete[](void *block, size_t) noexcept
{
    free(block);
}

namespace {

bool noteNothing(const ScheduledFrame &, void *)
{
    return true;
}

// Every 20 ms frame of the timeline, as the demo plays it, through the
// demo's frame schedule (start-up, frames, tear-down) under the counter.
void renderTimelineCounted()
{
    startUpAllocations = allocations = 0;
    blocks = 0;
    running = 0;
    counting = true;
    renderSchedule({0, 100000, 20, 1}, noteNothing, nullptr);
    counting = false;
    running = 1;
}

TEST(Allocation, NoneWhileTheWholeTimelineIsDrawn)
{
    RunDirectoryScope directory(RUN_DIR);
    ASSERT_TRUE(directory.entered) << "no run directory " RUN_DIR;
    SDL_Surface *surface = makeTestSurface();
    ScreenSurfaceScope screen(surface);

    renderTimelineCounted();
    SDL_FreeSurface(surface);

    // Start-up allocates the index buffer, pictures and tables: seeing them
    // shows the counter works.
    EXPECT_GT(startUpAllocations, 0) << "start-up allocated nothing: the counter sees nothing";
    EXPECT_EQ(allocations, 0);
    for (int i = 0; i < allocations && i < KEPT_TIMES; i++)
        ADD_FAILURE() << "allocation in the frame at demo time " << allocationTimes[i];
}

// Each tear-down releases all its start-up took: the demo started again
// and again (the page plays it once a click) holds no more each time. The
// first run may keep what the libraries set up once for the process.
TEST(Allocation, EveryStartUpIsReleasedByItsTearDown)
{
    RunDirectoryScope directory(RUN_DIR);
    ASSERT_TRUE(directory.entered) << "no run directory " RUN_DIR;
    SDL_Surface *surface = makeTestSurface();
    ScreenSurfaceScope screen(surface);

    renderTimelineCounted();
    for (int run = 2; run <= 3; run++) {
        renderTimelineCounted();
        EXPECT_GT(startUpAllocations, 0) << "run " << run;
        EXPECT_EQ(0, blocks) << "blocks still held after run " << run;
    }
    SDL_FreeSurface(surface);
}

} // namespace
