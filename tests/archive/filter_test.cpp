// Registry lookups, the zlib stored form and the two chains, with only the
// built-in filters registered.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "archive/zep_filter.h"
#include "archive_test_support.h"

namespace {

const unsigned char *Bytes(const std::string &s)
{
    return reinterpret_cast<const unsigned char *>(s.data());
}

std::string AsString(const unsigned char *bytes, int32_t length)
{
    return std::string(reinterpret_cast<const char *>(bytes), static_cast<size_t>(length));
}

// One expected answer of NameOf and DescriptionOf for an id.
struct LookupCase {
    uint32_t id;
    const char *name;
    const char *description;
};

TEST(FilterRegistry, NameOfAndDescriptionOf)
{
    // Zlib's description is read from the filter itself rather than spelled out; the test only
    // requires it to mention zlib and fit on one line.
    const std::string zlibDescription = ZEPResourceFilter::Find(1)->description;
    // Ids 2 and 0x00010000 name no registered filter, so both lookups answer "Unknown"; 0xFFFF is
    // the best search, which has a name and description though Enumerate does not list it.
    const LookupCase cases[] = {
        {0, "None", "No compression"},
        {1, "ZLIB", zlibDescription.c_str()},
        {0xFFFF, "best", "Finds the best compressor by testing them all"},
        {2, "Unknown", "Unknown"},
        {0x00010000, "Unknown", "Unknown"},
        {0x0001FFFF, "Unknown", "Unknown"},   // the 0xFFFF test is on the whole word
    };
    for (const LookupCase &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(ZEPResourceFilter::NameOf(c.id), c.name);
        EXPECT_STREQ(ZEPResourceFilter::DescriptionOf(c.id), c.description);
    }
    EXPECT_NE(zlibDescription.find("zlib"), std::string::npos);
    EXPECT_EQ(zlibDescription.find('\n'), std::string::npos);
}

struct RecordingVisitor : ZEPFilterVisitor {
    struct Call {
        int32_t id;
        std::string description, name;
    };
    std::vector<Call> calls;
    // Records the arguments in the order Visit receives them: description before name.
    int Visit(int32_t id, const char *description, const char *name) override
    {
        calls.push_back({id, description, name});
        return 0;
    }
};

TEST(FilterRegistry, EnumerateVisitsNoneThenZlib)
{
    RecordingVisitor visitor;
    ZEPResourceFilter::Enumerate(&visitor);
    // Only the two built-in filters are registered in this program, the plain copy first and zlib
    // second.
    ASSERT_EQ(visitor.calls.size(), 2u);
    EXPECT_EQ(visitor.calls[0].id, 0);
    EXPECT_EQ(visitor.calls[0].description, "No compression");
    EXPECT_EQ(visitor.calls[0].name, "None");
    EXPECT_EQ(visitor.calls[1].id, 1);
    EXPECT_EQ(visitor.calls[1].description, ZEPResourceFilter::Find(1)->description);
    EXPECT_EQ(visitor.calls[1].name, "ZLIB");
}

TEST(FilterRegistry, SetOptionStoresOnlyIntoTheNamedFilter)
{
    ZEPResourceFilter *none = ZEPResourceFilter::Find(0);
    ZEPResourceFilter *zlib = ZEPResourceFilter::Find(1);
    // The option starts at 1 for the plain copy; the tests that change an option set it back to 1
    // when they finish.
    ASSERT_EQ(none->option, 1);
    ZEPResourceFilter::SetOption(1, 9);
    ZEPResourceFilter::SetOption(77, 5);   // no such filter: nothing happens
    EXPECT_EQ(zlib->option, 9);
    EXPECT_EQ(none->option, 1);
    ZEPResourceFilter::SetOption(1, 1);
}

TEST(ZlibFilter, PackCapacity)
{
    // Each pair is an input length and the capacity reported for packing it with zlib. The table
    // fits n + n / 100 + 12; for example, 1000 gives 1000 + 10 + 12 = 1022 and 0 gives 12.
    const uint32_t cases[][2] = {{0, 12}, {100, 113}, {1000, 1022}, {76800, 77580}, {614400, 620556}};
    for (const auto &c : cases)
        EXPECT_EQ(ZEPRH_Zlib::PackCapacity(c[0]), c[1]) << "n = " << c[0];
}

TEST(ZlibFilter, StoredFormIsLengthPrefixAndCompressStream)
{
    ZEPResourceFilter *zlib = ZEPResourceFilter::Find(1);
    for (size_t n : {size_t(0), size_t(1), size_t(5000)}) {
        // Half noise and half a repeated byte, so the stream holds both literal and matched data;
        // n = 0 covers the empty case.
        const std::string input = NoiseBytes(n / 2, 3) + std::string(n - n / 2, 'x');
        unsigned char *out = nullptr;
        int32_t outLength = 0;
        zlib->Pack(Bytes(input), &out, static_cast<int32_t>(n), &outLength);
        ASSERT_NE(out, nullptr);
        // The expected stream comes from zlib's own compress() with compressBound as room, so the
        // filter's stream must match it byte for byte.
        std::vector<unsigned char> stream(compressBound(n));
        uLongf streamLength = stream.size();
        ASSERT_EQ(compress(stream.data(), &streamLength, Bytes(input), n), Z_OK);
        // The stored run is a 4-byte little-endian length of the unpacked data followed by the
        // compress() stream, so it is 4 bytes longer than the stream.
        EXPECT_EQ(outLength, static_cast<int32_t>(streamLength) + 4);
        EXPECT_EQ(AsString(out, 4), Le32(static_cast<uint32_t>(n)));
        EXPECT_EQ(memcmp(out + 4, stream.data(), streamLength), 0);
        delete[] out;
    }
}

// Unpacks a zlib run made of a chosen prefix and stream bytes.
std::string UnpackZlib(const std::string &run, bool *ok)
{
    // outLength starts at -1 so a failing Unpack must set it to 0 itself.
    unsigned char *out = nullptr;
    int32_t outLength = -1;
    ZEPResourceFilter::Find(1)->Unpack(Bytes(run), &out, static_cast<int32_t>(run.size()), &outLength);
    *ok = out != nullptr;
    if (!out) {
        EXPECT_EQ(outLength, 0);
        return std::string();
    }
    std::string result = AsString(out, outLength);
    delete[] out;
    return result;
}

TEST(ZlibFilter, UnpackTrustsNoPrefix)
{
    const std::string text = "The quick brown fox jumps over the lazy dog, twice: " + std::string(300, 'q');
    const std::string stream = Deflated(text);
    struct Case {
        const char *what;
        std::string run;
        bool ok;
        std::string expected;
    } cases[] = {
        {"exact prefix", Le32(text.size()) + stream, true, text},
        {"short run", "abc", false, ""},
        {"prefix alone, empty stream", Le32(0), false, ""},
        // Z_BUF_ERROR counts as success and keeps the prefix length.
        {"prefix below the stream", Le32(10) + stream, true, text.substr(0, 10)},
        // The stream ends first: the result is what it produced.
        {"prefix above the stream", Le32(text.size() + 50) + stream, true, text},
        {"huge prefix", Le32(0x7FFFFFF0) + stream, true, text},
        {"prefix beyond a signed length", Le32(0xFFFFFFF0) + stream, false, ""},
        {"truncated stream", Le32(text.size()) + stream.substr(0, stream.size() / 2), false, ""},
        {"garbage stream", Le32(100) + std::string(40, '\x55'), false, ""},
    };
    // The prefix is only a hint. A prefix below the data cuts the result to the prefix length, and
    // a larger or huge prefix yields what the stream holds. Runs shorter than a prefix, an empty
    // or broken stream, and a prefix above the signed 32-bit range all fail.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = false;
        const std::string result = UnpackZlib(c.run, &ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(result, c.expected);
    }
}

TEST(PackChain, CodeZeroCopiesBothWays)
{
    const std::string input = NoiseBytes(300, 1);
    uint32_t code = 0;
    // With code 0 the block holds a copy of the input in new memory, and unpacking with 0 copies
    // again, so block and result are freed independently.
    ZEPBlock *block = ZEPPack(Bytes(input), static_cast<int32_t>(input.size()), &code);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(AsString(block->data, static_cast<int32_t>(block->length)), input);
    EXPECT_NE(block->data, Bytes(input));
    int32_t length = 0;
    unsigned char *copy = ZEPUnpack(block, 0, &length);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, block->data);
    EXPECT_EQ(AsString(copy, length), input);
    delete[] copy;
    delete block;
}

