// Runs pexavine-assets itself and checks what it lays out.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "assets/indexed_image.h"
#include "assets/tunnel_table.h"
#include "picture_list.h"
#include "tests/support/scratch_dir.h"

namespace {

// Runs the asset tool with the given arguments and returns its exit code, or -1 when it did not
// exit normally (for example, it was killed by a signal).
int runTool(const std::string &arguments)
{
    // PROGRAM_LAUNCHER goes before the tool path, and the tool's stderr is thrown away, so
    // failures show only through the exit code.
    const std::string command =
        PROGRAM_LAUNCHER " " + std::string(PEXAVINE_ASSETS_TOOL) + " " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Two run directories made by two separate runs of the tool.
class AssetMakerTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. The tool runs twice into two separate scratch directories,
    // and every fixture test reads these same outputs instead of running the tool again.
    static void SetUpTestSuite()
    {
        first = new ScratchDir(false);
        second = new ScratchDir(false);
        // The statuses are stored rather than asserted here, so each test can stop on its own
        // ASSERT if a run failed.
        firstStatus = runTool(first->path.string());
        secondStatus = runTool(second->path.string());
    }
    static void TearDownTestSuite()
    {
        delete first;
        delete second;
    }
    static ScratchDir *first, *second;
    static int firstStatus, secondStatus;
};
ScratchDir *AssetMakerTest::first = nullptr;
ScratchDir *AssetMakerTest::second = nullptr;
int AssetMakerTest::firstStatus = -1;
int AssetMakerTest::secondStatus = -1;

TEST_F(AssetMakerTest, TwoRunsWriteTheSameBytes)
{
    ASSERT_EQ(firstStatus, 0);
    ASSERT_EQ(secondStatus, 0);
    // The archive, the tunnel table and each listed picture must all be non-empty and match byte
    // for byte across the two runs.
    std::vector<std::string> files = {"pexavine.dat", "data/precalctube.dat"};
    for (const ListedPicture &picture : LISTED_PICTURES)
        files.push_back(picture.name);
    for (const std::string &file : files) {
        const std::vector<uint8_t> a = readFile(first->path / file);
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_TRUE(a == readFile(second->path / file)) << file << " differs between runs";
    }
}

TEST_F(AssetMakerTest, PicturesHaveTheSizesTheirScenesRead)
{
    ASSERT_EQ(firstStatus, 0);
    for (const ListedPicture &picture : LISTED_PICTURES) {
        const std::string path = (first->path / picture.name).string();
        // A null archive makes the loader read the loose file from the run directory.
        IndexedImage *image = loadIndexedImage(path.c_str(), nullptr);
        ASSERT_NE(image, nullptr) << picture.name;
        EXPECT_EQ(image->width, picture.width) << picture.name;
        EXPECT_EQ(image->height, picture.height) << picture.name;
        EXPECT_TRUE(hasIndexedPixels(image, picture.width * picture.height)) << picture.name;
        EXPECT_EQ(indexedPixelCount(image), picture.width * picture.height) << picture.name;
        // freeIndexedImage releases only what the record holds, so the record itself is then
        // deleted.
        freeIndexedImage(image);
        delete image;
    }
    // The tunnel table has no header; its file size alone must equal TUNNEL_TABLE_BYTES.
    EXPECT_EQ(readFile(first->path / "data/precalctube.dat").size(), size_t(TUNNEL_TABLE_BYTES));
}

TEST_F(AssetMakerTest, ArchiveHoldsTheLooseFilesUnderTheSameNames)
{
    ASSERT_EQ(firstStatus, 0);
    std::unique_ptr<ZEPArchive> archive(ZEPArchive::Open((first->path / "pexavine.dat").c_str(), 0));
    ASSERT_NE(archive, nullptr);
    std::vector<std::string> names = {"data/precalctube.dat"};
    for (const ListedPicture &picture : LISTED_PICTURES)
        names.push_back(picture.name);
    // The count matches the list exactly, so the archive holds nothing beyond the tunnel table and
    // the pictures.
    EXPECT_EQ(archive->ResourceCount(), static_cast<int32_t>(names.size()));
    for (const std::string &name : names) {
        int32_t size = 0;
        std::unique_ptr<unsigned char[]> bytes(archive->ReadResource(name.c_str(), &size));
        ASSERT_NE(bytes, nullptr) << name;
        const std::vector<uint8_t> loose = readFile(first->path / name);
        ASSERT_EQ(size_t(size), loose.size()) << name;
        EXPECT_EQ(memcmp(bytes.get(), loose.data(), loose.size()), 0) << name;
    }
}

// Reads four bytes at `at` as a big-endian unsigned value, which is how PNG stores its header
// fields.
uint32_t bigEndian32(const std::vector<uint8_t> &bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

TEST(AssetMakerPreview, WritesAPngOfEachPictureAndASheet)
{
    ScratchDir scratch(false);
    // Preview mode writes PNGs into its own scratch directory, not into one of the suite's run
    // directories.
    ASSERT_EQ(runTool("--preview " + scratch.path.string()), 0);
    for (const ListedPicture &picture : LISTED_PICTURES) {
        // Each preview is named after the picture's file stem, so "data/x.raw" becomes "x.png".
        const std::string name = std::filesystem::path(picture.name).stem().string() + ".png";
        const std::vector<uint8_t> png = readFile(scratch.path / name);
        ASSERT_GE(png.size(), 24u) << name;
        // This is the 8-byte PNG signature. In a standard PNG the IHDR width sits at offset 16 and
        // the height at offset 20, which is why at least 24 bytes are required.
        EXPECT_EQ(memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0) << name;
        EXPECT_EQ(bigEndian32(png, 16), uint32_t(picture.width)) << name;
        EXPECT_EQ(bigEndian32(png, 20), uint32_t(picture.height)) << name;
    }
    EXPECT_GT(readFile(scratch.path / "precalctube.png").size(), 24u);
    EXPECT_GT(readFile(scratch.path / "contact_sheet.png").size(), 24u);
}

// The icon is the end logo's own art: 128 x 128, each pixel doubled, every
// colour one of the logo's palette, and more than a flat patch of it. Its
// directory is made when missing.
TEST_F(AssetMakerTest, IconIsCutFromTheEndLogoWithDoubledPixels)
{
    ASSERT_EQ(firstStatus, 0);
    // The two nested directories do not exist yet, so this checks that the tool creates them.
    const std::filesystem::path icon = first->path / "icons" / "deeper" / "pexavine.png";
    ASSERT_EQ(runTool("--icon " + icon.string()), 0);
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, icon.c_str()));
    ASSERT_EQ(image.width, 128u);
    ASSERT_EQ(image.height, 128u);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));

    // Bytes 8 to 775 of the end logo are its 256-entry palette of 6-bit RGB triples.
    const std::vector<uint8_t> logo = readFile(first->path / "data/endlogo.raw");
    ASSERT_GE(logo.size(), 776u);
    std::set<uint32_t> palette;
    for (size_t i = 8; i < 776; i += 3) {
        // Scales a 6-bit level to 8 bits by copying its top bits into the low ones. For example,
        // 63 gives 252|3 = 255 and 32 gives 128|2 = 130.
        const auto widen = [](uint8_t v) { return uint32_t((v & 63) << 2 | (v & 63) >> 4); };
        palette.insert(widen(logo[i]) << 16 | widen(logo[i + 1]) << 8 | widen(logo[i + 2]));
    }
    const auto colour = [&](int x, int y) {
        const uint8_t *p = &rgb[(size_t(y) * 128 + x) * 3];
        return uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
    };
    std::set<uint32_t> used;
    int foreign = 0, unevenBlocks = 0;
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) {
            used.insert(colour(x, y));
            foreign += palette.count(colour(x, y)) == 0;
            // Each pixel must equal the top-left pixel of its 2x2 block; for example, (5,3) is
            // compared with (4,2).
            unevenBlocks += colour(x, y) != colour(x & ~1, y & ~1);
        }
    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(unevenBlocks, 0);
    // At least 32 distinct colours rules out a blank or nearly flat icon.
    EXPECT_GE(used.size(), 32u);
}

TEST(AssetMakerUsage, RejectsAMissingOrUnknownArgument)
{
    // Exit status 2 is expected both with no arguments and with an unknown option.
    EXPECT_EQ(runTool(""), 2);
    EXPECT_EQ(runTool("--bogus /tmp"), 2);
}

} // namespace
