// Filters registered by a program of its own: pre- and post-filters in the
// chains, a class derived from the plain copy, option and Configure.
// A separate program, since registering changes the registry for good.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/zep_filter.h"

namespace {

void Deliver(const std::string &bytes, unsigned char **out, int32_t *outLength)
{
    *out = new unsigned char[bytes.size()];
    if (!bytes.empty())
        memcpy(*out, bytes.data(), bytes.size());
    *outLength = static_cast<int32_t>(bytes.size());
}

std::string Take(const unsigned char *source, int32_t length)
{
    return std::string(reinterpret_cast<const char *>(source), static_cast<size_t>(length));
}

// Pre-filter 5: XOR with its option as key.
class XorPreFilter : public ZEPResourceFilter {
public:
    XorPreFilter()
    {
        id = 0x00050000;
        name = "Xor";
        description = "XOR with the option";
        Register(this);
    }
    void Pack(const unsigned char *source, unsigned char **out, int32_t length, int32_t *outLength) override
    {
        std::string bytes = Take(source, length);
        for (char &c : bytes)
            c = static_cast<char>(c ^ option);
        Deliver(bytes, out, outLength);
    }
    void Unpack(const unsigned char *source, unsigned char **out, int32_t length, int32_t *outLength) override
    {
        Pack(source, out, length, outLength);
    }
};

// Post-filter 7: reverses the bytes; counts Configure calls.
class ReversePostFilter : public ZEPResourceFilter {
public:
    int configured = 0;
    ReversePostFilter()
    {
        id = 0x07000000;
        name = "Reverse";
        description = "Reverses the bytes";
        Register(this);
    }
    void Pack(const unsigned char *source, unsigned char **out, int32_t length, int32_t *outLength) override
    {
        std::string bytes = Take(source, length);
        std::reverse(bytes.begin(), bytes.end());
        Deliver(bytes, out, outLength);
    }
    void Unpack(const unsigned char *source, unsigned char **out, int32_t length, int32_t *outLength) override
    {
        Pack(source, out, length, outLength);
    }
    void Configure(int32_t value) override { configured += value; }
};

// Compressor 0x31 derived from the plain copy: only Pack is overridden,
// and Unpack must use it (inverting the bits is its own inverse).
class InvertFilter : public ZEPRH_None {
public:
    InvertFilter()
    {
        id = 0x31;
        name = "Invert";
        description = "Inverts every bit";
    }
    void Pack(const unsigned char *source, unsigned char **out, int32_t length, int32_t *outLength) override
    {
        std::string bytes = Take(source, length);
        for (char &c : bytes)
            c = static_cast<char>(~c);
        Deliver(bytes, out, outLength);
    }
};

std::string Inverted(std::string bytes)
{
    for (char &c : bytes)
        c = static_cast<char>(~c);
    return bytes;
}

std::string Reversed(std::string bytes)
{
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// Registered on first use, after the built-in filters, in this order.
struct CustomFilters {
    XorPreFilter xorFilter;
    ReversePostFilter reverseFilter;
    InvertFilter invertFilter;
};

CustomFilters &Registered()
{
    static CustomFilters filters;
    return filters;
}

class CustomFilterTest : public testing::Test {
protected:
    void SetUp() override { Registered(); }
};

std::string Unpacked(const std::string &packed, uint32_t code)
{
    ZEPBlock block;
    Deliver(packed, &block.data, reinterpret_cast<int32_t *>(&block.length));
    int32_t length = 0;
    unsigned char *bytes = ZEPUnpack(&block, code, &length);
    if (!bytes)
        return "<null>";
    std::string result = Take(bytes, length);
    delete[] bytes;
    return result;
}

std::string Packed(const std::string &input, uint32_t *code)
{
    ZEPBlock *block = ZEPPack(reinterpret_cast<const unsigned char *>(input.data()),
                              static_cast<int32_t>(input.size()), code);
    if (!block)
        return "<null>";
    std::string result = Take(block->data, static_cast<int32_t>(block->length));
    delete block;
    return result;
}

TEST_F(CustomFilterTest, RegistryOrderIsMostRecentFirst)
{
    struct Ids : ZEPFilterVisitor {
        std::vector<uint32_t> ids;
        int Visit(int32_t id, const char *, const char *) override
        {
            ids.push_back(static_cast<uint32_t>(id));
            return 1;
        }
    } visitor;
    ZEPResourceFilter::Enumerate(&visitor);
    EXPECT_EQ(visitor.ids, (std::vector<uint32_t>{0x31, 0x07000000, 0x00050000, 0, 1}));
    EXPECT_STREQ(ZEPResourceFilter::NameOf(0x00050000), "Xor");
    EXPECT_STREQ(ZEPResourceFilter::DescriptionOf(0x07000000), "Reverses the bytes");
}

TEST_F(CustomFilterTest, PackRunsPreCompressorPostAndUnpackTheReverse)
{
    ZEPResourceFilter::SetOption(0x00050000, 0x20);
    EXPECT_EQ(Registered().xorFilter.option, 0x20);
    uint32_t code = 0x07050031;
    // "abc" -> XOR 0x20 gives "ABC" -> inverted -> reversed.
    const std::string packed = Reversed(Inverted("ABC"));
    EXPECT_EQ(Packed("abc", &code), packed);
    EXPECT_EQ(code, 0x07050031u);
    EXPECT_EQ(Unpacked(packed, 0x07050031), "abc");
    EXPECT_EQ(Unpacked(packed, 0x07000031), "ABC");   // no pre-filter stage
    ZEPResourceFilter::SetOption(0x00050000, 1);
}

TEST_F(CustomFilterTest, DerivedPlainCopyUnpacksThroughItsOwnPack)
{
    uint32_t code = 0x31;
    EXPECT_EQ(Packed("abc", &code), Inverted("abc"));
    EXPECT_EQ(Unpacked(Inverted("abc"), 0x31), "abc");
}

TEST_F(CustomFilterTest, UnknownStagesStillFail)
{
    uint32_t code = 0x00060000;
    EXPECT_EQ(Packed("abc", &code), "<null>");
    EXPECT_EQ(Unpacked("abc", 0x08000000), "<null>");
    EXPECT_EQ(Unpacked("abc", 0x00060000), "<null>");
}

TEST_F(CustomFilterTest, BestTieGoesToTheFilterMetFirst)
{
    // Every filter but zlib keeps the length; the most recent one wins.
    uint32_t code = 0x0005FFFF;
    ZEPResourceFilter::SetOption(0x00050000, 0);
    EXPECT_EQ(Packed("xyz", &code), Inverted("xyz"));
    EXPECT_EQ(code, 0x00050031u);
    EXPECT_EQ(Unpacked(Inverted("xyz"), code), "xyz");
    ZEPResourceFilter::SetOption(0x00050000, 1);
}

TEST_F(CustomFilterTest, ConfigureReachesOnlyTheNamedFilter)
{
    ZEPResourceFilter::ConfigureFilter(0x07000000, 3);
    ZEPResourceFilter::ConfigureFilter(0x07000000, 4);
    ZEPResourceFilter::ConfigureFilter(0x09000000, 100);
    EXPECT_EQ(Registered().reverseFilter.configured, 7);
}

} // namespace
