/*
 * Tests the loader for ".raw" indexed pictures and the 6-bit to RGB565 palette conversion. Each
 * picture is built in memory with a fixed 8-byte header, a 768-byte palette when it is 8-bit, and
 * then pixel bytes. It is written as a loose file and also packed into an archive under the same
 * name, and loading both ways must give identical records. Parameterised cases truncate pictures
 * around the header and palette limits to fix exactly where loading starts to fail. The remaining
 * tests cover archive lookup, freeing a record twice, and the pixel-count check.
 */
#include "assets/indexed_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/support/scratch_dir.h"

namespace {

struct PaletteCase {
    uint8_t red, green, blue;
    uint16_t expected;
};

TEST(ConvertPalette, TurnsSixBitEntriesIntoRgb565)
{
    // The expected values wrap levels above 63 modulo 64, so 64 gives 0 and 127 matches 63. For
    // {2,1,2}, red 2 becomes 1 at bit 11 (0x0800), green 1 sits at bit 5 (0x0020) and blue 2
    // becomes 1 (0x0001), giving 0x0821.
    const PaletteCase cases[] = {
        {63, 63, 63, 0xFFFF}, {63, 0, 0, 0xF800},   {0, 63, 0, 0x07E0}, {0, 0, 63, 0x001F},
        {1, 1, 1, 0x0020},    {64, 64, 64, 0x0000}, {2, 1, 2, 0x0821},  {127, 127, 127, 0xFFFF},
        {0, 0, 0, 0x0000},    {32, 32, 32, 0x8410}, {5, 9, 7, 0x1123},
    };
    // Each case sits at its own entry, the first at the last entry, and the
    // rest of the palette differs, so an entry read from the wrong place shows.
    uint8_t palette[768];
    // The filler values run from 17 to 45 and never match a case exactly, so reading a wrong entry
    // produces a wrong result.
    for (int i = 0; i < 768; i++)
        palette[i] = static_cast<uint8_t>(17 + i % 29);
    const int count = static_cast<int>(sizeof cases / sizeof cases[0]);
    for (int c = 0; c < count; c++) {
        // Entries 255, 230, 205 and so on down to 5 are all distinct and in range for the 11
        // cases.
        const int entry = 255 - c * 25;
        palette[3 * entry] = cases[c].red;
        palette[3 * entry + 1] = cases[c].green;
        palette[3 * entry + 2] = cases[c].blue;
    }
    std::unique_ptr<uint16_t[]> table(convertPalette(palette));
    ASSERT_NE(table, nullptr);
    for (int c = 0; c < count; c++)
        EXPECT_EQ(table[255 - c * 25], cases[c].expected)
            << int(cases[c].red) << "," << int(cases[c].green) << "," << int(cases[c].blue);
    // A null palette must give a null table rather than crash.
    EXPECT_EQ(convertPalette(nullptr), nullptr);
}

// A ".raw" resource: header with the given bits per pixel, a palette when
// 8-bit, then the pixel bytes.
std::vector<uint8_t> rawPicture(int width, int height, int bitsPerPixel, int pixelBytes)
{
    // Width and height are stored little-endian in 16 bits; for example, 300 becomes 0x2C, 0x01.
    std::vector<uint8_t> bytes = {0xEE, 0xDD, uint8_t(width), uint8_t(width >> 8),
                                  uint8_t(height), uint8_t(height >> 8), uint8_t(bitsPerPixel), 0};
    if (bitsPerPixel == 8)
        for (int i = 0; i < 768; i++)
            bytes.push_back(static_cast<uint8_t>((i * 7) & 63));
    for (int i = 0; i < pixelBytes; i++)
        bytes.push_back(static_cast<uint8_t>(i * 31 + 1));
    return bytes;
}

// Frees what the record holds and then the record itself, matching how the loader's results are
// released elsewhere.
struct ImageDeleter {
    void operator()(IndexedImage *image) const
    {
        freeIndexedImage(image);
        delete image;
    }
};
using ImagePtr = std::unique_ptr<IndexedImage, ImageDeleter>;

// Every case is loaded from the loose file and through an archive holding
// the same bytes; both must give the same record.
class LoadIndexedImageTest : public ::testing::Test {
protected:
    ScratchDir scratch;

