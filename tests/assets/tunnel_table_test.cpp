#include "assets/tunnel_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/support/scratch_dir.h"

namespace {

// A byte pattern that differs from zero almost everywhere and from its
// neighbours, so a shift or a zero fill shows.
std::vector<uint8_t> pattern(size_t length, uint8_t salt)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; i++)
        bytes[i] = static_cast<uint8_t>((i * 7 + i / 251 + salt) | 1);
    return bytes;
}

enum class Source { Archive, LooseFile };

struct TableCase {
    const char *what;
    Source source;
    long length;        // bytes of "data/precalctube.dat"; -1: no such resource or file
    long expectedBytes; // how many leading bytes come from it; the rest must be zero
};

void PrintTo(const TableCase &c, std::ostream *out)
{
    *out << c.what;
}


class TunnelTableTest : public ::testing::TestWithParam<TableCase> {
protected:
    void TearDown() override { freeTunnelTable(); }
    ScratchDir scratch;
    std::unique_ptr<ZEPArchive> testArchive;
};

// The table is always a whole buffer: what the resource or file holds up to
// its full size, zeros after that, all zeros when there is nothing.
TEST_P(TunnelTableTest, IsAlwaysAWholeBuffer)
{
    const TableCase &c = GetParam();
    const std::vector<uint8_t> bytes = pattern(c.length < 0 ? 0 : size_t(c.length), 0x5A);
    if (c.source == Source::Archive) {
        // The loose file is there too, different: it must never be read.
        writeFile("data/precalctube.dat", pattern(TUNNEL_TABLE_BYTES, 0x33));
        std::vector<NamedBytes> resources = {{"data/other.dat", {1, 2, 3}}};
        if (c.length >= 0)
            resources.push_back({"data/precalctube.dat", bytes});
        testArchive.reset(makeArchive("pexavine.dat", resources));
        ASSERT_NE(testArchive, nullptr);
    } else if (c.length >= 0) {
        writeFile("data/precalctube.dat", bytes);
    }

    loadTunnelTable(testArchive.get());
    ASSERT_NE(tunnelTable, nullptr);
    if (c.expectedBytes > 0) {
        EXPECT_EQ(memcmp(tunnelTable, bytes.data(), size_t(c.expectedBytes)), 0);
    }
    for (long i = c.expectedBytes; i < TUNNEL_TABLE_BYTES; i++)
        ASSERT_EQ(tunnelTable[i], 0) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TunnelTableTest,
    ::testing::Values(TableCase{"archive_full", Source::Archive, TUNNEL_TABLE_BYTES, TUNNEL_TABLE_BYTES},
                      TableCase{"archive_short", Source::Archive, 1000, 1000},
                      // Larger than any table: refused before it is unpacked.
                      TableCase{"archive_long", Source::Archive, TUNNEL_TABLE_BYTES + 960, 0},
                      TableCase{"archive_one_byte_long", Source::Archive, TUNNEL_TABLE_BYTES + 1, 0},
                      TableCase{"archive_without_it", Source::Archive, -1, 0},
                      TableCase{"loose_full", Source::LooseFile, TUNNEL_TABLE_BYTES, TUNNEL_TABLE_BYTES},
                      TableCase{"loose_long", Source::LooseFile, TUNNEL_TABLE_BYTES + 100, TUNNEL_TABLE_BYTES},
                      TableCase{"loose_short", Source::LooseFile, 12345, 12345},
                      TableCase{"loose_empty", Source::LooseFile, 0, 0},
                      TableCase{"loose_missing", Source::LooseFile, -1, 0}),
    [](const ::testing::TestParamInfo<TableCase> &info) { return std::string(info.param.what); });

TEST(TunnelTableLifetime, ReloadAndFreeLeaveNoStaleTable)
{
    ScratchDir scratch;
    writeFile("data/precalctube.dat", pattern(TUNNEL_TABLE_BYTES, 1));
    loadTunnelTable(nullptr);
    loadTunnelTable(nullptr); // the first buffer is released, not leaked
    ASSERT_NE(tunnelTable, nullptr);
    EXPECT_EQ(tunnelTable[TUNNEL_TABLE_BYTES - 1], pattern(TUNNEL_TABLE_BYTES, 1).back());
    freeTunnelTable();
    EXPECT_EQ(tunnelTable, nullptr);
    freeTunnelTable();
}

} // namespace
