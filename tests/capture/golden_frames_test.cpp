// Golden frames: the whole timeline, rendered with the generated assets at
// the ideal 20 ms step, must give the digests in golden-frames.txt for
// every 10th frame and the last, and in gentle mode those in
// golden-frames-gentle.txt. Any change to a renderer, a primitive, an asset
// or a gentle tone shows here; scripts/record-golden rewrites both lists
// when a change is meant to alter pictures.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "demo/timeline.h"
#include "tests/capture/tool_process.h"

namespace {

using Digests = std::map<unsigned, std::string>;

// "TIME HASH" lines; '#' starts a comment line. False on any other line.
bool parseDigests(const std::string &text, Digests *digests, std::vector<unsigned> *order)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        unsigned time;
        std::string hash, rest;
        if (!(fields >> time >> hash) || (fields >> rest) || hash.size() != 16)
            return false;
        (*digests)[time] = hash;
        if (order)
            order->push_back(time);
    }
    return true;
}

const char *sceneName(unsigned time)
{
    return timelineScenes[sceneAt(time)].name;
}

// One mode of the timeline: its recorded list and the capture tool's
// options that render it.
struct GoldenMode {
    const char *name;
    const char *list;
    std::vector<std::string> options;
};

const GoldenMode GOLDEN_MODES[] = {
    {"default", GOLDEN_DIR "/golden-frames.txt", {}},
    {"gentle", GOLDEN_DIR "/golden-frames-gentle.txt", {"--gentle"}},
};

class GoldenFrames : public testing::TestWithParam<GoldenMode> {};

TEST_P(GoldenFrames, WholeTimelineMatchesTheRecordedDigests)
{
    const GoldenMode &mode = GetParam();
    struct stat info;
    ASSERT_EQ(stat(RUN_DIR "/pexavine.dat", &info), 0) << "no generated assets in " RUN_DIR;

    Digests golden;
    ASSERT_TRUE(parseDigests(readFile(mode.list), &golden, nullptr)) << "bad line in " << mode.list;
    // The list holds frame 0, every 10th frame after it and the last:
    // demo times 0, 200, ..., 100000.
    ASSERT_EQ(golden.size(), 501u) << mode.list;
    ASSERT_EQ(golden.begin()->first, 0u);
    ASSERT_EQ(golden.rbegin()->first, 100000u);

    std::vector<std::string> args = {"--format", "digest", "--every", "10"};
    args.insert(args.end(), mode.options.begin(), mode.options.end());
    const ToolResult run = runCaptureTool(args, RUN_DIR);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_NE(run.errors.find("5001 frames"), std::string::npos) << run.errors;
    Digests rendered;
    std::vector<unsigned> order;
    ASSERT_TRUE(parseDigests(run.output, &rendered, &order));
    ASSERT_EQ(order.size(), 501u);

    int differing = 0;
    std::ostringstream report;
    for (const unsigned time : order) {
        const auto expected = golden.find(time);
        if (expected == golden.end()) {
            ADD_FAILURE() << "no recorded digest for demo time " << time;
            continue;
        }
        if (rendered[time] != expected->second && differing++ < 20)
            report << "  " << time << " (" << sceneName(time) << "): " << rendered[time]
                   << ", recorded " << expected->second << "\n";
    }
    EXPECT_EQ(differing, 0) << "frames that differ from " << mode.list << " (first 20):\n"
                            << report.str()
                            << "If the change is meant to alter pictures, look at them "
                               "(pexavine-capture --format png) and run scripts/record-golden.";
}

INSTANTIATE_TEST_SUITE_P(Modes, GoldenFrames, testing::ValuesIn(GOLDEN_MODES),
                         [](const testing::TestParamInfo<GoldenMode> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
