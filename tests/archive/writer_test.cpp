// The container writer against the reader.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/zep_archive.h"
#include "archive/zep_archive_internal.h"
#include "archive/zep_writer.h"
#include "archive_test_support.h"

namespace {

// One resource to add: its name, its bytes and the code passed to Add.
struct Resource {
    std::string name;
    std::string bytes;
    uint32_t code;
    uint32_t storedCompressor;   // the code's low 16 bits once written
};

std::vector<Resource> SampleResources()
{
    // Covers an empty resource, a long repeated run the best search stores with zlib, noise it
    // stores as a plain copy, and codes forcing each compressor. The last has a name of 65535
    // bytes, the longest Add accepts.
    return {
        {"a", "", 0xFFFF, 0},
        {"data/endlogo.raw", std::string(76800, '\x11'), 0xFFFF, 1},
        {"noise.bin", NoiseBytes(5000, 2), 0xFFFF, 0},
        {"forced/zlib", NoiseBytes(300, 5), 1, 1},
        {"forced/none", std::string(4000, 'n'), 0, 0},
        {std::string(65535, 'L'), "longest name", 0xFFFF, 0},
    };
}

bool AddAll(ZEPWriter &writer, const std::vector<Resource> &resources)
{
    // Stops at the first resource Add refuses.
    for (const Resource &r : resources)
        if (!writer.Add(r.name.c_str(), reinterpret_cast<const unsigned char *>(r.bytes.data()),
                        static_cast<int32_t>(r.bytes.size()), r.code))
            return false;
    return true;
}

void ExpectHolds(ZEPArchive *archive, const std::vector<Resource> &resources)
{
    for (const Resource &r : resources) {
        SCOPED_TRACE(r.name.substr(0, 40));
        int32_t size = -1;
        unsigned char *bytes = archive->ReadResource(r.name.c_str(), &size);
        ASSERT_NE(bytes, nullptr);
        EXPECT_TRUE(std::string(reinterpret_cast<char *>(bytes), static_cast<size_t>(size)) == r.bytes);
        delete[] bytes;
        // The entry keeps the compressor actually used, so for the best search it records the
        // choice made rather than 0xFFFF.
        EXPECT_EQ(ZEPArchiveInternals::Of(*archive).FindEntry(r.name.c_str())->filterCode, r.storedCompressor);
    }
}

TEST(Writer, WritesWhatTheReaderReadsBack)
{
    ScratchDir dir;
    const std::vector<Resource> resources = SampleResources();
    ZEPWriter writer;
    ASSERT_TRUE(AddAll(writer, resources));
    // The same writer is written three times, with the directory under the best search, the plain
    // copy and zlib, and each file must read back the same.
    for (uint32_t directoryCode : {0xFFFFu, 0u, 1u}) {
        SCOPED_TRACE(directoryCode);
        const std::string path = dir.at("out.zep");
        ASSERT_EQ(writer.WriteFile(path.c_str(), directoryCode), 1);
        ZEPArchive *archive = ZEPArchive::Open(path.c_str(), 0);
        ASSERT_NE(archive, nullptr);
        ExpectHolds(archive, resources);
        delete archive;
    }
}

TEST(Writer, OutputDependsOnlyOnTheResources)
{
    ScratchDir dir;
    ZEPWriter first, second;
    ASSERT_TRUE(AddAll(first, SampleResources()));
    ASSERT_TRUE(AddAll(second, SampleResources()));
    ASSERT_EQ(first.WriteFile(dir.at("1").c_str()), 1);
    ASSERT_EQ(second.WriteFile(dir.at("2").c_str()), 1);
    // Writing the first writer a second time must give the same bytes, so WriteFile leaves the
    // writer's contents as they were.
    ASSERT_EQ(first.WriteFile(dir.at("3").c_str()), 1);
    EXPECT_TRUE(ReadBytes(dir.at("1")) == ReadBytes(dir.at("2")));
    EXPECT_TRUE(ReadBytes(dir.at("1")) == ReadBytes(dir.at("3")));
}

TEST(Writer, StreamAtAnOffsetAndAppendedToAHost)
{
    ScratchDir dir;
    const std::vector<Resource> resources = SampleResources();
    ZEPWriter writer;
    ASSERT_TRUE(AddAll(writer, resources));

    FILE *f = fopen(dir.at("offset").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The leading text is 18 bytes, the offset given to Open, so WriteStream starts the container
    // wherever the stream stands.
    fputs("some leading bytes", f);
    ASSERT_EQ(writer.WriteStream(f), 1);
    fclose(f);
    ZEPArchive *archive = ZEPArchive::Open(dir.at("offset").c_str(), 18);
    ASSERT_NE(archive, nullptr);
    ExpectHolds(archive, resources);
    delete archive;

    const std::string host = "\x7f" "ELF pretend executable" + NoiseBytes(3000, 8);
    WriteBytes(dir.at("host"), host);
    ASSERT_EQ(writer.AppendToFile(dir.at("host").c_str()), 1);
    // Appending keeps the host's bytes in place, and Open with offset 0 finds the container at the
    // end.
    EXPECT_EQ(ReadBytes(dir.at("host")).substr(0, host.size()), host);
    archive = ZEPArchive::Open(dir.at("host").c_str(), 0);
    ASSERT_NE(archive, nullptr);
    // The first record follows the 12-byte header of a container at the host's end.
    EXPECT_EQ(archive->ResourceOffset(resources[0].name.c_str()), host.size() + 12);
    ExpectHolds(archive, resources);
    delete archive;
    // A host that does not exist cannot be appended to, and the call returns 0.
    EXPECT_EQ(writer.AppendToFile(dir.at("no such host").c_str()), 0);
}

TEST(Writer, RefusesWhatAContainerCannotHold)
{
    ZEPWriter writer;
    const unsigned char byte = 0;
    const std::string tooLong(65536, 'x');
    // Add refuses an empty, over-long or null name, a negative length, null data, a pre-filter
    // code and a code naming no compressor. Count shows none of them was kept.
    EXPECT_EQ(writer.Add("", &byte, 1, 0), 0);
    EXPECT_EQ(writer.Add(tooLong.c_str(), &byte, 1, 0), 0);
    EXPECT_EQ(writer.Add(nullptr, &byte, 1, 0), 0);
    EXPECT_EQ(writer.Add("n", &byte, -1, 0), 0);
    EXPECT_EQ(writer.Add("n", nullptr, 1, 0), 0);
    EXPECT_EQ(writer.Add("n", &byte, 1, 0x00010000), 0);
    EXPECT_EQ(writer.Add("n", &byte, 1, 0x0101), 0);
    EXPECT_EQ(writer.Count(), 0);
    EXPECT_EQ(writer.WriteFile("/nonexistent-dir/x.zep"), 0);
    EXPECT_EQ(writer.WriteStream(nullptr), 0);
}

TEST(Writer, EntryRecordLayout)
{
    ZEPEntry entry;
    entry.name = "ab";
    entry.size = 0x01020304;
    entry.offset = 0x0A0B0C0D;
    entry.filterCode = 0xFF00FFFF;
    // A record is three little-endian 32-bit fields (size, offset, code), a 16-bit name length and
    // the name: 4 + 4 + 4 + 2 + 2 = 16 bytes here.
    EXPECT_EQ(EntryRecordSize(&entry), 16);
    unsigned char buffer[20];
    // The buffer is filled with '#' and the record is written from position 2, so the marks at
    // both ends show nothing is written outside the record. Position advances by exactly 16.
    memset(buffer, '#', sizeof buffer);
    int32_t position = 2;
    WriteEntryRecord(&entry, buffer, &position);
    EXPECT_EQ(position, 18);
    const std::string expected = "##" + Le32(0x01020304) + Le32(0x0A0B0C0D) + Le32(0xFF00FFFF) + Le16(2) + "ab##";
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), sizeof buffer), expected);
}

} // namespace
