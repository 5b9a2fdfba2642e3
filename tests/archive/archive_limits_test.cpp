// Limits: hostile sizes are refused before memory of that size is taken,
// and everything within the limits reads as it would without them.
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "archive/zep_archive.h"
#include "archive/zep_archive_internal.h"
#include "archive_test_support.h"

namespace {

const uint32_t resourceLimit = 64 * 1024;
const uint32_t directoryLimit = 4096;
const uint32_t recordLimit = 16;

ZEPLimits SmallLimits()
{
    ZEPLimits limits;
    limits.resourceBytes = resourceLimit;
    limits.directoryBytes = directoryLimit;
    limits.directoryRecords = recordLimit;
    return limits;
}

// A zlib run as the filter stores it: the claimed length, then the stream.
std::string ZlibRun(uint32_t claimed, const std::string &unpacked)
{
    return Le32(claimed) + Deflated(unpacked);
}

// The run followed by zeros up to `length` bytes.
std::string Padded(const std::string &run, uint32_t length)
{
    return run + std::string(length - run.size(), '\0');
}

const std::string text = "resource text, " + std::string(2000, 't');
// A few kilobytes that inflate to 4 MiB: far past every small limit.
const std::string bomb = Deflated(std::string(4u << 20, '\0'));

struct ResourceCase {
    const char *what;
    RawResource resource;       // named "r"
    uint32_t largest;           // the caller's own limit for the read
    bool reads;
    std::string expected;       // the bytes when it reads
};

// A failing case names itself rather than dumping its bytes.
void PrintTo(const ResourceCase &c, std::ostream *out)
{
    *out << c.what;
}

class ResourceLimits : public testing::TestWithParam<ResourceCase> {
protected:
    ScratchDir dir;
};

TEST_P(ResourceLimits, RefusedOrReadAsWithoutLimits)
{
    const ResourceCase &c = GetParam();
    RawContainer container;
    container.resources = {c.resource};
    WriteBytes(dir.at("c.zep"), container.Bytes());
    ZEPArchive *archive = ZEPArchive::Open(dir.at("c.zep").c_str(), 0, SmallLimits());
    ASSERT_NE(archive, nullptr);
    int32_t size = -1;
    unsigned char *bytes = archive->ReadResource("r", &size, c.largest);
    // The size the entry announces is reported either way.
    EXPECT_EQ(size, static_cast<int32_t>(c.resource.size));
    ASSERT_EQ(bytes != nullptr, c.reads);
    if (bytes) {
        EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), static_cast<size_t>(size)), c.expected);
    }
    delete[] bytes;
    delete archive;
}

