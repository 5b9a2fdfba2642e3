// Runs pexavine-assets itself and checks what it lays out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "assets/indexed_image.h"
#include "assets/tunnel_table.h"
#include "tests/assets/scratch_dir.h"

namespace {

int runTool(const std::string &arguments)
{
    const std::string command =
        PROGRAM_LAUNCHER " " + std::string(PEXAVINE_ASSETS_TOOL) + " " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct PictureSize {
    const char *name;
    int width, height;
};

const PictureSize PICTURES[] = {
    {"data/lenscirc.raw", 128, 128}, {"data/relukka.raw", 240, 320}, {"data/botto1.raw", 256, 256},
    {"data/tub2.raw", 256, 256},     {"data/krid4.raw", 128, 128},   {"data/lentfire.raw", 256, 256},
    {"data/endlogo.raw", 240, 320},
};

// Two run directories made by two separate runs of the tool.
class AssetMakerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        first = new ScratchDir(false);
        second = new ScratchDir(false);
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
    std::vector<std::string> files = {"pexavine.dat", "data/precalctube.dat"};
    for (const PictureSize &picture : PICTURES)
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
    for (const PictureSize &picture : PICTURES) {
        const std::string path = (first->path / picture.name).string();
        IndexedImage *image = loadIndexedImage(path.c_str(), nullptr);
        ASSERT_NE(image, nullptr) << picture.name;
        EXPECT_EQ(image->width, picture.width) << picture.name;
        EXPECT_EQ(image->height, picture.height) << picture.name;
        EXPECT_TRUE(hasIndexedPixels(image, picture.width * picture.height)) << picture.name;
        EXPECT_EQ(indexedPixelCount(image), picture.width * picture.height) << picture.name;
        freeIndexedImage(image);
        delete image;
    }
    EXPECT_EQ(readFile(first->path / "data/precalctube.dat").size(), size_t(TUNNEL_TABLE_BYTES));
}

TEST_F(AssetMakerTest, ArchiveHoldsTheLooseFilesUnderTheSameNames)
{
    ASSERT_EQ(firstStatus, 0);
    std::unique_ptr<ZEPArchive> archive(ZEPArchive::Open((first->path / "pexavine.dat").c_str(), 0));
    ASSERT_NE(archive, nullptr);
    std::vector<std::string> names = {"data/precalctube.dat"};
    for (const PictureSize &picture : PICTURES)
        names.push_back(picture.name);
    int entries = 0;
    for (ZEPEntry *entry = archive->entries; entry; entry = entry->next)
        entries++;
    EXPECT_EQ(entries, static_cast<int>(names.size()));
    for (const std::string &name : names) {
        int32_t size = 0;
        std::unique_ptr<unsigned char[]> bytes(archive->ReadResource(name.c_str(), &size));
        ASSERT_NE(bytes, nullptr) << name;
        const std::vector<uint8_t> loose = readFile(first->path / name);
        ASSERT_EQ(size_t(size), loose.size()) << name;
        EXPECT_EQ(memcmp(bytes.get(), loose.data(), loose.size()), 0) << name;
    }
}

uint32_t bigEndian32(const std::vector<uint8_t> &bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

TEST(AssetMakerPreview, WritesAPngOfEachPictureAndASheet)
{
    ScratchDir scratch(false);
    ASSERT_EQ(runTool("--preview " + scratch.path.string()), 0);
    for (const PictureSize &picture : PICTURES) {
        const std::string name = std::filesystem::path(picture.name).stem().string() + ".png";
        const std::vector<uint8_t> png = readFile(scratch.path / name);
        ASSERT_GE(png.size(), 24u) << name;
        EXPECT_EQ(memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0) << name;
        EXPECT_EQ(bigEndian32(png, 16), uint32_t(picture.width)) << name;
        EXPECT_EQ(bigEndian32(png, 20), uint32_t(picture.height)) << name;
    }
    EXPECT_GT(readFile(scratch.path / "precalctube.png").size(), 24u);
    EXPECT_GT(readFile(scratch.path / "contact_sheet.png").size(), 24u);
}

TEST(AssetMakerUsage, RejectsAMissingOrUnknownArgument)
{
    EXPECT_EQ(runTool(""), 2);
    EXPECT_EQ(runTool("--bogus /tmp"), 2);
}

} // namespace
