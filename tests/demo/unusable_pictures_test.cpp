// Every scene of the timeline with each kind of unusable picture: the scene
// sets up, plays on in a flat colour (black, or what its palette effects
// make of black) and never writes past a screen row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/tunnel_table.h"
#include "demo/timeline.h"
#include "runtime/state.h"
#include "tests/support/picture_file.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_surface.h"

namespace {

constexpr int PITCH = 512;
constexpr uint8_t MARK = 0xA5;
constexpr uint32_t UNTOUCHED = 0x10000; // the frame leaves the screen as it was

struct Picture {
    const char *path;
    int width, height;
};

struct Frame {
    uint32_t t;
    uint32_t colour; // of every pixel, or UNTOUCHED
};

// What each scene loads, and the frames it then draws, in order.
struct SceneCase {
    TimelineScene scene;
    std::vector<Picture> pictures;
    std::vector<Frame> frames;
};

const SceneCase SCENES[] = {
    {SCENE_LENS,
     {{"data/lenscirc.raw", 128, 128}, {"data/relukka.raw", 240, 320}},
     {{12434, 0}, {20000, 0}, {22700, 0}}},
    {SCENE_DOUBLE_TUNNEL,
     {{"data/botto1.raw", 256, 256}},
     {{22732, 0}, {30000, 0}, {31000, 0}, {39500, 0}, {40400, 0}, {40797, 0}}},
    // The picture slides in from below the screen; the flash lifts black to
    // grey, and the fade takes it back down.
    {SCENE_QUAD_TUNNEL,
     {{"data/tub2.raw", 256, 256}},
     {{41431, UNTOUCHED}, {45000, 0}, {57864, 0x7BEF}, {58885, 0x7BEF}, {58886, 0x5AC6}}},
    // The brightening goes on: one step from black.
    {SCENE_GRID_WARP, {{"data/krid4.raw", 128, 128}}, {{60000, 0}, {75929, 0x4924}}},
    // The palette phases go on: the pale flash of black.
    {SCENE_FIRE_WARP, {{"data/lentfire.raw", 256, 256}}, {{80000, 0}, {95039, 0x7BEF}}},
    {SCENE_END_LOGO, {{"data/endlogo.raw", 240, 320}}, {{96620, 0}, {99000, 0}}},
};

struct Case {
    const SceneCase *scene;
    UnusablePicture picture;
};

std::vector<Case> everySceneWithEveryPicture()
{
    std::vector<Case> cases;
    for (const SceneCase &scene : SCENES)
        for (UnusablePicture picture : UNUSABLE_PICTURES)
            cases.push_back({&scene, picture});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    std::string name = timelineScenes[info.param.scene->scene].name;
    for (char &c : name)
        if (c == ' ')
            c = '_';
    return name + "_" + unusablePictureName(info.param.picture);
}

::testing::AssertionResult screenIs(const SDL_Surface *surface, uint32_t colour)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(surface->pixels);
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            const uint32_t want = colour == UNTOUCHED ? MARK << 8 | MARK : colour;
            if (pixelAt(surface, x, y) != want)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                                     << pixelAt(surface, x, y) << ", not " << want;
        }
        for (int i = 2 * SCREEN_WIDTH; i < PITCH; i++)
            if (bytes[y * PITCH + i] != MARK)
                return ::testing::AssertionFailure() << "row " << y << " written past its end";
    }
    return ::testing::AssertionSuccess();
}

class UnusablePictures : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        previousArchive = archive;
        archive = nullptr;
        previousTable = tunnelTable;
        tunnelTable = nullptr;
    }
    void TearDown() override
    {
        archive = previousArchive;
        tunnelTable = previousTable;
        SDL_FreeSurface(surface);
    }

    ScratchDir scratch;
    IndexBufferScope indices;
    SDL_Surface *surface = makeTestSurface(PITCH, MARK);
    ScreenSurfaceScope screen{surface};
    ZEPArchive *previousArchive = nullptr;
    uint8_t *previousTable = nullptr;
};

TEST_P(UnusablePictures, SceneDrawsAFlatColourInsideTheScreen)
{
    const SceneCase &c = *GetParam().scene;
    const TimelineRow &row = timelineScenes[c.scene];
    for (const Picture &picture : c.pictures)
        saveUnusablePicture(picture.path, picture.width, picture.height, GetParam().picture);

    row.setUp();
    for (const Frame &frame : c.frames) {
        ASSERT_EQ(c.scene, sceneAt(frame.t));
        memset(surface->pixels, MARK, size_t(PITCH) * SCREEN_HEIGHT);
        row.render(surface, frame.t);
        EXPECT_TRUE(screenIs(surface, frame.colour)) << "at " << frame.t;
    }
    row.tearDown();
}

INSTANTIATE_TEST_SUITE_P(EveryScene, UnusablePictures, ::testing::ValuesIn(everySceneWithEveryPicture()),
                         caseName);

// Every scene that loads a picture is in the list above: every scene with a
// set-up but the line-run opening, whose pictures are tables in the program.
TEST(UnusablePicturesList, CoversEverySceneWithASetUp)
{
    for (int scene = 0; scene < TIMELINE_SCENE_COUNT; scene++) {
        bool listed = false;
        for (const SceneCase &c : SCENES)
            listed = listed || c.scene == scene;
        const bool opening = scene == SCENE_LINE_RUN_0 || scene == SCENE_LINE_RUN_1;
        EXPECT_EQ(timelineScenes[scene].setUp != nullptr && !opening, listed)
            << timelineScenes[scene].name;
    }
}

} // namespace