const ResourceCase resourceCases[] = {
    {"zlib resource within the limits", {"r", ZlibRun(2015, text), 1, 2015}, UINT32_MAX, true, text},
    {"plain resource exactly at the limit",
     {"r", std::string(resourceLimit, 'p'), 0, resourceLimit}, UINT32_MAX, true, std::string(resourceLimit, 'p')},
    {"entry larger than the archive's limit",
     {"r", std::string(resourceLimit + 1, 'p'), 0, resourceLimit + 1}, UINT32_MAX, false, ""},
    {"entry larger than the caller's limit", {"r", ZlibRun(2015, text), 1, 2015}, 2014, false, ""},
    {"caller's limit exactly the size", {"r", ZlibRun(2015, text), 1, 2015}, 2015, true, text},
    {"bomb announced as what it is", {"r", Le32(4u << 20) + bomb, 1, 4u << 20}, UINT32_MAX, false, ""},
    {"bomb behind a small entry and prefix", {"r", Le32(1000) + bomb, 1, 1000}, UINT32_MAX, true,
     std::string(1000, '\0')},
    {"bomb behind a small entry and a huge prefix", {"r", Le32(0x7FFFFFF0) + bomb, 1, 1000}, UINT32_MAX, false,
     ""},
    {"huge prefix over a small stream", {"r", Le32(0x7FFFFFF0) + Deflated(text), 1, 2015}, UINT32_MAX, true, text},
    // What is stored may be half again the entry's size plus 4096 bytes;
    // zlib ignores what follows its stream.
    {"stored block exactly at the stored bound", {"r", Padded(ZlibRun(2015, text), StoredBound(2015)), 1, 2015},
     UINT32_MAX, true, text},
    {"stored block one byte past the stored bound",
     {"r", Padded(ZlibRun(2015, text), StoredBound(2015) + 1), 1, 2015}, UINT32_MAX, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Hostile, ResourceLimits, testing::ValuesIn(resourceCases),
                         [](const testing::TestParamInfo<ResourceCase> &info) { return CaseName(info.param.what); });

// A container whose directory is stored as the case makes it: the header's
// directory size, the directory's filter code and its packed bytes.
std::string ContainerWithDirectory(uint32_t declaredSize, uint32_t code, const std::string &packed)
{
    return "ZEP3" + Le32(12) + Le32(declaredSize) + Le32(code) + Le32(static_cast<uint32_t>(packed.size())) + packed;
}

// Records of one-letter names, each pointing at nothing in particular.
std::string Records(int count)
{
    std::string records;
    for (int i = 0; i < count; ++i)
        records += Le32(1) + Le32(12) + Le32(0) + Le16(2) + static_cast<char>('a' + i % 26) +
                   static_cast<char>('a' + i / 26);
    return records;
}

struct DirectoryCase {
    const char *what;
    std::function<std::string()> make;
    int32_t names;      // -1: the container does not open
};

void PrintTo(const DirectoryCase &c, std::ostream *out)
{
    *out << c.what;
}

class DirectoryLimits : public testing::TestWithParam<DirectoryCase> {
protected:
    ScratchDir dir;
};

TEST_P(DirectoryLimits, RefusedOrOpened)
{
    const DirectoryCase &c = GetParam();
    WriteBytes(dir.at("c.zep"), c.make());
    ZEPArchive *archive = ZEPArchive::Open(dir.at("c.zep").c_str(), 0, SmallLimits());
    ASSERT_EQ(archive != nullptr, c.names >= 0);
    if (archive) {
        EXPECT_EQ(archive->ResourceCount(), c.names);
    }
    delete archive;
}

const DirectoryCase directoryCases[] = {
    {"records up to the cap", [] { return ContainerWithDirectory(16 * 16, 0, Records(16)); }, 16},
    {"one record past the cap", [] { return ContainerWithDirectory(17 * 16, 0, Records(17)); }, -1},
    {"zlib directory within the limit",
     [] { return ContainerWithDirectory(16 * 16, 1, ZlibRun(16 * 16, Records(16))); }, 16},
    {"directory size above the limit", [] { return ContainerWithDirectory(directoryLimit + 1, 0, Records(2)); }, -1},
    {"declared size with the sign bit takes no records",
     [] { return ContainerWithDirectory(0x80000000u, 0, Records(2)); }, 0},
    {"bomb announced in the header",
     [] { return ContainerWithDirectory(4u << 20, 1, Le32(4u << 20) + bomb); }, -1},
    {"bomb behind a small header size", [] { return ContainerWithDirectory(32, 1, Le32(4u << 20) + bomb); }, -1},
    {"plain directory longer than the limit",
     [] { return ContainerWithDirectory(32, 0, Records(2) + std::string(directoryLimit, 'x')); }, -1},
    {"packed directory beyond its bound",
     [] { return ContainerWithDirectory(32, 1, Le32(32) + Deflated(Records(2)) + std::string(3 * directoryLimit, 'x')); },
     -1},
};

INSTANTIATE_TEST_SUITE_P(Hostile, DirectoryLimits, testing::ValuesIn(directoryCases),
                         [](const testing::TestParamInfo<DirectoryCase> &info) { return CaseName(info.param.what); });

// The limit is what stops the bomb: without one the same run unpacks whole.
TEST(UnpackLimit, StopsOnlyPastTheLimit)
{
    ZEPBlock block;
    const std::string run = Le32(4u << 20) + bomb;
    block.length = static_cast<uint32_t>(run.size());
    block.data = new unsigned char[run.size()];
    run.copy(reinterpret_cast<char *>(block.data), run.size());
    const struct {
        uint32_t largest;
        bool unpacks;
    } cases[] = {{1000, false}, {(4u << 20) - 1, false}, {4u << 20, true}, {UINT32_MAX, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.largest);
        int32_t length = -1;
        unsigned char *bytes = ZEPUnpack(&block, 1, &length, c.largest);
        EXPECT_EQ(bytes != nullptr, c.unpacks);
        EXPECT_EQ(length, c.unpacks ? static_cast<int32_t>(4u << 20) : 0);
        delete[] bytes;
    }
}

} // namespace
