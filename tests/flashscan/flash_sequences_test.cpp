// The scan over synthetic frame sequences: what passes and what exceeds at
// each viewing geometry, and where the rules' edges lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "tests/flashscan/flash_sequences.h"
#include "tools/flashscan/flash_scan.h"

namespace {

constexpr uint16_t BLACK = 0x0000, WHITE = 0xFFFF, RED = 0xF800;
constexpr int HANDHELD = 0, DESKTOP = 1;

// Scans the frames of a sequence and gives each geometry's busiest second.
std::vector<FlashResult> scanSequence(const Switching &sequence)
{
    FlashScan scan;
    startFlashScan(&scan, PICTURE_WIDTH, PICTURE_HEIGHT);
    for (uint32_t t = 0; t <= SEQUENCE_MS; t += 20)
        scanFrame(&scan, switchingFrame(sequence, t).data(), PICTURE_WIDTH, t);
    finishFlashScan(&scan);
    std::vector<FlashResult> results;
    for (const GeometryScan &geometry : scan.geometries)
        results.push_back(worstSecond(geometry, 0, UINT32_MAX));
    return results;
}

// Transitions in the busiest second at each geometry; more than six (three
// flashes) exceed.
struct SequenceCase {
    const char *name;
    Switching sequence;
    int general[VIEWING_GEOMETRY_COUNT];
    int red[VIEWING_GEOMETRY_COUNT];
};

// The colour of a grey as bright as full red, and the edges of the rules.
const uint16_t GREY_AS_RED = brightestBelow(0.2126 + 0.01);
const uint16_t BELOW_TENTH = brightestBelow(0.1), TENTH = darkestFrom(0.1);
const uint16_t BELOW_LIMIT = brightestBelow(0.8), LIMIT = darkestFrom(0.8);

constexpr Square LARGE = {20, 60, 200};    // contains a block of each geometry
constexpr Square SMALL = {20, 20, 30};     // 900 pixels, a twentieth of the handheld's block
constexpr Square EIGHTH = {20, 20, 45};    // 2025 pixels
constexpr Square WHOLE = {0, 0, 320};

const SequenceCase SEQUENCE_CASES[] = {
    {"large square twice a second", {LARGE, BLACK, BLACK, WHITE, 250}, {4, 4}, {0, 0}},
    {"large square five times a second", {LARGE, BLACK, BLACK, WHITE, 100}, {10, 10}, {0, 0}},
    {"three flashes a second", {LARGE, BLACK, BLACK, WHITE, 180}, {6, 6}, {0, 0}},
    {"just over three flashes a second", {LARGE, BLACK, BLACK, WHITE, 160}, {7, 7}, {0, 0}},
    {"small square fast", {SMALL, BLACK, BLACK, WHITE, 100}, {0, 10}, {0, 0}},
    // A block's mean changes by the flashing share of it: a square over an
    // eighth of the handheld's block flashes it by more than a tenth.
    {"square an eighth of the handheld block", {EIGHTH, BLACK, BLACK, WHITE, 100}, {10, 10}, {0, 0}},
    {"red against a grey as bright", {LARGE, BLACK, GREY_AS_RED, RED, 100}, {0, 0}, {10, 10}},
    {"red against black", {LARGE, BLACK, BLACK, RED, 100}, {10, 10}, {10, 10}},
    {"red three times a second", {LARGE, BLACK, GREY_AS_RED, RED, 180}, {0, 0}, {6, 6}},
    {"change just below a tenth", {WHOLE, BLACK, BLACK, BELOW_TENTH, 100}, {0, 0}, {0, 0}},
    {"change of a tenth", {WHOLE, BLACK, BLACK, TENTH, 100}, {10, 10}, {0, 0}},
    {"darker state at 0.8", {WHOLE, BLACK, LIMIT, WHITE, 100}, {0, 0}, {0, 0}},
    {"darker state just below 0.8", {WHOLE, BLACK, BELOW_LIMIT, WHITE, 100}, {10, 10}, {0, 0}},
};

void PrintTo(const SequenceCase &c, std::ostream *out)
{
    *out << c.name;
}

class FlashSequences : public testing::TestWithParam<SequenceCase> {};

TEST_P(FlashSequences, BusiestSecondAtEachGeometry)
{
    const SequenceCase &c = GetParam();
    const std::vector<FlashResult> results = scanSequence(c.sequence);
    ASSERT_EQ(results.size(), static_cast<size_t>(VIEWING_GEOMETRY_COUNT));
    for (int g = 0; g < VIEWING_GEOMETRY_COUNT; g++) {
        SCOPED_TRACE(VIEWING_GEOMETRIES[g].name);
        EXPECT_EQ(results[g].general.transitions, c.general[g]);
        EXPECT_EQ(results[g].red.transitions, c.red[g]);
        EXPECT_EQ(results[g].exceeds(), c.general[g] > 6 || c.red[g] > 6);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FlashSequences, testing::ValuesIn(SEQUENCE_CASES),
                         [](const testing::TestParamInfo<SequenceCase> &info) {
                             std::string name;
                             for (const char *c = info.param.name; *c; c++)
                                 name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// The edge colours really sit at the edges, so the cases above test them.
TEST(FlashSequenceColours, EdgeColoursSitAtTheEdges)
{
    EXPECT_LT(relativeLuminance(BELOW_TENTH), 0.1);
    EXPECT_GT(relativeLuminance(BELOW_TENTH), 0.099);
    EXPECT_GE(relativeLuminance(TENTH), 0.1);
    EXPECT_LT(relativeLuminance(LIMIT), 0.801);
    EXPECT_GE(relativeLuminance(LIMIT), 0.8);
    EXPECT_LT(relativeLuminance(BELOW_LIMIT), 0.8);
    EXPECT_LT(std::fabs(relativeLuminance(GREY_AS_RED) - relativeLuminance(RED)), 0.02);
    EXPECT_EQ(redAmount(GREY_AS_RED), 0);
}

// A slow rise and fall, 1.24 s a cycle, with a ripple of one grey level
// every other frame: each rise and each fall is one transition, however
// the ripple turns it on the way.
TEST(FlashSequenceRamps, RippleOnASlowFadeIsNoFlash)
{
    FlashScan scan;
    startFlashScan(&scan, PICTURE_WIDTH, PICTURE_HEIGHT);
    std::vector<uint16_t> frame(PICTURE_WIDTH * PICTURE_HEIGHT);
    for (uint32_t t = 0; t <= SEQUENCE_MS; t += 20) {
        const int phase = static_cast<int>(t / 20 % 62);
        int level = phase <= 31 ? phase : 62 - phase;
        if (phase % 2)
            level = std::max(0, level - 2);
        std::fill(frame.begin(), frame.end(), static_cast<uint16_t>(level << 11 | level << 6 | level));
        scanFrame(&scan, frame.data(), PICTURE_WIDTH, t);
    }
    finishFlashScan(&scan);
    for (const GeometryScan &geometry : scan.geometries) {
        SCOPED_TRACE(geometry.name);
        EXPECT_EQ(worstSecond(geometry, 0, UINT32_MAX).general.transitions, 2);
        EXPECT_EQ(geometry.blocks.front().general.transitions.size(), 5u);  // 4 turns and the end
    }
}

// Every block lies inside the picture, neighbours are at most a quarter of
// a side apart, and the last of each row and column touches the edge.
TEST(FlashScanLayout, BlocksCoverThePictureAtQuarterSteps)
{
    FlashScan scan;
    startFlashScan(&scan, PICTURE_WIDTH, PICTURE_HEIGHT);
    for (const GeometryScan &geometry : scan.geometries) {
        SCOPED_TRACE(geometry.name);
        int right = 0, bottom = 0;
        for (size_t i = 0; i < geometry.blocks.size(); i++) {
            const FlashBlock &block = geometry.blocks[i];
            EXPECT_GE(block.x, 0);
            EXPECT_GE(block.y, 0);
            EXPECT_LE(block.x + geometry.side, PICTURE_WIDTH);
            EXPECT_LE(block.y + geometry.side, PICTURE_HEIGHT);
            right = std::max(right, block.x + geometry.side);
            bottom = std::max(bottom, block.y + geometry.side);
            if (i > 0 && block.y == geometry.blocks[i - 1].y) {
                EXPECT_LE(block.x - geometry.blocks[i - 1].x, geometry.side / 4);
            }
        }
        EXPECT_EQ(right, PICTURE_WIDTH);
        EXPECT_EQ(bottom, PICTURE_HEIGHT);
    }
}

} // namespace
