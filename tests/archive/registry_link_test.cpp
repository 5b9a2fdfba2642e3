// This program names no filter class: the built-in filters must still be
// registered, which fails when the linker drops their object files.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "archive/zep_filter.h"

namespace {

// Collects ids in the order Enumerate visits them.
struct IdCollector : ZEPFilterVisitor {
    std::vector<int32_t> ids;
    int Visit(int32_t id, const char *, const char *) override
    {
        ids.push_back(id);
        return 0;
    }
};

TEST(RegistryLink, BuiltInFiltersArePresent)
{
    IdCollector collector;
    ZEPResourceFilter::Enumerate(&collector);
    // Exactly the two built-in filters, plain copy then zlib, although nothing in this program
    // names their classes.
    EXPECT_EQ(collector.ids, (std::vector<int32_t>{0, 1}));
}

TEST(RegistryLink, ZlibRunUnpacks)
{
    const std::string text(1000, 'w');
    // compress() must fit the 1000 repeated bytes in 256; if it does not, it returns an error and
    // the ASSERT fails.
    unsigned char stream[256];
    uLongf streamLength = sizeof stream;
    ASSERT_EQ(compress(stream, &streamLength, reinterpret_cast<const unsigned char *>(text.data()), text.size()),
              Z_OK);
    ZEPBlock block;
    // The run is the 4-byte length prefix followed by the stream, the stored form the zlib filter
    // unpacks under code 1.
    block.length = static_cast<uint32_t>(streamLength + 4);
    block.data = new unsigned char[block.length];
    block.data[0] = 0xE8;   // 1000, little-endian
    block.data[1] = 0x03;
    block.data[2] = block.data[3] = 0;
    std::copy(stream, stream + streamLength, block.data + 4);
    int32_t length = 0;
    unsigned char *bytes = ZEPUnpack(&block, 1, &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), static_cast<size_t>(length)), text);
    delete[] bytes;
}

} // namespace
