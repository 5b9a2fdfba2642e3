// The built pexavine-flashscan over directories of synthetic frames, as a
// user would run it after pexavine-capture --format rgb565.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/flashscan/flash_sequences.h"
#include "tests/support/scratch_folder.h"

namespace {

struct ToolRun {
    int status = -1;
    std::string output, errors;
};

std::string readWhole(const std::string &path)
{
    std::string content;
    if (FILE *file = fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t got; (got = fread(buffer, 1, sizeof buffer, file)) > 0;)
            content.append(buffer, got);
        fclose(file);
    }
    return content;
}

// A scratch directory holding a "frames" directory, removed afterwards.
class FlashScanTool : public testing::Test {
protected:
    void SetUp() override
    {
        scratch = makeScratchFolder("flashscan");
        ASSERT_FALSE(scratch.empty());
        frames = scratch + "/frames";
        ASSERT_EQ(mkdir(frames.c_str(), 0755), 0);
    }
    void TearDown() override { removeScratchFolder(scratch); }

    // Writes the frames of `sequence`, each pixel low byte first.
    void writeFrames(const Switching &sequence, uint32_t lastTime)
    {
        for (uint32_t t = 0; t <= lastTime; t += 20) {
            std::string bytes;
            for (uint16_t pixel : switchingFrame(sequence, t)) {
                bytes += static_cast<char>(pixel & 0xFF);
                bytes += static_cast<char>(pixel >> 8);
            }
            writeFile(t, bytes);
        }
    }

