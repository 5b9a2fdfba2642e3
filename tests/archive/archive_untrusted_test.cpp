// Containers whose sizes lie: each gets a defined result and nothing is
// read past what the file or the unpacked directory holds.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/zep_archive.h"
#include "archive_test_support.h"

namespace {

// Overwrites four bytes at the offset with a little-endian word; the offset plus four must lie
// within the string.
void Patch32(std::string &bytes, size_t at, uint32_t value)
{
    bytes.replace(at, 4, Le32(value));
}

// Three resources; the first record's length word sits at 12.
RawContainer Sample()
{
    // Laid out, the records start at 12, 20 and 26, each a 4-byte length word and its bytes, and
    // the directory block starts at 33.
    RawContainer container;
    container.resources = {RawResource{"one", "1111", 0, 4}, RawResource{"two", "22", 0, 2},
                           RawResource{"three", "333", 0, 3}};
    return container;
}

std::string ContentOf(const std::string &name)
{
    // The packed bytes equal the content because each filter code is 0; an unknown name gives the
    // empty string.
    for (const RawResource &resource : Sample().resources)
        if (resource.name == name)
            return resource.packed;
    return std::string();
}

uint32_t DirectoryOffset(const std::string &bytes)
{
    // Only the low two bytes of the header's directory offset are read, which is enough for
    // Sample's offset of 33.
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[4])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[5])) << 8;
}

struct UntrustedCase {
    const char *what;
    std::function<std::string()> make;
    // Whether the container opens at all; when false, both name lists are empty.
    bool opens;
    std::vector<std::string> readable;     // names that read back in full
    std::vector<std::string> unreadable;   // names listed but not readable
};

class Untrusted : public testing::TestWithParam<UntrustedCase> {
protected:
    ScratchDir dir;
};

TEST_P(Untrusted, DefinedOutcome)
{
    const UntrustedCase &c = GetParam();
    WriteBytes(dir.at("c.zep"), c.make());
    ZEPArchive *archive = ZEPArchive::Open(dir.at("c.zep").c_str(), 0);
    ASSERT_EQ(archive != nullptr, c.opens);
    if (!archive)
        return;
    // Unreadable entries still count: a bad size, offset or filter keeps the name listed and only
    // its read fails.
    EXPECT_EQ(static_cast<size_t>(archive->ResourceCount()), c.readable.size() + c.unreadable.size());
    for (const std::string &name : c.readable) {
        int32_t size = -1;
        unsigned char *bytes = archive->ReadResource(name.c_str(), &size);
        ASSERT_NE(bytes, nullptr) << name;
        EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), static_cast<size_t>(size)),
                  ContentOf(name));
        delete[] bytes;
    }
    for (const std::string &name : c.unreadable) {
        EXPECT_EQ(archive->HasResource(name.c_str()), 1) << name;
        int32_t size = -1;
        EXPECT_EQ(archive->ReadResource(name.c_str(), &size), nullptr) << name;
        // A failed read still reports the entry's announced size, the same value ResourceSize
        // gives.
        EXPECT_EQ(size, archive->ResourceSize(name.c_str()));
        unsigned char buffer[8];
        EXPECT_EQ(archive->ReadResourceInto(name.c_str(), buffer, 8), 0);
    }
    delete archive;
}

// Each case damages one field of Sample and names the resources that must still read in full; a
// case that fails to open names none.
const UntrustedCase untrustedCases[] = {
    {"intact", [] { return Sample().Bytes(); }, true, {"one", "two", "three"}, {}},
    {"resource length word past the end",
     [] { std::string b = Sample().Bytes(); Patch32(b, 12, 100000); return b; },
     true, {"two", "three"}, {"one"}},
    {"resource length word 0xFFFFFFFF",
     [] { std::string b = Sample().Bytes(); Patch32(b, 12, 0xFFFFFFFF); return b; },
     true, {"two", "three"}, {"one"}},
    {"entry size above what unpacks",
     [] { RawContainer c = Sample(); c.resources[1].size = 3; return c.Bytes(); },
     true, {"one", "three"}, {"two"}},
    {"entry size below what unpacks",
     [] { RawContainer c = Sample(); c.resources[1].size = 1; return c.Bytes(); },
     true, {"one", "three"}, {"two"}},
    {"entry size negative",
     [] { RawContainer c = Sample(); c.resources[1].size = 0xFFFFFFFE; return c.Bytes(); },
     true, {"one", "three"}, {"two"}},
    {"entry offset past the end",
     [] { RawContainer c = Sample(); std::string b = c.Bytes();
          // Past the directory's filter code and length word lies the first record; four more
          // bytes skip its size field to reach the offset of "one".
          Patch32(b, DirectoryOffset(b) + 8 + 4, 0xFFFFFF00); return b; },
     true, {"two", "three"}, {"one"}},
    {"entry with an unregistered filter",
     [] { RawContainer c = Sample(); c.resources[2].filterCode = 0x42; return c.Bytes(); },
     true, {"one", "two"}, {"three"}},
    {"directory size beyond the unpacked directory",
     [] { RawContainer c = Sample(); c.directorySizeAdjust = 5000; return c.Bytes(); },
     true, {"one", "two", "three"}, {}},
    {"directory size cutting the last record",
     [] { RawContainer c = Sample(); c.directorySizeAdjust = -2; return c.Bytes(); },
     true, {"one", "two"}, {}},
    {"directory size with the sign bit set",
     [] { RawContainer c = Sample(); c.directorySizeAdjust = 0x80000000LL; return c.Bytes(); },
     true, {}, {}},
    {"record header running past the end",
     [] { RawContainer c = Sample(); c.directorySuffix = std::string(13, '\0');
          // Thirteen zero bytes are one short of a record's 14-byte header of three words and a
          // name length, and the extra 100 declared bytes reach past them too.
          c.directorySizeAdjust = 100; return c.Bytes(); },
     true, {"one", "two", "three"}, {}},
    {"name running past the end",
     [] { RawContainer c = Sample(); c.directorySuffix = Le32(1) + Le32(12) + Le32(0) + Le16(500) + "abc";
          // The name length of 500 runs far past the three bytes that follow, so only the three
          // intact records are listed.
          return c.Bytes(); },
     true, {"one", "two", "three"}, {}},
    {"directory length word past the end",
     [] { std::string b = Sample().Bytes(); Patch32(b, DirectoryOffset(b) + 4, 0x7FFFFFFF); return b; },
     false, {}, {}},
    {"directory offset past the end",
     [] { std::string b = Sample().Bytes(); Patch32(b, 4, 0xFFFFFFF0); return b; },
     false, {}, {}},
    {"directory with an unregistered filter",
     [] { std::string b = Sample().Bytes(); Patch32(b, DirectoryOffset(b), 0x77); return b; },
     false, {}, {}},
    {"file cut inside the directory",
     [] { std::string b = Sample().Bytes(); return b.substr(0, b.size() - 5); },
     false, {}, {}},
    {"header cut short", [] { return std::string("ZEP3\x10\x00", 6); }, false, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Containers, Untrusted, testing::ValuesIn(untrustedCases),
                         [](const testing::TestParamInfo<UntrustedCase> &info) { return CaseName(info.param.what); });

} // namespace
