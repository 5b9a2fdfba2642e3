// The capture tool's pieces (options, pixel conversion, digests) and the
// built program run as a user runs it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <sstream>
#include <sys/stat.h>

#include <sys/wait.h>

#include "archive/zep_archive.h"
#include "archive/zep_writer.h"
#include "tests/capture/tool_process.h"
#include "tests/support/byte_strings.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_surface.h"
#include "tools/capture/capture_options.h"
#include "demo/frame_pixels.h"
#include "tools/capture/progress.h"
#include "tools/capture/video_pipe.h"

namespace {

ParseResult parse(std::vector<const char *> args, CaptureOptions *options, std::string *error)
{
    // Takes the list by value so the insert leaves the caller's list alone; the program name goes
    // in front because the parser sees an argv-style array whose element 0 is not an option.
    args.insert(args.begin(), "pexavine-capture");
    return parseCaptureOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(CaptureOptions, DefaultsRenderTheIdealRunIntoPictures)
{
    CaptureOptions options;
    std::string error;
    // With no arguments at all the parser still returns PARSE_RUN, so every field checked below
    // comes from the defaults alone.
    ASSERT_EQ(parse({}, &options, &error), PARSE_RUN);
    EXPECT_EQ(options.from, 0u);
    EXPECT_EQ(options.to, 100000u);
    EXPECT_EQ(options.step, 20u);
    EXPECT_EQ(options.every, 1u);
    EXPECT_EQ(options.seed, 1u);
    EXPECT_EQ(options.format, FORMAT_PNG);
    EXPECT_EQ(options.out, "frames");
}

TEST(CaptureOptions, ReadsValuesInBothSpellings)
{
    CaptureOptions options;
    std::string error;
    // Mixes the two spellings, "--from 12434" as two words and "--to=22731" as one, in a single
    // call, and each field must land either way.
    ASSERT_EQ(parse({"--from", "12434", "--to=22731", "--step", "60", "--every=5", "--seed=7", "--format",
                     "rgb565", "--out=/tmp/x"},
                    &options, &error),
              PARSE_RUN)
        << error;
    EXPECT_EQ(options.from, 12434u);
    EXPECT_EQ(options.to, 22731u);
    EXPECT_EQ(options.step, 60u);
    EXPECT_EQ(options.every, 5u);
    EXPECT_EQ(options.seed, 7u);
    EXPECT_EQ(options.format, FORMAT_RGB565);
    EXPECT_EQ(options.out, "/tmp/x");

    // No --out is given here, so the output name follows the format: "pexavine.mp4" for mp4 and
    // "-" for digest, which later tests use to mean standard output.
    ASSERT_EQ(parse({"--format", "mp4"}, &options, &error), PARSE_RUN);
    EXPECT_EQ(options.out, "pexavine.mp4");
    // The largest 32-bit unsigned value is a valid --to, while --seed 4294967296, one past it, is
    // rejected in the bad-input cases.
    ASSERT_EQ(parse({"--format", "digest", "--to", "4294967295"}, &options, &error), PARSE_RUN);
    EXPECT_EQ(options.out, "-");
    EXPECT_EQ(options.to, 4294967295u);
    // --help wins over options given before it, and the flags read afterwards show that this parse
    // neither marks --out as given nor keeps --allow-missing-assets set.
    EXPECT_EQ(parse({"--step", "1", "--help"}, &options, &error), PARSE_HELP);
    EXPECT_FALSE(options.outGiven);
    EXPECT_FALSE(options.allowMissingAssets);

    // The longest frame a video takes, and any frame for the other formats.
    ASSERT_EQ(parse({"--step", "1000000", "--format", "mp4"}, &options, &error), PARSE_RUN) << error;
    // Without mp4 the step-times-every product has no cap, so both at their maximum still parse.
    ASSERT_EQ(parse({"--step", "4294967295", "--every", "4294967295", "--format", "png"}, &options, &error),
              PARSE_RUN)
        << error;
    // A value starting with '-' is taken as the value of --out, not read as another option.
    ASSERT_EQ(parse({"--allow-missing-assets", "--out", "-clip.mp4", "--format", "mp4"}, &options, &error),
              PARSE_RUN)
        << error;
    EXPECT_TRUE(options.allowMissingAssets);
    EXPECT_TRUE(options.outGiven);
    EXPECT_EQ(options.out, "-clip.mp4");
}

TEST(CaptureProgress, SaysFramesPerCentAndTimeLeftAtThePaceSoFar)
{
    static const struct {
        uint64_t done, total;
        double elapsed;
        const char *line;
    } cases[] = {
        {1, 5001, 0.02, "pexavine-capture: 1/5001 frames, 0%, 1:40 left"},
        {1200, 5001, 10, "pexavine-capture: 1200/5001 frames, 23%, 0:32 left"},
        {2500, 5000, 61, "pexavine-capture: 2500/5000 frames, 50%, 1:01 left"},
        {4999, 5000, 100, "pexavine-capture: 4999/5000 frames, 99%, 0:00 left"},
        {5000, 5000, 100, "pexavine-capture: 5000/5000 frames, 100%, 0:00 left"},
        {0, 10, 3, "pexavine-capture: 0/10 frames, 0%, 0:00 left"},
        {10, 4294967296ull, 1, "pexavine-capture: 10/4294967296 frames, 0%, 7158278:49 left"},
    };
    for (const auto &c : cases) {
        char line[128];
        formatProgress(line, sizeof line, c.done, c.total, c.elapsed);
        EXPECT_STREQ(line, c.line) << c.done << "/" << c.total;
    }
}

// Each bad command line must give PARSE_ERROR with a one-line message quoting the offending token.
// For mp4, step times every may reach 1000000 ms, so 500001 * 2 = 1000002 fails and the message
// names the product.
TEST(CaptureOptions, RejectsBadInputWithAMessageNamingIt)
{
    static const struct {
        std::vector<const char *> args;
        const char *mentions;
    } cases[] = {
        {{"--fps", "50"}, "--fps"},
        {{"extra"}, "extra"},
        {{"--from"}, "--from"},
        {{"--step", "0"}, "--step"},
        {{"--step", "-20"}, "-20"},
        {{"--every", "0"}, "--every"},
        {{"--to", "12ms"}, "12ms"},
        {{"--to", ""}, "--to"},
        {{"--seed", "4294967296"}, "4294967296"},
        {{"--from", " 5"}, " 5"},
        {{"--format", "gif"}, "gif"},
        {{"--out="}, "--out"},
        {{"--from", "300", "--to", "200"}, "300"},
        // A video frame may stand for no longer than ffmpeg's frame rate
        // can express; the product is checked without overflow.
        {{"--step", "4294967295", "--every", "4294967295", "--format", "mp4"}, "--every"},
        {{"--step", "1000001", "--format", "mp4"}, "1000001 ms"},
        {{"--step", "500001", "--every", "2", "--format", "mp4"}, "1000002 ms"},
    };
    for (const auto &c : cases) {
        CaptureOptions options;
        std::string error;
        // args[0] is streamed so a failure shows which case it was.
        EXPECT_EQ(parse(c.args, &options, &error), PARSE_ERROR) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Each field is widened by shifting it to the top of the byte and copying its top bits into the
// gap. For 0x8410, red is 16, giving 128 | 4 = 132; green is 32, giving 128 | 2 = 130; blue is 16,
// giving 132.
TEST(FramePixels, WidensEachFieldByRepeatingItsTopBits)
{
    static const struct {
        uint16_t pixel;
        uint8_t r, g, b;
    } cases[] = {
        {0x0000, 0, 0, 0},       {0xFFFF, 255, 255, 255}, {0xF800, 255, 0, 0},
        {0x07E0, 0, 255, 0},     {0x001F, 0, 0, 255},     {0x0841, 8, 8, 8},
        {0x8410, 132, 130, 132}, {0x7BEF, 123, 125, 123}, {0x1234, 16, 69, 165},
    };
    for (const auto &c : cases) {
        // The pixel is laid out low byte first, the order the converter reads.
        const uint8_t in[2] = {static_cast<uint8_t>(c.pixel), static_cast<uint8_t>(c.pixel >> 8)};
        uint8_t out[3];
        rgb565ToRgb888(in, 1, out);
        EXPECT_EQ(out[0], c.r) << std::hex << c.pixel;
        EXPECT_EQ(out[1], c.g) << std::hex << c.pixel;
        EXPECT_EQ(out[2], c.b) << std::hex << c.pixel;
    }
}

// Each pixel holds its own index y * 240 + x, so output byte 2i must be the low byte of i and byte
// 2i + 1 the high byte. Any pitch padding left in the output would shift every later row and break
// the match.
TEST(FramePixels, CopiesRowsWithoutPitchPaddingLowByteFirst)
{
    SDL_Surface *surface = makeTestSurface(512, 0xEE);
    for (int y = 0; y < 320; y++) {
        // Rows are addressed through the surface's pitch, not 240 * 2, so padding at the end of
        // each row is skipped here as the copy must skip it.
        uint16_t *row = reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(surface->pixels) +
                                                     y * surface->pitch);
        for (int x = 0; x < 240; x++)
            row[x] = static_cast<uint16_t>(y * 240 + x);
    }
    // One extra byte set to 0x5A after the frame stays untouched only if the copy writes exactly
    // FRAME_RGB565_BYTES.
    std::vector<uint8_t> bytes(FRAME_RGB565_BYTES + 1, 0x5A);
    copyFrameRgb565(surface, bytes.data());
    SDL_FreeSurface(surface);
    for (int i = 0; i < FRAME_PIXELS; i++) {
        ASSERT_EQ(bytes[2 * i], static_cast<uint8_t>(i)) << i;
        ASSERT_EQ(bytes[2 * i + 1], static_cast<uint8_t>(i >> 8)) << i;
    }
    EXPECT_EQ(bytes[FRAME_RGB565_BYTES], 0x5A);
}

TEST(FramePixels, DigestIsSixtyFourBitFnv1a)
{
    const auto digest = [](const char *text) {
        return frameDigest(reinterpret_cast<const uint8_t *>(text), strlen(text));
    };
    // The empty input folds in no byte, so its digest is the 64-bit FNV offset basis itself.
    EXPECT_EQ(digest(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(digest("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(digest("foobar"), 0x85944171f73967e8ull);
}

// The built program, run in the build's run directory.
class CaptureTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct stat info;
        // Every test in this fixture runs the tool from RUN_DIR, so a build without its run
        // directory fails here rather than in each test.
        ASSERT_EQ(stat(RUN_DIR "/data", &info), 0) << "no run directory at " RUN_DIR;
        scratch = makeScratchFolder("capture");
        ASSERT_FALSE(scratch.empty());
    }
    void TearDown() override { removeScratchFolder(scratch); }

    // A single line on standard error, nothing on standard output.
    static void expectOneLineError(const ToolResult &result)
    {
        EXPECT_EQ(result.output, "");
        // 18 is the length of "pexavine-capture: ", the prefix every error line must start with.
        EXPECT_EQ(result.errors.compare(0, 18, "pexavine-capture: "), 0) << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    }

    std::string scratch;
};

// Status 2 is kept for bad options, which must be refused with one line before anything is
// rendered; "-x" is an unknown short option.
TEST_F(CaptureTool, BadOptionsEndWithStatusTwoBeforeRendering)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--format", "avi"}, {"--step", "0"}, {"--to"}, {"--from", "5", "--to", "4"}, {"-x"},
    };
    for (const auto &args : cases) {
        const ToolResult result = runCaptureTool(args, RUN_DIR);
        EXPECT_EQ(result.status, 2) << args[0];
        expectOneLineError(result);
    }
}

TEST_F(CaptureTool, UnwritableOutputEndsWithStatusOne)
{
    // A plain file is made so that every path below runs into it: as a folder to write inside, as
    // the raw-frame folder itself, or as a parent directory.
    const std::string file = scratch + "/file";
    FILE *blocker = fopen(file.c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    fclose(blocker);
    const std::vector<std::vector<std::string>> cases = {
        {"--format", "png", "--out", file + "/frames"},
        {"--format", "rgb565", "--out", file},
        {"--format", "digest", "--out", file + "/digests.txt"},
        {"--format", "mp4", "--out", scratch},
        {"--format", "mp4", "--out", file + "/demo.mp4"},
    };
    for (const auto &args : cases) {
        const ToolResult result = runCaptureTool(args, RUN_DIR);
        // args[3] is the --out path, which identifies the case.
        EXPECT_EQ(result.status, 1) << args[3];
        expectOneLineError(result);
    }
}

// Started where neither "pexavine.dat" nor "data/" is, the tool says so in
// one line naming that directory and stops with status 1 before rendering;
// --allow-missing-assets renders black frames after the same line. In a run
// directory, and in one holding only one of the two, it says nothing of the
// kind.
TEST_F(CaptureTool, OutsideARunDirectoryItSaysSoOnceAndStops)
{
    // "--to 0" gives one frame at time 0, and format "none" renders it without writing any output.
    const std::vector<std::string> oneFrame = {"--to", "0", "--format", "none"};
    const auto warnings = [](const ToolResult &result) {
        size_t count = 0;
        // Counts every occurrence, not just the first, so a warning repeated on a later line is
        // caught.
        for (size_t at = result.errors.find("found neither"); at != std::string::npos;
             at = result.errors.find("found neither", at + 1))
            count++;
        return count;
    };

    const std::string empty = scratch + "/empty";
    ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
    char resolved[PATH_MAX];
    // The message names the resolved directory, so the expected text comes from realpath rather
    // than the scratch path as written.
    ASSERT_NE(realpath(empty.c_str(), resolved), nullptr);
    const ToolResult misplaced = runCaptureTool({"--format", "png", "--out", "frames"}, empty);
    EXPECT_EQ(misplaced.status, 1) << misplaced.errors;
    expectOneLineError(misplaced);
    EXPECT_EQ(warnings(misplaced), 1u) << misplaced.errors;
    // The directory is expected between a space and a semicolon, so a longer or shorter path does
    // not match by accident.
    EXPECT_NE(misplaced.errors.find(std::string(" ") + resolved + ";"), std::string::npos) << misplaced.errors;
    EXPECT_NE(misplaced.errors.find("run it from"), std::string::npos) << misplaced.errors;
    struct stat info;
    EXPECT_NE(stat((empty + "/frames").c_str(), &info), 0) << "frames were made before stopping";

    std::vector<std::string> allowed = oneFrame;
    allowed.push_back("--allow-missing-assets");
    const ToolResult rendered = runCaptureTool(allowed, empty);
    EXPECT_EQ(rendered.status, 0) << rendered.errors;
    EXPECT_EQ(warnings(rendered), 1u) << rendered.errors;
    // "1 frames in" is the end-of-run summary, which shows that the single frame was rendered
    // after the warning.
    EXPECT_NE(rendered.errors.find("1 frames in"), std::string::npos) << rendered.errors;

    const std::string onlyData = scratch + "/only-data";
    const std::string onlyArchive = scratch + "/only-archive";
    ASSERT_EQ(mkdir(onlyData.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((onlyData + "/data").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(onlyArchive.c_str(), 0755), 0);
    // A symlink to the build's archive gives a directory holding only pexavine.dat.
    ASSERT_EQ(symlink(RUN_DIR "/pexavine.dat", (onlyArchive + "/pexavine.dat").c_str()), 0);
    for (const std::string &dir : {std::string(RUN_DIR), onlyData, onlyArchive}) {
        const ToolResult result = runCaptureTool(oneFrame, dir);
        // An empty data/ is a run directory without pictures: each is named
        // as missing (CaptureMissingAssets).
        EXPECT_EQ(result.status, dir == onlyData ? 1 : 0) << result.errors;
        EXPECT_EQ(warnings(result), 0u) << dir << ": " << result.errors;
    }

    // A working directory that cannot be named (here: deleted while the
    // shell stood in it) is no run directory either.
    const std::string gone = scratch + "/gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    // The program starts through the tests' launcher, as every other tool
    // run does (an emulator for a cross build).
    const std::string command = "cd '" + gone + "' && rmdir '" + gone + "' && exec " PROGRAM_LAUNCHER
                                " '" CAPTURE_TOOL "' --to 0 --format none 2>'" + scratch + "/gone.err'";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, so the exit code is taken through WIFEXITED and
    // WEXITSTATUS.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::string said = readFile(scratch + "/gone.err");
    EXPECT_NE(said.find("found neither"), std::string::npos) << said;
    EXPECT_NE(said.find("its name is unknown"), std::string::npos) << said;
}

// Every picture or table the demo could not load is named on a line of its
// own with the reason, and the run stops with status 1 before a frame is
// written; --allow-missing-assets renders black in their place, after the
// same lines. Each case starts from a copy of the loose files.
struct MissingAssetCase {
    const char *label;
    // "ARCHIVE" and "ZEP" are not shell commands; the test body builds those two archives itself.
    const char *prepare;   // shell commands in a fresh directory; RUN is the build's run directory
    std::vector<const char *> lines;  // each must be said
    // Each line that names an asset contains ": cannot load ", and the run must print exactly one
    // more line, the hint about --allow-missing-assets.
    size_t count;          // lines naming an asset
};

// Declared here because the test body below uses it, while it is defined after the case table.
std::string archiveWithADirectoryPast64KiB(const std::string &path);

void PrintTo(const MissingAssetCase &c, std::ostream *out)
{
    *out << c.label;
}

class CaptureMissingAssets : public testing::TestWithParam<MissingAssetCase> {};

TEST_P(CaptureMissingAssets, AreNamedAndStopTheRun)
{
    const MissingAssetCase &c = GetParam();
    const std::string dir = makeScratchFolder("capture");
    ASSERT_FALSE(dir.empty());
    const std::string prepare = std::string(c.prepare);
    if (prepare == "ARCHIVE") {
        ASSERT_EQ(archiveWithADirectoryPast64KiB(dir + "/pexavine.dat"), "");
    } else if (prepare == "ZEP") {
        ZEPArchive *full = ZEPArchive::Open(RUN_DIR "/pexavine.dat", 0);
        ASSERT_NE(full, nullptr);
        ZEPWriter writer;
        ZEPResourceInfo info;
        // ResourceAt returns false past the last index, which ends the copy. Skipping
        // "data/endlogo.raw" leaves an archive complete except for that one picture.
        for (int32_t i = 0; full->ResourceAt(i, &info); ++i) {
            if (strcmp(info.name, "data/endlogo.raw") == 0)
                continue;
            int32_t size = 0;
            // The buffer from ReadResource is released with delete[] once the writer has taken the
            // bytes.
            unsigned char *bytes = full->ReadResource(info.name, &size);
            ASSERT_NE(bytes, nullptr);
            ASSERT_EQ(writer.Add(info.name, bytes, size, 0), 1);
            delete[] bytes;
        }
        delete full;
        ASSERT_EQ(writer.WriteFile((dir + "/pexavine.dat").c_str()), 1);
    } else {
        // RUN is set in the same shell so the case's commands can copy from "$RUN/data".
        const std::string command = "cd '" + dir + "' && RUN='" RUN_DIR "' && " + prepare;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const ToolResult stopped = runCaptureTool({"--to", "0", "--format", "png", "--out", "frames"}, dir);
    EXPECT_EQ(stopped.status, 1) << stopped.errors;
    EXPECT_EQ(stopped.output, "");
    for (const char *line : c.lines)
        EXPECT_NE(stopped.errors.find(std::string("pexavine-capture: ") + line), std::string::npos)
            << stopped.errors;
    size_t named = 0, lines = 0;
    std::istringstream said(stopped.errors);
    // Each line read is counted, and each must carry the tool's prefix. Lines containing ": cannot
    // load " are tallied separately so the total can be checked against count + 1.
    for (std::string line; std::getline(said, line); lines++) {
        EXPECT_EQ(line.compare(0, 18, "pexavine-capture: "), 0) << line;
        named += line.find(": cannot load ") != std::string::npos;
    }
    EXPECT_EQ(named, c.count) << stopped.errors;
    EXPECT_EQ(lines, c.count + 1) << stopped.errors;
    EXPECT_NE(stopped.errors.find("--allow-missing-assets"), std::string::npos) << stopped.errors;
    struct stat info;
    // The first frame would be named 000000.png, so its absence shows that stopping came before
    // writing.
    EXPECT_NE(stat((dir + "/frames/000000.png").c_str(), &info), 0) << "a frame was written";

    const ToolResult allowed = runCaptureTool({"--to", "0", "--format", "png", "--out", "frames",
                                               "--allow-missing-assets"}, dir);
    EXPECT_EQ(allowed.status, 0) << allowed.errors;
    for (const char *line : c.lines)
        EXPECT_NE(allowed.errors.find(line), std::string::npos) << allowed.errors;
    EXPECT_EQ(stat((dir + "/frames/000000.png").c_str(), &info), 0) << allowed.errors;
    removeScratchFolder(dir);
}

// The empty-data case names 8 assets. With an empty archive or one over the limit and no data/
// folder, the same 8 are named plus one line for the archive itself, giving 9.
const MissingAssetCase missingAssetCases[] = {
    {"a picture missing", "cp -r \"$RUN/data\" . && rm data/krid4.raw",
     {"cannot load data/krid4.raw: missing"}, 1},
    {"a picture as a FIFO", "cp -r \"$RUN/data\" . && rm data/tub2.raw && mkfifo data/tub2.raw",
     {"cannot load data/tub2.raw: not a regular file"}, 1},
    {"a picture as a directory", "cp -r \"$RUN/data\" . && rm data/endlogo.raw && mkdir data/endlogo.raw",
     {"cannot load data/endlogo.raw: not a regular file"}, 1},
    {"a picture over the limit", "cp -r \"$RUN/data\" . && head -c 77577 /dev/zero >data/relukka.raw",
     {"cannot load data/relukka.raw: over the limit"}, 1},
    {"a picture of the wrong size", "cp -r \"$RUN/data\" . && cp data/endlogo.raw data/lenscirc.raw",
     {"cannot load data/lenscirc.raw: 240 x 320 pixels, not the 128 x 128"}, 1},
    {"the tunnel table cut short",
     "cp -r \"$RUN/data\" . && head -c 1000 \"$RUN/data/precalctube.dat\" >data/precalctube.dat",
     {"cannot load data/precalctube.dat: too short"}, 1},
    {"an empty data folder", "mkdir data",
     {"cannot load data/krid4.raw: missing", "cannot load data/precalctube.dat: missing"}, 8},
    {"an empty archive", "touch pexavine.dat",
     {"cannot load pexavine.dat: empty", "cannot load data/botto1.raw: missing"}, 9},
    {"an archive whose directory passes 64 KiB", "ARCHIVE",
     {"cannot load pexavine.dat: over the limit", "cannot load data/lentfire.raw: missing"}, 9},
    {"a picture missing from the archive", "ZEP",
     {"cannot load data/endlogo.raw: missing from pexavine.dat"}, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, CaptureMissingAssets, testing::ValuesIn(missingAssetCases),
                         [](const testing::TestParamInfo<MissingAssetCase> &info) {
                             return CaseName(info.param.label);
                         });

TEST_F(CaptureTool, TheBuildsOwnRunDirectoryLoadsEverything)
{
    // The build's own run directory loads everything: not a line about it.
    const ToolResult whole = runCaptureTool({"--to", "0", "--format", "none"}, RUN_DIR);
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.errors.find("cannot load"), std::string::npos) << whole.errors;
}

// The build's archive with a name added so long, many times over, that its
// directory passes the demo's 64 KiB while every picture is still in it;
// "" when made, else why not.
std::string archiveWithADirectoryPast64KiB(const std::string &path)
{
    ZEPArchive *full = ZEPArchive::Open(RUN_DIR "/pexavine.dat", 0);
    if (!full)
        return "cannot open the build's archive";
    ZEPWriter writer;
    ZEPResourceInfo info;
    for (int32_t i = 0; full->ResourceAt(i, &info); ++i) {
        int32_t size = 0;
        unsigned char *bytes = full->ReadResource(info.name, &size);
        if (!bytes || !writer.Add(info.name, bytes, size, 0))
            return "cannot copy a resource";
        delete[] bytes;
    }
    delete full;
    // Each padding entry holds a single zero byte; only its name adds to the directory.
    const unsigned char byte = 0;
    // 300 names of about 250 bytes each, "padding/" plus 240 'p's plus up to three digits, come to
    // roughly 75,000 bytes of names alone. That is past 64 KiB, which is 65,536 bytes.
    for (int i = 0; i < 300; i++) {
        const std::string name = "padding/" + std::string(240, 'p') + std::to_string(i);
        if (!writer.Add(name.c_str(), &byte, 1, 0))
            return "cannot add padding";
    }
    return writer.WriteFile(path.c_str()) ? "" : "cannot write the archive";
}

TEST_F(CaptureTool, HelpTellsThatLateStartsChangeFrames)
{
    const ToolResult result = runCaptureTool({"--help"}, RUN_DIR);
    EXPECT_EQ(result.status, 0);
    for (const char *word : {"--from", "--to", "--step", "--seed", "--format", "--out", "late"})
        EXPECT_NE(result.output.find(word), std::string::npos) << word;
}

// Decodes a PNG into RGB888, or returns an empty vector.
std::vector<uint8_t> readPng(const std::string &path, unsigned *width, unsigned *height)
{
    png_image image;
    // The simplified libpng reader needs a zeroed png_image whose version is set before
    // png_image_begin_read_from_file.
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // Asking for PNG_FORMAT_RGB makes libpng convert to 8-bit RGB, so PNG_IMAGE_SIZE gives width *
    // height * 3 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 requests tightly packed rows, which the pixel index 3 * i below relies on.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    *width = image.width;
    *height = image.height;
    return pixels;
}

// The same frames as pictures, as raw frames and as digests: each form must
// be the other's exact counterpart, and file names are the six-digit time.
TEST_F(CaptureTool, PicturesRawFramesAndDigestsAgree)
{
    // A stretch across the change from the line runs to the lens scene.
    const std::vector<std::string> range = {"--from", "12000", "--to", "12800", "--step", "200"};
    // 12000 to 12800 in steps of 200 is 12000, 12200, 12400, 12600 and 12800, which is why each
    // run must report 5 frames.
    const auto run = [&](const char *format, const std::string &out) {
        std::vector<std::string> args = range;
        args.insert(args.end(), {"--format", format, "--out", out});
        const ToolResult result = runCaptureTool(args, RUN_DIR);
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_NE(result.errors.find("5 frames"), std::string::npos) << result.errors;
        return result;
    };
    run("png", scratch + "/png");
    run("rgb565", scratch + "/raw");
    run("digest", scratch + "/digests.txt");
    // "-" sends the digests to standard output, and they must match the file byte for byte.
    const ToolResult toStdout = run("digest", "-");
    const std::string digests = readFile(scratch + "/digests.txt");
    EXPECT_EQ(toStdout.output, digests);

    std::string expectedDigests;
    for (unsigned time = 12000; time <= 12800; time += 200) {
        char name[16];
        // Names are the demo time padded to six digits: 12000 becomes "012000".
        snprintf(name, sizeof name, "/%06u", time);
        const std::string raw = readFile(scratch + "/raw" + name + ".rgb565");
        ASSERT_EQ(raw.size(), FRAME_RGB565_BYTES) << name;

        unsigned width = 0, height = 0;
        const std::vector<uint8_t> rgb = readPng(scratch + "/png" + name + ".png", &width, &height);
        ASSERT_EQ(width, 240u) << name;
        ASSERT_EQ(height, 320u) << name;
        for (int i = 0; i < FRAME_PIXELS; i++) {
            // Raw frames are stored low byte first, so the pixel is rebuilt from two bytes before
            // the same widening as rgb565ToRgb888 is applied.
            const unsigned pixel = static_cast<uint8_t>(raw[2 * i]) |
                                   static_cast<uint8_t>(raw[2 * i + 1]) << 8;
            const unsigned r = pixel >> 11, g = (pixel >> 5) & 63, b = pixel & 31;
            ASSERT_EQ(rgb[3 * i], (r << 3 | r >> 2)) << name << " pixel " << i;
            ASSERT_EQ(rgb[3 * i + 1], (g << 2 | g >> 4)) << name << " pixel " << i;
            ASSERT_EQ(rgb[3 * i + 2], (b << 3 | b >> 2)) << name << " pixel " << i;
        }
        char line[64];
        // Each expected digest line is the time, a space and the 64-bit digest as 16 hex digits,
        // computed over the raw frame read back.
        snprintf(line, sizeof line, "%u %016llx\n", time,
                 static_cast<unsigned long long>(frameDigest(
                     reinterpret_cast<const uint8_t *>(raw.data()), raw.size())));
        expectedDigests += line;
    }
    EXPECT_EQ(digests, expectedDigests);
}

TEST_F(CaptureTool, EveryWritesEveryNthFrameAndTheLastOfTheSameRun)
{
    // With the default step of 20, 12000 to 13100 is 1100 / 20 + 1 = 56 frames.
    const std::vector<std::string> range = {"--from", "12000", "--to", "13100", "--format",
                                            "digest"};
    std::vector<std::string> args = range;
    const ToolResult all = runCaptureTool(args, RUN_DIR);
    args.insert(args.end(), {"--every", "10"});
    const ToolResult some = runCaptureTool(args, RUN_DIR);
    ASSERT_EQ(all.status, 0) << all.errors;
    ASSERT_EQ(some.status, 0) << some.errors;
    // Every frame is still rendered; only the writing is thinned out.
    EXPECT_NE(some.errors.find("56 frames"), std::string::npos) << some.errors;

    std::string expected;
    std::istringstream lines(all.output);
    std::string line;
    for (int frame = 0; std::getline(lines, line); frame++) {
        // Every tenth frame is kept, frames 0, 10, ..., 50, plus frame 55, the last one: 7 lines
        // in all.
        if (frame % 10 == 0 || frame == 55)
            expected += line + "\n";
    }
    EXPECT_EQ(some.output.substr(0, 6), "12000 ");
    EXPECT_EQ(std::count(some.output.begin(), some.output.end(), '\n'), 7);
    EXPECT_EQ(some.output, expected);
}

TEST_F(CaptureTool, SameSeedGivesTheSameFrames)
{
    // Through the lens scene, which draws from the random generator.
    const std::vector<std::string> args = {"--from", "12000", "--to", "16000", "--step", "20",
                                           "--seed", "5", "--format", "digest"};
    const ToolResult first = runCaptureTool(args, RUN_DIR);
    const ToolResult second = runCaptureTool(args, RUN_DIR);
    ASSERT_EQ(first.status, 0) << first.errors;
    EXPECT_EQ(std::count(first.output.begin(), first.output.end(), '\n'), 201);
    EXPECT_EQ(first.output, second.output);
}

// What ffprobe says of a file's streams, one "key=value|..." line each.
std::string probeStreams(const std::string &path)
{
    // With compact output and p=0, each stream prints as one line of key=value pairs joined by
    // '|', without a section name.
    const std::string command = "ffprobe -v error -show_entries "
                                "stream=codec_type,codec_name,width,height,pix_fmt,r_frame_rate,nb_frames "
                                "-of compact=p=0 '" + path + "'";
    std::string streams;
    FILE *probe = popen(command.c_str(), "r");
    // When ffprobe cannot be started the result is empty, so the comparisons in the test fail
    // instead of crashing.
    if (!probe)
        return streams;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, probe))
        streams += buffer;
    pclose(probe);
    return streams;
}

// A second of video, watchable anywhere: H.264 in yuv420p at 50 frames per
// second, four times the demo's size; the music comes along when the run
// directory has it, from the demo time the video starts at.
TEST_F(CaptureTool, VideoIsH264ScaledFourTimesWithTheMusicWhenThere)
{
    if (!findOnPath("ffmpeg") || !findOnPath("ffprobe"))
        GTEST_SKIP() << "ffmpeg is not installed";
    const std::string run = scratch + "/run";
    ASSERT_EQ(mkdir(run.c_str(), 0755), 0);
    // The run directory holds only a link to the archive, so the first video has no music to take
    // along.
    ASSERT_EQ(symlink(RUN_DIR "/pexavine.dat", (run + "/pexavine.dat").c_str()), 0);
    const std::vector<std::string> range = {"--from", "20000", "--to", "21000", "--format", "mp4",
                                            "--out"};
    // 51 frames: 20000, 20020, ..., 21000.
    const std::string video = "codec_name=h264|codec_type=video|width=960|height=1280|"
                              "pix_fmt=yuv420p|r_frame_rate=50/1|nb_frames=51";

    std::vector<std::string> args = range;
    args.push_back(scratch + "/silent.mp4");
    ToolResult result = runCaptureTool(args, run);
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(probeStreams(scratch + "/silent.mp4"), video + "\n");

    // A 30-second 440 Hz tone from ffmpeg's lavfi source is enough music to cover the one-second
    // video.
    const std::string makeMusic = "ffmpeg -v error -f lavfi -i sine=frequency=440:duration=30 '" +
                                  run + "/music.mp3'";
    ASSERT_EQ(system(makeMusic.c_str()), 0);
    args = range;
    args.push_back(scratch + "/music.mp4");
    result = runCaptureTool(args, run);
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::string streams = probeStreams(scratch + "/music.mp4");
    // With music the probe prints an audio line as well, so the video line is searched for rather
    // than compared whole.
    EXPECT_NE(streams.find(video), std::string::npos) << streams;
    EXPECT_NE(streams.find("codec_name=aac|codec_type=audio"), std::string::npos) << streams;
}

} // namespace