    void writeFile(uint32_t time, const std::string &bytes)
    {
        char name[32];
        snprintf(name, sizeof name, "/%06u.rgb565", time);
        FILE *file = fopen((frames + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        ASSERT_EQ(fclose(file), 0);
    }

    ToolRun run(const std::string &args)
    {
        const std::string out = scratch + "/stdout", err = scratch + "/stderr";
        const std::string command = std::string(PROGRAM_LAUNCHER) + " '" + FLASHSCAN_TOOL + "' " +
                                    args + " >'" + out + "' 2>'" + err + "'";
        ToolRun result;
        const int status = system(command.c_str());
        if (status != -1 && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
        result.output = readWhole(out);
        result.errors = readWhole(err);
        return result;
    }

    int lines(const std::string &text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

    std::string scratch, frames;
};

constexpr Square LARGE = {20, 60, 200};

struct DirectoryCase {
    const char *name;
    uint32_t halfPeriod;
    int status;
    const char *verdict;  // in the first scene's rows
};

TEST_F(FlashScanTool, ExitStatusSaysWhetherAThresholdIsExceeded)
{
    const DirectoryCase cases[] = {
        {"twice a second", 250, 0, "pass"},
        {"five times a second", 100, 1, "exceeds"},
    };
    for (const DirectoryCase &c : cases) {
        SCOPED_TRACE(c.name);
        writeFrames({LARGE, 0x0000, 0x0000, 0xFFFF, c.halfPeriod}, 2000);
        const ToolRun result = run("--frames '" + frames + "'");
        EXPECT_EQ(result.status, c.status) << result.errors;
        EXPECT_EQ(result.errors, "");
        std::istringstream table(result.output);
        int rows = 0;
        for (std::string line; std::getline(table, line);) {
            if (line.compare(0, 10, "line run 0") == 0) {
                rows++;
                EXPECT_NE(line.find(c.verdict), std::string::npos) << line;
            }
        }
        EXPECT_EQ(rows, 2) << result.output;  // one per geometry
    }
}

// A square of 30 pixels is too small to flash the handheld's block, and
// fills a block of 30 given with --side.
TEST_F(FlashScanTool, MarkdownTableHasARowPerSceneAndGeometry)
{
    writeFrames({{60, 90, 30}, 0x0000, 0x0000, 0xFFFF, 100}, 1000);
    const ToolRun result = run("--markdown --side 30 --frames='" + frames + "'");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("| line run 0 | handheld | 0 | - | 0 | - | pass |"),
              std::string::npos) << result.output;
    // The first block found is the first one a tenth covered: (42, 70) holds
    // 12 x 10 pixels of the square. Seconds from 0.1 to 0.4 s hold seven or
    // more of the ten transitions.
    EXPECT_NE(result.output.find("| line run 0 | 30 px | 5 | 0.10 s (42, 70) | 0 | - | exceeds 0.10-0.40 s |"),
              std::string::npos) << result.output;
    EXPECT_NE(result.output.find("| end logo | desktop | 0 | - | 0 | - | pass |"), std::string::npos)
        << result.output;
}

struct BadInputCase {
    const char *name;
    int status;
};

// A frame that is no frame, a directory without frames, two frames of one
// time: one line and status 3, or 2 for a wrong argument.
TEST_F(FlashScanTool, BadInputIsOneLine)
{
    {
        SCOPED_TRACE("short frame");
        writeFrames({LARGE, 0, 0, 0xFFFF, 100}, 100);
        writeFile(120, std::string(240 * 320 * 2 - 1, '\0'));
        const ToolRun result = run("--frames '" + frames + "'");
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(lines(result.errors), 1) << result.errors;
        EXPECT_NE(result.errors.find("000120.rgb565"), std::string::npos) << result.errors;
    }
    {
        SCOPED_TRACE("same time twice");
        writeFile(120, std::string(240 * 320 * 2, '\0'));
        const std::string again = frames + "/120.rgb565";
        ASSERT_EQ(link((frames + "/000120.rgb565").c_str(), again.c_str()), 0);
        const ToolRun result = run("--frames '" + frames + "'");
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(lines(result.errors), 1) << result.errors;
    }
    const struct {
        const char *args;
        int status;
    } cases[] = {
        {"--frames /nonexistent-flashscan-frames", 3},
        {"--frames /", 3},  // no frames in it
        {"--bogus", 2},
        {"--frames", 2},
        {"--seed x", 2},
        {"--side 0", 2},
        {"--side 321", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun result = run(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(lines(result.errors), 1) << result.errors;
        EXPECT_EQ(result.errors.compare(0, 20, "pexavine-flashscan: "), 0) << result.errors;
    }
}

// The timeline scanned outside a run directory would be all black: the
// demo's own check says so in one line, and nothing is scanned.
TEST_F(FlashScanTool, TheTimelineOutsideARunDirectoryIsOneLine)
{
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(frames.c_str()), 0);
    const ToolRun result = run("--seed 1");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(lines(result.errors), 1) << result.errors;
    EXPECT_EQ(result.errors.compare(0, 20, "pexavine-flashscan: "), 0) << result.errors;
    EXPECT_NE(result.errors.find("found neither pexavine.dat nor data/ in " + frames),
              std::string::npos) << result.errors;
}

// The rows of the Markdown table that follows `heading` on the flash-safety
// page, one string per row without the rule under the header, or none when
// the page has no such heading.
std::vector<std::string> pageTable(const std::string &heading)
{
    std::istringstream page(readWhole(FLASH_SAFETY_PAGE));
    std::vector<std::string> rows;
    bool under = false;
    for (std::string line; std::getline(page, line);) {
        if (line == heading) {
            under = true;
        } else if (under && line.compare(0, 2, "| ") == 0) {
            rows.push_back(line);
        } else if (under && line.compare(0, 4, "|---") == 0) {
            continue;  // the rule under the header
        } else if (under && !rows.empty()) {
            break;
        }
    }
    return rows;
}

std::vector<std::string> tableRows(const std::string &output)
{
    std::istringstream text(output);
    std::vector<std::string> rows;
    for (std::string line; std::getline(text, line);)
        if (line.compare(0, 2, "| ") == 0)
            rows.push_back(line);
    return rows;
}

// The real timeline, in the run directory: the default mode goes over the
// thresholds and the gentle mode stays within them at both geometries, and
// each gives exactly the figures the flash-safety page states.
TEST_F(FlashScanTool, TheTimelineInBothModesGivesThePagesFigures)
{
    struct ModeCase {
        const char *args;
        int status;
        const char *heading;
    };
    const ModeCase cases[] = {
        {"--markdown", 1, "### The default mode"},
        {"--markdown --gentle", 0, "### Gentle mode"},
    };
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(RUN_DIR), 0) << RUN_DIR;
    for (const ModeCase &mode : cases) {
        SCOPED_TRACE(mode.args);
        const ToolRun result = run(mode.args);
        EXPECT_EQ(result.status, mode.status) << result.errors;
        const std::vector<std::string> rows = tableRows(result.output);
        // The header and a row per scene and geometry.
        EXPECT_EQ(rows.size(), 1u + 8u * 2u) << result.output;
        if (mode.status == 0) {
            for (size_t i = 1; i < rows.size(); i++)
                EXPECT_NE(rows[i].find("| pass |"), std::string::npos) << rows[i];
        }
        EXPECT_EQ(rows, pageTable(mode.heading))
            << "the flash-safety page's table under \"" << mode.heading
            << "\" differs from the scan's; rescan and update the page";
    }
    ASSERT_EQ(chdir(previous), 0);
}

TEST_F(FlashScanTool, HelpPrintsUsage)
{
    for (const char *flag : {"--help", "-h"}) {
        const ToolRun result = run(flag);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(result.output.compare(0, 26, "usage: pexavine-flashscan "), 0) << result.output;
    }
}

} // namespace
