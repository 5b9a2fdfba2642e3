#include "scenes/line_run.h"
#include "scenes/line_run_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "runtime/draw.h"
#include "tests/support/test_surface.h"
#include "tools/linerun/linerun_drawing.h"

namespace {

// ---------------------------------------------------------------- sine table

TEST(LineRunSineTable, HoldsTheRoundedSineOfEachStep)
{
    const int32_t *table = lineRunSineTable();
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 25);
    EXPECT_EQ(table[2], 50);
    EXPECT_EQ(table[256], 4096);
    EXPECT_EQ(table[512], 0);
    EXPECT_EQ(table[768], -4095);
    // Adding 0.5 and truncating toward zero rounds negative entries up.
    EXPECT_EQ(table[1023], -24);
    EXPECT_EQ(*std::min_element(table, table + LINE_RUN_SINE_ENTRIES), -4095);
    EXPECT_EQ(*std::max_element(table, table + LINE_RUN_SINE_ENTRIES), 4096);
}

TEST(LineRunSineTable, TheCosineViewIsAQuarterTurnOnAndWraps)
{
    const int32_t *table = lineRunSineTable();
    const int32_t *cosine = table + 256;
    EXPECT_EQ(cosine[0], 4096);
    EXPECT_EQ(cosine[512], -4095);
    // The extra 256 entries continue the wave past a full turn.
    for (int j = 768; j < 1024; j++)
        ASSERT_EQ(cosine[j], table[j - 768]) << "cosine entry " << j;
}

// ---------------------------------------------------------- vertical offset

struct OffsetCase {
    LineRunMode mode;
    uint32_t t;
    int32_t lt;
    int32_t heldBefore;
    int32_t offset;
    int32_t heldAfter;
};

TEST(LineRunOffset, FollowsTheSlideHoldAndFallOfEachMode)
{
    const OffsetCase cases[] = {
        // Mode 0 slides in while T <= 2065 and stores the offset it reaches.
        {LINE_RUN_GRAPES, 0, 0, 0, 240, 240},
        {LINE_RUN_GRAPES, 1000, 1000, 0, 126, 126},
        {LINE_RUN_GRAPES, 2065, 2065, 240, 3, 3},
        // The phase follows T while the formula follows local time.
        {LINE_RUN_GRAPES, 2000, 500, 0, 183, 183},
        // Then holds whatever was stored last.
        {LINE_RUN_GRAPES, 2066, 2066, 3, 3, 3},
        {LINE_RUN_GRAPES, 2646, 2646, 3, 3, 3},
        {LINE_RUN_GRAPES, 2300, 0, 17, 17, 17},
        // Then falls by trunc(d * d * 0.001) with d = T - 2647.
        {LINE_RUN_GRAPES, 2647, 2647, 3, 3, 3},
        {LINE_RUN_GRAPES, 2747, 2747, 3, -7, 3},
        {LINE_RUN_GRAPES, 3133, 3133, 3, -233, 3},
        {LINE_RUN_GRAPES, 3133, 3133, 10, -226, 10},
        // Past 3133 the fall goes on by the same formula.
        {LINE_RUN_GRAPES, 3153, 3153, 3, -253, 3},
        {LINE_RUN_GRAPES, 4143, 4143, 3, -2235, 3},
        // Mode 1 scrolls at constant speed and leaves the held offset alone.
        {LINE_RUN_MONOGRAM, 4144, 0, 5, 300, 5},
        {LINE_RUN_MONOGRAM, 8144, 4000, 5, 1, 5},
        {LINE_RUN_MONOGRAM, 12433, 8289, 5, -321, 5},
    };
    for (const OffsetCase &c : cases) {
        int32_t held = c.heldBefore;
        EXPECT_EQ(lineRunOffset(c.mode, c.t, c.lt, &held), c.offset)
            << "mode " << c.mode << " T " << c.t << " lt " << c.lt;
        EXPECT_EQ(held, c.heldAfter) << "mode " << c.mode << " T " << c.t << " lt " << c.lt;
    }
}

// --------------------------------------------------------------- distortion

struct DistortionCase {
    LineRunMode mode;
    int32_t lt;
    int32_t index;
    int32_t distortion;
};