TEST(PackChain, LowByteFallbackOnlyWhenUnpacking)
{
    const std::string input(500, 'z');
    // 0x0101 names no compressor, so packing with it fails outright.
    uint32_t code = 0x0101;
    EXPECT_EQ(ZEPPack(Bytes(input), 500, &code), nullptr);

    code = 1;
    ZEPBlock *block = ZEPPack(Bytes(input), 500, &code);
    ASSERT_NE(block, nullptr);
    int32_t length = 0;
    // Unpacking with the same code falls back to its low byte, 1, and reads the zlib block.
    unsigned char *bytes = ZEPUnpack(block, 0x0101, &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(AsString(bytes, length), input);
    delete[] bytes;

    length = 7;
    // 0xFFFF, the best search, is accepted only when packing; unpacking with it fails and sets the
    // length to 0.
    EXPECT_EQ(ZEPUnpack(block, 0xFFFF, &length), nullptr);
    EXPECT_EQ(length, 0);
    delete block;
}

TEST(PackChain, PreAndPostFilterCodesFailWithOnlyBuiltInFilters)
{
    const std::string input(64, 'p');
    // Bits 16 to 23 name a pre-filter and bits 24 to 31 a post-filter. With only the built-in
    // filters registered, every such code fails, with or without a compressor in the low bits.
    for (uint32_t code : {0x00010000u, 0x01000000u, 0x00010001u, 0x01000001u}) {
        SCOPED_TRACE(code);
        uint32_t packCode = code;
        EXPECT_EQ(ZEPPack(Bytes(input), 64, &packCode), nullptr);
        ZEPBlock block;
        block.data = new unsigned char[64];
        memcpy(block.data, input.data(), 64);
        block.length = 64;
        int32_t length = 5;
        EXPECT_EQ(ZEPUnpack(&block, code, &length), nullptr);
        EXPECT_EQ(length, 0);
        // A failing unpack leaves the caller's block data as it was.
        EXPECT_EQ(AsString(block.data, 64), input);
    }
}

// The best search takes zlib only when its run is strictly shorter.
TEST(PackChain, BestPrefersNoneOnTiesAndWritesTheChoiceBack)
{
    ZEPResourceFilter *zlib = ZEPResourceFilter::Find(1);
    int ties = 0, zlibWins = 0;
    // Inputs of 0 to 40 'a' bytes span lengths where zlib's run is longer than, equal to and
    // shorter than the input. The final checks require at least one tie and one zlib win to have
    // occurred.
    for (int32_t n = 0; n <= 40; ++n) {
        SCOPED_TRACE(n);
        const std::string input(static_cast<size_t>(n), 'a');
        unsigned char *zlibRun = nullptr;
        int32_t zlibLength = 0;
        // Zlib's run length is measured directly so the expected choice can be computed for each
        // n.
        zlib->Pack(Bytes(input), &zlibRun, n, &zlibLength);
        delete[] zlibRun;
        ties += zlibLength == n;
        zlibWins += zlibLength < n;

        uint32_t code = 0x0000FFFF;
        ZEPBlock *block = ZEPPack(Bytes(input), n, &code);
        ASSERT_NE(block, nullptr);
        // Best writes its choice back into the code: 1 only when zlib is strictly shorter,
        // otherwise 0. The block holds the shorter run.
        EXPECT_EQ(code, zlibLength < n ? 1u : 0u);
        EXPECT_EQ(block->length, static_cast<uint32_t>(zlibLength < n ? zlibLength : n));
        int32_t length = -1;
        unsigned char *bytes = ZEPUnpack(block, code, &length);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(AsString(bytes, length), input);
        delete[] bytes;
        delete block;
    }
    EXPECT_GT(ties, 0);
    EXPECT_GT(zlibWins, 0);
}

TEST(PackChain, BestWritesBackBeforeAFailingPostFilter)
{
    const std::string input(1000, 'r');
    // Post-filter 0xFF is not registered, so packing fails. The best search in the low 16 bits has
    // already run, though: the code comes back with zlib in the low bits and the post-filter byte
    // kept.
    uint32_t code = 0xFF00FFFF;
    EXPECT_EQ(ZEPPack(Bytes(input), 1000, &code), nullptr);
    EXPECT_EQ(code, 0xFF000001u);
}

TEST(PackChain, RoundTripsEveryLengthWithTheCodeWrittenBack)
{
    for (size_t n : {size_t(0), size_t(1), size_t(17), size_t(4096), size_t(200000)}) {
        // Each length is packed from code 0, 1 and the best search. The written-back code must be
        // a concrete compressor, and unpacking uses it.
        for (uint32_t start : {0u, 1u, 0xFFFFu}) {
            SCOPED_TRACE(testing::Message() << n << " bytes, code " << start);
            const std::string input = NoiseBytes(n / 3, static_cast<uint32_t>(n)) + std::string(n - n / 3, 'k');
            uint32_t code = start;
            ZEPBlock *block = ZEPPack(Bytes(input), static_cast<int32_t>(n), &code);
            ASSERT_NE(block, nullptr);
            EXPECT_NE(code, 0xFFFFu);
            int32_t length = -1;
            unsigned char *bytes = ZEPUnpack(block, code, &length);
            ASSERT_NE(bytes, nullptr);
            EXPECT_TRUE(AsString(bytes, length) == input);
            delete[] bytes;
            delete block;
        }
    }
}

} // namespace
