// Nothing is allocated while frames are drawn: the whole timeline, rendered
// with the generated assets after start-up, under an allocation counter.
// The counter sees every operator new of the program and, through the
// linker's --wrap, every malloc, calloc and realloc called from the demo's
// own code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <unistd.h>

#include "demo/lifecycle.h"
#include "demo/timeline.h"
#include "runtime/clock.h"
#include "runtime/random.h"
#include "runtime/state.h"
#include "tests/support/test_surface.h"

namespace {

// While `counting` is set, each allocation is counted and the demo time of
// the first few is kept. The hooks themselves must not allocate.
bool counting = false;
int allocations = 0;
constexpr int KEPT_TIMES = 8;
uint32_t allocationTimes[KEPT_TIMES];

void noteAllocation()
{
    if (!counting)
        return;
    if (allocations < KEPT_TIMES)
        allocationTimes[allocations] = demoTime;
    allocations++;
}

} // namespace

extern "C" {
void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *block, size_t size);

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
    return __real_realloc(block, size);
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

// Runs in the build's run directory, where the generated assets are.
struct RunDirectoryScope {
    char previous[4096];
    bool entered;
    RunDirectoryScope() : entered(getcwd(previous, sizeof previous) && chdir(RUN_DIR) == 0) {}
    ~RunDirectoryScope()
    {
        if (entered && chdir(previous) != 0)
            ADD_FAILURE() << "could not go back to " << previous;
    }
};

TEST(Allocation, NoneWhileTheWholeTimelineIsDrawn)
{
    RunDirectoryScope directory;
    ASSERT_TRUE(directory.entered) << "no run directory " RUN_DIR;
    SDL_Surface *surface = makeTestSurface();
    ScreenSurfaceScope screen(surface);

    // Start-up allocates the index buffer, pictures and tables: seeing them
    // shows the counter works.
    allocations = 0;
    counting = true;
    startUpDemo();
    counting = false;
    EXPECT_GT(allocations, 0) << "start-up allocated nothing: the counter sees nothing";
    ASSERT_NE(archive, nullptr) << "no pexavine.dat in " RUN_DIR;

    // Every 20 ms frame of the timeline, as the demo plays it.
    seedRandom(1);
    allocations = 0;
    counting = true;
    for (uint32_t t = 0; t <= 100000; t += 20) {
        demoTime = t;
        renderFrame();
    }
    counting = false;
    tearDownDemo();
    SDL_FreeSurface(surface);

    EXPECT_EQ(allocations, 0);
    for (int i = 0; i < allocations && i < KEPT_TIMES; i++)
        ADD_FAILURE() << "allocation in the frame at demo time " << allocationTimes[i];
}

} // namespace
