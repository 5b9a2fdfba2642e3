// The browser build's inflater against zlib itself: every stream, whole,
// cut or damaged, must give zlib's answer and zlib's bytes, and no stream
// may write past the room it is given.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "zlib_stand_in/inflater.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes deflated(const Bytes &data, int level, int strategy)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
    Bytes out(deflateBound(&z, data.size()));
    z.next_in = const_cast<uint8_t *>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes sampleData(const std::string &kind)
{
    std::mt19937 random(7);
    Bytes data;
    if (kind == "one byte") {
        data = {42};
    } else if (kind == "text") {
        const std::string line = "the tunnel turns, the lens bounces, the fire burns on the beat; ";
        for (int i = 0; i < 200; i++)
            data.insert(data.end(), line.begin(), line.begin() + 20 + i % 40);
    } else if (kind == "noise") {
        data.resize(70000); // past one stored block of 65535
        for (uint8_t &b : data)
            b = static_cast<uint8_t>(random());
    } else if (kind == "zeros") {
        data.assign(300000, 0);
    } else if (kind == "picture-like") {
        data.resize(240 * 320);
        for (size_t i = 0; i < data.size(); i++)
            data[i] = static_cast<uint8_t>((i % 240) / 8 + (i / 240) / 16 + (random() % 3));
    }
    return data;
}

// Runs zlib's uncompress and the inflater's on the same stream and room,
// and checks that the answers, the lengths and the bytes agree.
void expectSameAsZlib(const Bytes &stream, size_t room, const std::string &what)
{
    Bytes expected(room + 1, 0xEE), actual(room + 1, 0xEE);
    uLongf expectedLength = room;
    size_t actualLength = room;
    const int expectedResult = uncompress(expected.data(), &expectedLength, stream.data(), stream.size());
    const int actualResult = uncompressBounded(actual.data(), &actualLength, stream.data(), stream.size());
    ASSERT_EQ(actualResult, expectedResult) << what;
    EXPECT_EQ(actual[room], 0xEE) << what << ": wrote past the room";
    if (expectedResult == Z_DATA_ERROR)
        return; // what was written before the fault is no answer
    ASSERT_EQ(actualLength, expectedLength) << what;
    EXPECT_TRUE(std::equal(actual.begin(), actual.begin() + actualLength, expected.begin())) << what;
}

TEST(WebInflater, GivesZlibsAnswerForEveryKindOfBlockAndRoom)
{
    const struct {
        int level;
        int strategy;
    } packings[] = {{0, Z_DEFAULT_STRATEGY}, {1, Z_DEFAULT_STRATEGY}, {9, Z_DEFAULT_STRATEGY},
                    {6, Z_FILTERED},         {6, Z_HUFFMAN_ONLY},     {6, Z_RLE},
                    {6, Z_FIXED}};
    for (const char *kind : {"empty", "one byte", "text", "noise", "zeros", "picture-like"}) {
        const Bytes data = sampleData(kind);
        for (const auto &packing : packings) {
            const Bytes stream = deflated(data, packing.level, packing.strategy);
            const std::string what = std::string(kind) + ", level " + std::to_string(packing.level) +
                                     ", strategy " + std::to_string(packing.strategy);
            Bytes out(data.size());
            const InflateResult whole = inflateZlibStream(stream.data(), stream.size(), out.data(), out.size());
            EXPECT_EQ(whole.end, InflateEnd::Finished) << what;
            EXPECT_EQ(out, data) << what;
            const size_t n = data.size();
            for (size_t room : {n, n + 1, n / 2, size_t{1}, size_t{0}, n > 0 ? n - 1 : 0})
                expectSameAsZlib(stream, room, what + ", room " + std::to_string(room));
        }
    }
}