TEST(LineRunDistortion, SettlesBehindTheFrontAndFallsApartFarBehindIt)
{
    // Mode 0 at lt 1000: the front is at (11993 * 1000) >> 16 = 182, so the
    // raw distortion is index - 62. Mode 1 at lt 4000: the front is at
    // (7405 * 4000) >> 16 = 451, raw distortion index - 331.
    const DistortionCase cases[] = {
        // Ahead of the front at lt 0 every mode 0 record wobbles.
        {LINE_RUN_GRAPES, 0, 0, 15},
        {LINE_RUN_GRAPES, 0, 312, 54},
        // Raw 8 is the first to wobble; raw 0..7 and -8..-1 are settled.
        {LINE_RUN_GRAPES, 1000, 70, 1},
        {LINE_RUN_GRAPES, 1000, 69, 0},
        {LINE_RUN_GRAPES, 1000, 62, 0},
        {LINE_RUN_GRAPES, 1000, 61, 0},
        {LINE_RUN_GRAPES, 1000, 55, 0},
        {LINE_RUN_GRAPES, 1000, 54, 0},
        // Mode 0 never falls apart inside its scene: record 0 at lt 4143.
        {LINE_RUN_GRAPES, 4143, 0, 0},
        // Mode 1: settled down to raw -240, falling apart below it. The
        // shift rounds toward minus infinity: raw -241 becomes -31, not -30.
        {LINE_RUN_MONOGRAM, 4000, 91, 0},
        {LINE_RUN_MONOGRAM, 4000, 90, 1},
        {LINE_RUN_MONOGRAM, 4000, 0, 12},
        {LINE_RUN_MONOGRAM, 4000, 551, 27},
        {LINE_RUN_MONOGRAM, 8289, 0, 72},
    };
    for (const DistortionCase &c : cases)
        EXPECT_EQ(lineRunDistortion(c.index, c.lt, c.mode), c.distortion)
            << "mode " << c.mode << " lt " << c.lt << " record " << c.index;
}

// ------------------------------------------------------------------ segments

struct ColourCase {
    LineRunMode mode;
    int32_t index;
    uint32_t colour;
};

TEST(LineRunSegment, ASettledRecordIsItsRunInItsColour)
{
    const ColourCase cases[] = {
        {LINE_RUN_GRAPES, 0, 0x97E0}, {LINE_RUN_GRAPES, 312, 0xFCA0}, {LINE_RUN_MONOGRAM, 0, 0x47E0}, {LINE_RUN_MONOGRAM, 551, 0xFA40}};
    for (const ColourCase &c : cases) {
        int32_t count = 0;
        const LineRun *picture = lineRunPicture(c.mode, &count);
        ASSERT_NE(picture, nullptr);
        const LineRun &run = picture[c.index];
        LineRunSegment segment;
        ASSERT_TRUE(lineRunSegment(run, c.index, count, 0, 3, 777, &segment));
        EXPECT_EQ(segment.colour, c.colour) << "mode " << c.mode << " record " << c.index;
        EXPECT_EQ(segment.x0, run.left);
        EXPECT_EQ(segment.x1, run.right);
        EXPECT_EQ(segment.y0, 319 - (run.row + 3));
        EXPECT_EQ(segment.y1, 319 - (run.row + 3));
    }
}

TEST(LineRunSegment, DrawsUpToDistortion120AndSkipsBeyond)
{
    const LineRun run = {100, 120, 130, 0};
    LineRunSegment segment;
    ASSERT_TRUE(lineRunSegment(run, 0, 552, 120, 50, 300, &segment));
    // Brightness 136: red (136 * 71) & 0xF800, green ((136 * 255) >> 5) & 0x07E0.
    EXPECT_EQ(segment.colour, 0x2420u);

    LineRunSegment untouched;
    memset(&untouched, 0x5A, sizeof untouched);
    LineRunSegment skipped = untouched;
    EXPECT_FALSE(lineRunSegment(run, 0, 552, 121, 50, 300, &skipped));
    EXPECT_EQ(memcmp(&skipped, &untouched, sizeof skipped), 0);
}

TEST(LineRunSegment, EndsMoveByAtMostTheDistortion)
{
    const LineRun run = {200, 100, 140, 0};
    for (int32_t y : {-321, -40, 0, 3, 240, 300}) {
        for (int32_t lt : {0, 517, 4143, 8289}) {
            LineRunSegment segment;
            ASSERT_TRUE(lineRunSegment(run, 7, 313, 40, y, lt, &segment));
            const int32_t screenRow = 319 - (run.row + y);
            EXPECT_LE(std::abs(segment.x0 - run.left), 40) << "y " << y << " lt " << lt;
            EXPECT_LE(std::abs(segment.x1 - run.right), 40) << "y " << y << " lt " << lt;
            EXPECT_LE(std::abs(segment.y0 - screenRow), 40) << "y " << y << " lt " << lt;
            EXPECT_LE(std::abs(segment.y1 - screenRow), 40) << "y " << y << " lt " << lt;
        }
    }
}

