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

// Pre-filter 4: writes every byte twice, so its packed form is twice as
// long as the data.
class DoublePreFilter : public ZEPResourceFilter {
public:
    DoublePreFilter()
    {
        id = 0x00040000;
        name = "Double";
        description = "Writes every byte twice";
        Register(this);
    }
    void Pack(const unsigned char *source, unsigned char **out, int32_t length, int32_t *outLength) override
    {
        std::string bytes;
        for (char c : Take(source, length))
            bytes += std::string(2, c);
        Deliver(bytes, out, outLength);
    }
    void Unpack(const unsigned char *source, unsigned char **out, int32_t length, int32_t *outLength) override
    {
        *out = nullptr;
        *outLength = 0;
        if (length % 2 != 0)
            return;
        std::string bytes;
        for (int32_t i = 0; i < length; i += 2)
            bytes += static_cast<char>(source[i]);
        Deliver(bytes, out, outLength);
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
    DoublePreFilter doubleFilter;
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
    EXPECT_EQ(visitor.ids, (std::vector<uint32_t>{0x31, 0x07000000, 0x00050000, 0x00040000, 0, 1}));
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
    // Every filter but zlib and the doubler keeps the length; the most
    // recent one wins.
    uint32_t code = 0x0005FFFF;
    ZEPResourceFilter::SetOption(0x00050000, 0);
    EXPECT_EQ(Packed("xyz", &code), Inverted("xyz"));
    EXPECT_EQ(code, 0x00050031u);
    EXPECT_EQ(Unpacked(Inverted("xyz"), code), "xyz");
    ZEPResourceFilter::SetOption(0x00050000, 1);
}

// A pre-filter that makes the data bigger: with a size limit the stages
// before it may still give up to the stored bound, and only the result is
// held to the limit itself.
TEST_F(CustomFilterTest, SizeLimitedUnpackThroughAGrowingPreFilter)
{
    std::string data;
    for (int i = 0; i < 1000; ++i)
        data += static_cast<char>('a' + i % 23);
    uint32_t code = 0x00040000;   // doubled, then the plain copy
    const std::string packed = Packed(data, &code);
    ASSERT_EQ(packed.size(), 2000u);
    ZEPBlock block;
    Deliver(packed, &block.data, reinterpret_cast<int32_t *>(&block.length));
    const struct {
        uint32_t largest;
        bool unpacks;
    } cases[] = {{UINT32_MAX, true}, {2000, true}, {1000, true}, {999, false}, {500, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.largest);
        int32_t length = -1;
        unsigned char *bytes = ZEPUnpack(&block, code, &length, c.largest);
        ASSERT_EQ(bytes != nullptr, c.unpacks);
        EXPECT_EQ(length, c.unpacks ? 1000 : 0);
        if (bytes) {
            EXPECT_EQ(Take(bytes, length), data);
        }
        delete[] bytes;
    }
}

TEST_F(CustomFilterTest, ConfigureReachesOnlyTheNamedFilter)
{
    ZEPResourceFilter::ConfigureFilter(0x07000000, 3);
    ZEPResourceFilter::ConfigureFilter(0x07000000, 4);
    ZEPResourceFilter::ConfigureFilter(0x09000000, 100);
    EXPECT_EQ(Registered().reverseFilter.configured, 7);
}

} // namespace