TEST(WebInflater, GivesZlibsAnswerForCutAndDamagedStreams)
{
    std::mt19937 random(20261217);
    for (const auto &[kind, level, strategy] :
         {std::tuple{"text", 9, Z_DEFAULT_STRATEGY}, std::tuple{"picture-like", 6, Z_DEFAULT_STRATEGY},
          std::tuple{"text", 6, Z_FIXED}, std::tuple{"noise", 0, Z_DEFAULT_STRATEGY},
          std::tuple{"zeros", 6, Z_RLE}}) {
        const Bytes data = sampleData(kind);
        const Bytes stream = deflated(data, level, strategy);
        for (int trial = 0; trial < 800; trial++) {
            Bytes damaged = stream;
            std::string what = std::string(kind) + " trial " + std::to_string(trial) + ": ";
            switch (trial % 4) {
            case 0: { // cut short
                const size_t cut = random() % damaged.size();
                damaged.resize(cut);
                what += "cut to " + std::to_string(cut);
                break;
            }
            case 1: // one bit flipped, more often near the block headers
            case 2: {
                const size_t at = trial % 8 == 1 ? random() % std::min<size_t>(damaged.size(), 80)
                                                 : random() % damaged.size();
                damaged[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                what += "bit flipped at " + std::to_string(at);
                break;
            }
            default: { // a run of bytes overwritten
                const size_t at = random() % damaged.size();
                for (size_t i = at; i < damaged.size() && i < at + 4; i++)
                    damaged[i] = static_cast<uint8_t>(random());
                what += "bytes overwritten at " + std::to_string(at);
                break;
            }
            }
            expectSameAsZlib(damaged, data.size(), what);
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
}

// Writes a stream bit by bit: fields low bit first, Huffman codes first
// bit first, as deflate sends them.
struct BitWriter {
    Bytes bytes;
    int used = 8;

    BitWriter()
    {
        bytes.push_back(0x78); // a valid zlib header
        bytes.push_back(0x9C);
    }

    void bit(int b)
    {
        if (used == 8) {
            bytes.push_back(0);
            used = 0;
        }
        bytes.back() |= static_cast<uint8_t>(b << used++);
    }
    void field(uint32_t value, int n)
    {
        for (int i = 0; i < n; i++)
            bit((value >> i) & 1);
    }
    void code(const char *bits)
    {
        for (; *bits; bits++)
            bit(*bits == '1');
    }
    void repeat(const char *bits, int times)
    {
        while (times-- > 0)
            code(bits);
    }
};

// A final block with codes sent in it: 257 literal/length and one distance
// lengths, and a code-length code in which `ones` (positions in the order
// the lengths are sent: 16 17 18 0 8 7 9 6 ...) have length 1.
BitWriter dynamicHeader(std::initializer_list<int> ones, int positions, int literalExtra = 0)
{
    BitWriter w;
    w.field(1, 1);
    w.field(2, 2);
    w.field(static_cast<uint32_t>(literalExtra), 5);
    w.field(0, 5);
    w.field(static_cast<uint32_t>(positions - 4), 4);
    for (int i = 0; i < positions; i++)
        w.field(std::find(ones.begin(), ones.end(), i) != ones.end() ? 1 : 0, 3);
    return w;
}

TEST(WebInflater, RefusesBrokenBlockHeadersAsZlibDoes)
{
    std::vector<std::pair<std::string, BitWriter>> cases;
    {
        BitWriter w = dynamicHeader({0, 3}, 4); // lengths 16 ("repeat") and 0
        w.code("1");                             // repeat, with nothing before it
        w.field(0, 2);
        cases.push_back({"a repeat with no length before it", w});
    }
    {
        // Lengths 0 and 1: literals 0 and 1 get one-bit codes, the end of
        // block none; then a run of literal codes that would fill any room.
        BitWriter w = dynamicHeader({3, 17}, 18);
        w.repeat("1", 2);
        w.repeat("0", 255);
        w.code("1");
        w.repeat("0", 64);
        cases.push_back({"no code for the end of the block", w});
    }
    {
        // 287 literal/length codes: literal 0 and the end of block get
        // one-bit codes; then an empty block and the checksum of nothing.
        BitWriter w = dynamicHeader({3, 17}, 18, 30);
        w.code("1");
        w.repeat("0", 255);
        w.code("1");
        w.repeat("0", 30);
        w.code("1");
        w.code("1");
        w.bytes.insert(w.bytes.end(), {0, 0, 0, 1});
        w.used = 8;
        cases.push_back({"more than 286 literal/length codes", w});
    }
    {
        BitWriter w = dynamicHeader({0, 1, 3}, 4);
        w.repeat("0", 64);
        cases.push_back({"a code-length code with more codes than fit", w});
    }
    {
        BitWriter w = dynamicHeader({3}, 4);
        w.repeat("0", 300);
        cases.push_back({"a code-length code with codes left unused", w});
    }
    {
        BitWriter w = dynamicHeader({2, 3}, 4); // lengths 18 ("138 zeros at most") and 0
        w.repeat("0", 200);
        w.code("1");
        w.field(127, 7);
        cases.push_back({"a run of zeros past the last length", w});
    }
    {
        BitWriter w;
        w.field(1, 1);
        w.field(3, 2);
        w.repeat("0", 16);
        cases.push_back({"block type 3", w});
    }
    {
        BitWriter w; // fixed codes: 'a', then a copy of 3 from 2 back
        w.field(1, 1);
        w.field(1, 2);
        w.code("10010001");
        w.code("0000001");
        w.code("00001");
        w.code("0000000");
        w.repeat("0", 40);
        cases.push_back({"a distance further back than the output", w});
    }
    {
        BitWriter w; // fixed codes: distance code 30 is none
        w.field(1, 1);
        w.field(1, 2);
        w.code("10010001");
        w.code("0000001");
        w.code("11110");
        w.repeat("0", 40);
        cases.push_back({"fixed distance code 30", w});
    }
    {
        BitWriter w;
        w.field(0, 1);
        w.field(0, 2);
        w.field(0, 5);
        w.field(5, 16);
        w.field(5, 16); // the length's complement is wrong
        cases.push_back({"a stored block whose lengths disagree", w});
    }
    for (const Bytes &header : {Bytes{0x78, 0x9D}, Bytes{0x88, 0x98}, Bytes{0x79, 0x9C}, Bytes{0x78, 0xBB}}) {
        BitWriter w; // bad check bits, window of 64 KiB, method 9, a preset dictionary
        w.bytes = header;
        w.bytes.insert(w.bytes.end(), {3, 0, 0, 0, 0, 1, 0, 0, 0});
        cases.push_back({"header " + std::to_string(header[0]) + " " + std::to_string(header[1]), w});
    }
    for (const auto &[what, writer] : cases) {
        Bytes room(1000);
        uLongf length = room.size();
        ASSERT_EQ(uncompress(room.data(), &length, writer.bytes.data(), writer.bytes.size()), Z_DATA_ERROR)
            << what << ": the case must be one zlib refuses";
        for (size_t n : {size_t{1}, size_t{4}, size_t{1000}})
            expectSameAsZlib(writer.bytes, n, what);
    }
}

TEST(WebInflater, StopsAtItsRoomHoweverMuchTheStreamHolds)
{
    // 64 MiB of zeros packs into about 64 KiB; only the room is ever written.
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, 9), Z_OK);
    const Bytes zeros(1 << 20, 0);
    Bytes stream(1 << 20);
    z.next_out = stream.data();
    z.avail_out = static_cast<uInt>(stream.size());
    for (int i = 0; i < 64; i++) {
        z.next_in = const_cast<uint8_t *>(zeros.data());
        z.avail_in = static_cast<uInt>(zeros.size());
        ASSERT_EQ(deflate(&z, i == 63 ? Z_FINISH : Z_NO_FLUSH), i == 63 ? Z_STREAM_END : Z_OK);
    }
    stream.resize(z.total_out);
    deflateEnd(&z);

    for (size_t room : {size_t{1}, size_t{4096}, size_t{614401}}) {
        Bytes out(room + 16, 0xEE);
        const InflateResult r = inflateZlibStream(stream.data(), stream.size(), out.data(), room);
        EXPECT_EQ(r.end, InflateEnd::OutputFull) << room;
        EXPECT_EQ(r.produced, room);
        EXPECT_EQ(std::count(out.begin(), out.begin() + room, 0), static_cast<long>(room));
        EXPECT_EQ(std::count(out.begin() + room, out.end(), 0xEE), 16) << "wrote past room " << room;
    }
}

TEST(WebInflater, AdlerChecksumMatchesZlibs)
{
    for (const char *kind : {"empty", "one byte", "noise", "zeros"}) {
        const Bytes data = sampleData(kind);
        EXPECT_EQ(adler32Of(data.data(), data.size()), adler32(1, data.data(), data.size())) << kind;
    }
}

} // namespace