TEST(LineRunSegment, NegativePhaseSumsIndexLikeTheirPositiveEquivalents)
{
    // Every phase sum holds lt once, so lt and lt - 1024 k give the same
    // table entries: the reduction to 0..1023 must hold for negative sums.
    const LineRun run = {150, 95, 160, 0};
    for (int32_t y : {-321, -233, 17}) {
        LineRunSegment reference;
        ASSERT_TRUE(lineRunSegment(run, 3, 552, 90, y, 8289, &reference));
        for (int32_t lt : {8289 - 1024 * 9, 8289 - 1024 * 20, 8289 + 1024 * 3}) {
            LineRunSegment segment;
            ASSERT_TRUE(lineRunSegment(run, 3, 552, 90, y, lt, &segment));
            EXPECT_EQ(segment.x0, reference.x0) << "y " << y << " lt " << lt;
            EXPECT_EQ(segment.y0, reference.y0) << "y " << y << " lt " << lt;
            EXPECT_EQ(segment.x1, reference.x1) << "y " << y << " lt " << lt;
            EXPECT_EQ(segment.y1, reference.y1) << "y " << y << " lt " << lt;
        }
    }
}

// ------------------------------------------------------------------ pictures

struct PictureShape {
    LineRunMode mode;
    int32_t count;
    int firstRow, lastRow;
    int firstColumn, lastColumn;
    int minRuns, maxRuns;
    std::set<int> emptyRows;
    std::vector<LineRun> head;
    LineRun last;
    const char *drawing;
};

std::set<int> rowRange(std::initializer_list<std::pair<int, int>> ranges)
{
    std::set<int> rows;
    for (const auto &range : ranges)
        for (int r = range.first; r <= range.second; r++)
            rows.insert(r);
    return rows;
}

std::vector<PictureShape> pictureShapes()
{
    return {
        {LINE_RUN_GRAPES, 313, 46, 273, 48, 151, 1, 2, {}, {{46, 90, 97, 0}, {47, 90, 97, 0}, {48, 90, 97, 0}},
         {273, 85, 92, 0}, "tools/linerun/grapes.txt"},
        {LINE_RUN_MONOGRAM, 552, 18, 302, 89, 169, 1, 6,
         rowRange({{51, 54}, {84, 85}, {136, 138}, {156, 158}, {232, 234}, {271, 273}}),
         {{18, 92, 136, 0}, {19, 91, 136, 0}}, {302, 102, 135, 0}, "tools/linerun/monogram.txt"},
    };
}

bool sameRun(const LineRun &a, const LineRun &b)
{
    return a.row == b.row && a.left == b.left && a.right == b.right && a.reserved == b.reserved;
}

TEST(LineRunPictures, KeepTheirShapeAndOrder)
{
    for (const PictureShape &shape : pictureShapes()) {
        SCOPED_TRACE("mode " + std::to_string(shape.mode));
        int32_t count = -1;
        const LineRun *picture = lineRunPicture(shape.mode, &count);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(count, shape.count);
        for (size_t k = 0; k < shape.head.size(); k++)
            EXPECT_TRUE(sameRun(picture[k], shape.head[k])) << "record " << k;
        EXPECT_TRUE(sameRun(picture[count - 1], shape.last));

        std::vector<int> runsPerRow(static_cast<size_t>(shape.lastRow + 1), 0);
        int leftmost = 1 << 20, rightmost = -(1 << 20), singlePixelRuns = 0;
        for (int32_t i = 0; i < count; i++) {
            const LineRun &run = picture[i];
            ASSERT_GE(run.row, shape.firstRow) << "record " << i;
            ASSERT_LE(run.row, shape.lastRow) << "record " << i;
            ASSERT_LE(run.left, run.right) << "record " << i;
            ASSERT_EQ(run.reserved, 0) << "record " << i;
            if (i > 0) {
                const LineRun &before = picture[i - 1];
                ASSERT_GE(run.row, before.row) << "record " << i;
                // Runs of one row are sorted and apart: touching runs would be one run.
                if (run.row == before.row) {
                    ASSERT_GT(run.left, before.right + 1) << "record " << i;
                }
            }
            runsPerRow[static_cast<size_t>(run.row)]++;
            leftmost = std::min(leftmost, static_cast<int>(run.left));
            rightmost = std::max(rightmost, static_cast<int>(run.right));
            singlePixelRuns += run.left == run.right;
        }
        EXPECT_EQ(leftmost, shape.firstColumn);
        EXPECT_EQ(rightmost, shape.lastColumn);
        for (int row = shape.firstRow; row <= shape.lastRow; row++) {
            const int runs = runsPerRow[static_cast<size_t>(row)];
            if (shape.emptyRows.count(row)) {
                EXPECT_EQ(runs, 0) << "row " << row;
            } else {
                EXPECT_GE(runs, shape.minRuns) << "row " << row;
                EXPECT_LE(runs, shape.maxRuns) << "row " << row;
            }
        }
        if (shape.mode == LINE_RUN_MONOGRAM) {
            EXPECT_GT(singlePixelRuns, 0);
        }
    }
}