    // Loads `bytes` both ways and checks the records agree; returns the
    // loose-file one.
    ImagePtr loadBothWays(const std::vector<uint8_t> &bytes)
    {
        // The loose file and the archive entry use the same relative name, so the only difference
        // between the two loads is the archive argument.
        writeFile("data/pic.raw", bytes);
        std::unique_ptr<ZEPArchive> archive(makeArchive("pexavine.dat", {{"data/pic.raw", bytes}}));
        EXPECT_NE(archive, nullptr);
        ImagePtr loose(loadIndexedImage("data/pic.raw", nullptr));
        ImagePtr packed(archive ? loadIndexedImage("data/pic.raw", archive.get()) : nullptr);
        EXPECT_EQ(loose == nullptr, packed == nullptr);
        if (loose && packed) {
            expectSameRecord(*loose, *packed);
        }
        return loose;
    }

    static void expectSameRecord(const IndexedImage &a, const IndexedImage &b)
    {
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.bitsPerPixel, b.bitsPerPixel);
        ASSERT_EQ(a.dataSize, b.dataSize);
        EXPECT_EQ(memcmp(a.data, b.data, a.dataSize), 0);
        // The two records own different buffers, so the pixel start is compared as an offset from
        // data. The 512 below is 256 entries of 2 bytes.
        EXPECT_EQ(a.pixels - a.data, b.pixels - b.data);
        EXPECT_EQ(a.palette == nullptr, b.palette == nullptr);
        ASSERT_EQ(a.palette565 == nullptr, b.palette565 == nullptr);
        if (a.palette565) {
            EXPECT_EQ(memcmp(a.palette565, b.palette565, 512), 0);
        }
    }
};