// The repository root, given by the build: __FILE__ may be relative when a
// compiler cache rewrites paths.
std::string repositoryRoot()
{
    return PEXAVINE_SOURCE_DIR;
}

TEST(LineRunPictures, MatchTheirDrawings)
{
    for (const PictureShape &shape : pictureShapes()) {
        SCOPED_TRACE(shape.drawing);
        const std::string path = repositoryRoot() + shape.drawing;
        std::string text, error;
        ASSERT_TRUE(readLineRunDrawingFile(path, &text)) << "cannot read " << path;
        LineRunDrawing drawing;
        ASSERT_TRUE(parseLineRunDrawing(text, &drawing, &error)) << error;
        int32_t count = 0;
        const LineRun *picture = lineRunPicture(shape.mode, &count);
        ASSERT_EQ(static_cast<size_t>(count), drawing.runs.size())
            << "run tools/linerun/regenerate.sh after redrawing";
        for (int32_t i = 0; i < count; i++)
            ASSERT_TRUE(sameRun(picture[i], drawing.runs[static_cast<size_t>(i)]))
                << "record " << i << " differs: run tools/linerun/regenerate.sh";
    }
}

TEST(LineRunDrawingParser, RejectsDrawingsThatBreakTheirLimits)
{
    const std::string header = "rows 10 11\ncolumns 5 8\nrecords 3\nmax-runs 2\n";
    LineRunDrawing drawing;
    std::string error;
    ASSERT_TRUE(parseLineRunDrawing(header + "#..#\n##..\n", &drawing, &error)) << error;
    ASSERT_EQ(drawing.runs.size(), 3u);
    // The bottom line is the lowest row and comes first.
    EXPECT_TRUE(sameRun(drawing.runs[0], LineRun{10, 5, 6, 0}));
    EXPECT_TRUE(sameRun(drawing.runs[1], LineRun{11, 5, 5, 0}));
    EXPECT_TRUE(sameRun(drawing.runs[2], LineRun{11, 8, 8, 0}));

    const char *broken[] = {
        "#..#\n",           // too few lines
        "#..#\n##...\n",    // a line of the wrong width
        "#.x#\n##..\n",     // a stray character
        "####\n##..\n",     // two runs where three are declared
        "#..#\n....\n",     // empty bottom line
        "....\n#..#\n",     // empty top line
        ".#.#\n.#..\n",     // ink does not reach column 5
    };
    for (const char *body : broken) {
        LineRunDrawing unchanged;
        EXPECT_FALSE(parseLineRunDrawing(header + body, &unchanged, &error)) << body;
        EXPECT_TRUE(unchanged.runs.empty());
    }
    EXPECT_FALSE(parseLineRunDrawing("rows 0 0\ncolumns 0 4\nrecords 3\nmax-runs 2\n#.#.#\n",
                                     &drawing, &error));
}

// ------------------------------------------------------------------- frames

// Renders frames onto its own surface, which it makes the demo's screen.
class LineRunFrame : public ::testing::Test {
protected:
    LineRunFrame() : surface(makeTestSurface()), screen(surface) { lineRunResetState(); }
    ~LineRunFrame() override { SDL_FreeSurface(surface); }

    uint16_t *pixels() { return static_cast<uint16_t *>(surface->pixels); }

    // Takes any number, to show what a mode outside the two does.
    void render(uint32_t t, int mode)
    {
        memset(surface->pixels, 0, static_cast<size_t>(surface->pitch) * surface->h);
        lineRunRender(pixels(), t, static_cast<LineRunMode>(mode));
    }

    std::vector<uint16_t> frame() const
    {
        std::vector<uint16_t> copy;
        for (int y = 0; y < surface->h; y++)
            for (int x = 0; x < surface->w; x++)
                copy.push_back(pixelAt(surface, x, y));
        return copy;
    }

    // Lowest and highest screen rows with any lit pixel; -1, -1 when dark.
    std::pair<int, int> litRows() const
    {
        int low = -1, high = -1;
        for (int y = 0; y < surface->h; y++)
            for (int x = 0; x < surface->w; x++)
                if (pixelAt(surface, x, y) != 0) {
                    if (low < 0) low = y;
                    high = y;
                }
        return {low, high};
    }

    SDL_Surface *surface;
    ScreenSurfaceScope screen;
};

TEST_F(LineRunFrame, ASettledFrameDrawsExactlyThePicturesRuns)
{
    render(0, 0);
    render(2065, 0); // stores the held offset 3
    render(2500, 0); // held, and every record has settled by now
    const std::vector<uint16_t> drawn = frame();

    memset(surface->pixels, 0, static_cast<size_t>(surface->pitch) * surface->h);
    int32_t count = 0;
    const LineRun *picture = lineRunPicture(LINE_RUN_GRAPES, &count);
    for (int32_t i = 0; i < count; i++) {
        LineRunSegment settled;
        ASSERT_TRUE(lineRunSegment(picture[i], i, count, 0, 3, 2500, &settled));
        const int32_t row = 319 - (picture[i].row + 3);
        drawAdditiveLine(pixels(), picture[i].left, row, picture[i].right, row, settled.colour);
    }
    EXPECT_EQ(drawn, frame());
    EXPECT_EQ(litRows(), std::make_pair(319 - 276, 319 - 49));
}

TEST_F(LineRunFrame, TheFallTakesThePictureOffTheBottomOfTheScreen)
{
    render(0, 0);
    render(2065, 0);
    // At 3133 ms the offset is -233: rows 234..273 are still on screen.
    render(3133, 0);
    EXPECT_EQ(litRows(), std::make_pair(319 - (273 - 233), 318));
    // The fall goes on, and a few frames later the screen is dark.
    render(3153, 0);
    EXPECT_EQ(litRows(), std::make_pair(319 - (273 - 253), 318));
    render(3193, 0);
    EXPECT_EQ(litRows(), std::make_pair(-1, -1));
    render(4143, 0);
    EXPECT_EQ(litRows(), std::make_pair(-1, -1));
}

TEST_F(LineRunFrame, LocalTimeStartsAtTheFirstFrameOfEachMode)
{
    render(4144, 1);
    render(4164, 1);
    const std::vector<uint16_t> fromTimelineStart = frame();

    lineRunResetState();
    render(0, 0);
    render(9000, 1);
    render(9020, 1);
    EXPECT_EQ(frame(), fromTimelineStart);
    EXPECT_NE(litRows().first, -1);
}

TEST_F(LineRunFrame, Mode1ScrollsThePictureThroughTheScreen)
{
    // At lt 0 the bottom of the picture hangs from the top of the screen.
    render(4144, 1);
    EXPECT_LT(litRows().first, 40);
    EXPECT_LT(litRows().second, 100);
    // Halfway the offset is 1 and the picture fills the screen.
    render(8144, 1);
    EXPECT_LT(litRows().first, 40);
    EXPECT_GT(litRows().second, 280);
    // By the last frame (offset -321) it has left through the bottom.
    render(12433, 1);
    EXPECT_EQ(litRows(), std::make_pair(-1, -1));
}

TEST_F(LineRunFrame, UnknownModesAndMissingPixelsDrawNothing)
{
    render(1000, 2);
    EXPECT_EQ(litRows(), std::make_pair(-1, -1));
    render(1000, -1);
    EXPECT_EQ(litRows(), std::make_pair(-1, -1));
    lineRunRender(nullptr, 1000, LINE_RUN_GRAPES);
    // The call without pixels did not start mode 0: lt still starts here.
    render(1500, 0);
    const std::vector<uint16_t> late = frame();
    lineRunResetState();
    render(0, 0);
    EXPECT_EQ(frame(), late); // lt is 0 in both, and both lie in the slide
}

} // namespace