TEST_F(LoadIndexedImageTest, ReadsHeaderPaletteAndPixels)
{
    // 300x2 at 8 bits gives 600 pixel bytes, which start after the 8-byte header and the 768-byte
    // palette, at offset 776.
    const std::vector<uint8_t> bytes = rawPicture(300, 2, 8, 600);
    ImagePtr image = loadBothWays(bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 300);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->bitsPerPixel, 8);
    EXPECT_EQ(image->palette, image->data + 8);
    EXPECT_EQ(image->pixels, image->data + 776);
    EXPECT_EQ(image->dataSize, static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(memcmp(image->data, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(indexedPixelCount(image.get()), 600);
    std::unique_ptr<uint16_t[]> expected(convertPalette(bytes.data() + 8));
    ASSERT_NE(image->palette565, nullptr);
    EXPECT_EQ(memcmp(image->palette565, expected.get(), 512), 0);
}

TEST_F(LoadIndexedImageTest, WidthAndHeightAreUnsigned)
{
    // A height of 0x8001 would be negative if read as signed 16-bit. No pixel bytes are given, and
    // the picture must still load.
    ImagePtr image = loadBothWays(rawPicture(0xFFFF, 0x8001, 8, 0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 0xFFFF);
    EXPECT_EQ(image->height, 0x8001);
}

struct ShortCase {
    const char *what;
    std::vector<uint8_t> bytes;
    bool loads;
    int32_t pixelCount;    // when it loads
    bool indexed;          // 8-bit with a palette
};

// Makes gtest print the case name instead of dumping its byte vector.
void PrintTo(const ShortCase &c, std::ostream *out)
{
    *out << c.what;
}


class ShortPictureTest : public LoadIndexedImageTest, public ::testing::WithParamInterface<ShortCase> {};

// Too short for the header, or for the palette an 8-bit picture promises:
// rejected. Anything else loads, with what pixel bytes it has.
TEST_P(ShortPictureTest, RejectsWhatCannotHoldItsHeader)
{
    const ShortCase &c = GetParam();
    ImagePtr image = loadBothWays(c.bytes);
    ASSERT_EQ(image != nullptr, c.loads);
    if (!image)
        return;
    // The count is the number of bytes after the header (and palette), not width times height. A
    // 4x4 picture with one byte counts 1, and 16-bit pictures count bytes.
    EXPECT_EQ(indexedPixelCount(image.get()), c.pixelCount);
    EXPECT_EQ(image->palette != nullptr, c.indexed);
    EXPECT_EQ(image->palette565 != nullptr, c.indexed);
    EXPECT_EQ(image->pixels, image->data + (c.indexed ? 776 : 8));
}

// Takes the vector by value and truncates the copy to its first `count` bytes.
std::vector<uint8_t> firstBytes(std::vector<uint8_t> bytes, size_t count)
{
    bytes.resize(count);
    return bytes;
}

// Each case name becomes the test name suffix, so the names stick to identifier characters. 776 is
// exactly header plus palette, the first 8-bit length that loads.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ShortPictureTest,
    ::testing::Values(ShortCase{"empty", {}, false, 0, false},
                      ShortCase{"seven_bytes", firstBytes(rawPicture(4, 4, 8, 16), 7), false, 0, false},
                      ShortCase{"header_of_8_bit_only", firstBytes(rawPicture(4, 4, 8, 16), 8), false, 0, false},
                      ShortCase{"palette_one_short", firstBytes(rawPicture(4, 4, 8, 16), 775), false, 0, false},
                      ShortCase{"palette_no_pixels", firstBytes(rawPicture(4, 4, 8, 16), 776), true, 0, true},
                      ShortCase{"one_pixel", firstBytes(rawPicture(4, 4, 8, 16), 777), true, 1, true},
                      ShortCase{"sixteen_bit_header_only", rawPicture(4, 4, 16, 0), true, 0, false},
                      ShortCase{"sixteen_bit", rawPicture(2, 2, 16, 8), true, 8, false}),
    [](const ::testing::TestParamInfo<ShortCase> &info) { return std::string(info.param.what); });

TEST_F(LoadIndexedImageTest, OpenArchiveWithoutTheResourceGivesNull)
{
    // The loose file is there and good; it must not be used.
    writeFile("data/pic.raw", rawPicture(4, 4, 8, 16));
    // With an archive given, only the archive is searched: the good loose file must not be used.
    std::unique_ptr<ZEPArchive> archive(makeArchive("pexavine.dat", {{"data/other.raw", rawPicture(4, 4, 8, 16)}}));
    ASSERT_NE(archive, nullptr);
    // Nothing is loaded here, so the null result is not wrapped for freeing.
    EXPECT_EQ(loadIndexedImage("data/pic.raw", archive.get()), nullptr);
    EXPECT_NE(ImagePtr(loadIndexedImage("data/other.raw", archive.get())), nullptr);
}

TEST_F(LoadIndexedImageTest, MissingLooseFileGivesNull)
{
    EXPECT_EQ(loadIndexedImage("data/absent.raw", nullptr), nullptr);
}

TEST_F(LoadIndexedImageTest, FreeingTwiceIsHarmless)
{
    writeFile("data/pic.raw", rawPicture(4, 4, 8, 16));
    IndexedImage *image = loadIndexedImage("data/pic.raw", nullptr);
    ASSERT_NE(image, nullptr);
    // After freeing, every field is zeroed, so a second free finds nothing to release. The record
    // itself still has to be deleted.
    freeIndexedImage(image);
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(image->data, nullptr);
        EXPECT_EQ(image->palette565, nullptr);
        EXPECT_EQ(image->palette, nullptr);
        EXPECT_EQ(image->pixels, nullptr);
        EXPECT_EQ(image->width | image->height | image->bitsPerPixel | image->dataSize, 0);
        EXPECT_FALSE(hasIndexedPixels(image, 0));
        freeIndexedImage(image);
    }
    freeIndexedImage(nullptr);
    delete image;
}

struct PixelsCase {
    int bitsPerPixel, pixelBytes, wanted;
    bool enough;
};

TEST_F(LoadIndexedImageTest, HasIndexedPixelsWantsEightBitsAndEnoughPixels)
{
    // An 8-bit picture passes only with at least `wanted` pixel bytes. A 16-bit one fails even
    // with twice the bytes wanted.
    const PixelsCase cases[] = {
        {8, 100, 100, true}, {8, 100, 101, false}, {8, 0, 0, true}, {16, 200, 100, false},
    };
    for (const PixelsCase &c : cases) {
        writeFile("data/pic.raw", rawPicture(10, 10, c.bitsPerPixel, c.pixelBytes));
        ImagePtr image(loadIndexedImage("data/pic.raw", nullptr));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(hasIndexedPixels(image.get(), c.wanted), c.enough)
            << c.bitsPerPixel << " bits, " << c.pixelBytes << " pixels, " << c.wanted << " wanted";
    }
    EXPECT_FALSE(hasIndexedPixels(nullptr, 0));
}

} // namespace
