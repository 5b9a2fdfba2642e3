// Opening containers, merging their directories, and reading resources.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/zep_archive.h"
#include "archive/zep_archive_internal.h"
#include "archive/zep_writer.h"
#include "archive_test_support.h"

namespace {

// Reaches the archive's internal state through ZEPArchiveInternals so the tests can check sources
// and entries that the public calls do not expose.
ZEPArchiveContents &Contents(ZEPArchive *archive)
{
    return ZEPArchiveInternals::Of(*archive);
}

// The container added last.
const ZEPSource &Newest(ZEPArchive *archive)
{
    // Assumes at least one source; the tests rely on sources keeping the order in which containers
    // were added.
    return *Contents(archive).sources.back();
}

// Filter code 0 with the size set to the byte count, so the stored bytes are the resource and read
// back unchanged.
RawResource Plain(const std::string &name, const std::string &bytes)
{
    return RawResource{name, bytes, 0, static_cast<uint32_t>(bytes.size())};
}

// The distance counts back from the end of the file to the container's magic: with a 1000-byte
// prefix and a body of B bytes, B + 8 lands at offset 1000.
std::string Trailer(uint32_t distance)
{
    return Le32(distance) + "3ZEP";
}

class ArchiveTest : public testing::Test {
protected:
    // Writes the bytes to a file in the scratch directory and opens it at base; the result is null
    // on failure and otherwise the caller deletes it.
    ZEPArchive *OpenBytes(const std::string &bytes, int32_t base = 0, const char *file = "a.zep")
    {
        WriteBytes(dir.at(file), bytes);
        return ZEPArchive::Open(dir.at(file).c_str(), base);
    }

    // Returns the marker "<null>" on a failed read, so a failure shows in the message and is told
    // apart from an empty resource, which reads as "".
    static std::string Read(ZEPArchive *archive, const char *name)
    {
        int32_t size = -1;
        unsigned char *bytes = archive->ReadResource(name, &size);
        if (!bytes)
            return "<null>";
        std::string result(reinterpret_cast<char *>(bytes), static_cast<size_t>(size));
        delete[] bytes;
        return result;
    }

    static std::vector<std::string> Names(const ZEPArchive *archive)
    {
        std::vector<std::string> names;
        ZEPResourceInfo info;
        for (int32_t i = 0; archive->ResourceAt(i, &info); ++i)
            names.push_back(info.name);
        return names;
    }

    ScratchDir dir;
};

// For "ab": after "a" h is 0x61, times 2^21 gives 0x0C200000, the shifted part is 0, and xor with
// 0x62 gives 0x0C200062.
TEST(NameHashTest, KnownValues)
{
    const struct {
        const char *name;
        uint32_t hash;
    } cases[] = {{"", 0}, {"a", 0x61}, {"ab", 0x0C200062}, {"data/endlogo.raw", 0x18C56733}};
    for (const auto &c : cases)
        EXPECT_EQ(static_cast<uint32_t>(NameHash(c.name)), c.hash) << c.name;
}

// Once the top bit is set the right shift must copy it in: check against
// floor division, which is what an arithmetic shift computes.
TEST(NameHashTest, RightShiftIsArithmetic)
{
    // These names push the hash past the top bit. The model keeps h in 64 bits, wraps the multiply
    // in unsigned 32 bits, and rounds the division down: for h = -1 truncation gives 0 but the
    // floor is -1.
    for (const char *name : {"\xff\xff", "data/lenscirc.raw", "zzzzzzzzzzzzzzzzzzzzzzzzzz", "\x80\x01\x7f"}) {
        int64_t h = 0;
        for (const unsigned char *c = reinterpret_cast<const unsigned char *>(name); *c; ++c) {
            const int64_t shiftedRight = h >= 0 ? h / 2048 : -((-h + 2047) / 2048);
            const uint32_t sum = static_cast<uint32_t>(h) * (1u << 21) + static_cast<uint32_t>(shiftedRight);
            h = static_cast<int32_t>(sum ^ *c);
        }
        EXPECT_EQ(NameHash(name), static_cast<int32_t>(h)) << name;
    }
}

TEST_F(ArchiveTest, MagicAtTheBaseNeedsNoTrailer)
{
    RawContainer container;
    container.resources = {Plain("x", "payload")};
    // A trailer that points nowhere: it must not be consulted.
    ZEPArchive *archive = OpenBytes("junk!" + container.Bytes() + Trailer(3), 5);
    ASSERT_NE(archive, nullptr);
    // Opening at base 5 lands on the magic just after the five bytes of "junk!", and that base is
    // what the source records.
    EXPECT_EQ(Newest(archive).base, 5);
    EXPECT_EQ(Read(archive, "x"), "payload");
    delete archive;
}

TEST_F(ArchiveTest, TrailerFindsTheContainerWhereverItLies)
{
    RawContainer container;
    container.resources = {Plain("x", "payload"), Plain("y", "")};
    const std::string body = container.Bytes();
    const uint32_t distance = static_cast<uint32_t>(body.size() + 8);
    const struct {
        std::string prefix;
        int32_t base;
    } cases[] = {{"", 3}, {"", -4}, {"#", 0}, {std::string(1000, 'h'), 0}, {std::string(1000, 'h'), 999999}};
    // Each case gives a base with no magic at it, whether negative, past the end or short of the
    // prefix, so the trailer decides and the recorded base is the prefix length.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefix.size());
        ZEPArchive *archive = OpenBytes(c.prefix + body + Trailer(distance), c.base);
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(Newest(archive).base, static_cast<int32_t>(c.prefix.size()));
        EXPECT_EQ(Read(archive, "x"), "payload");
        EXPECT_EQ(Read(archive, "y"), "");
        // ResourceOffset is the base plus the entry's offset; the first record starts right after
        // the 12-byte header.
        EXPECT_EQ(archive->ResourceOffset("x"), c.prefix.size() + 12);
        delete archive;
    }
}

TEST_F(ArchiveTest, NoContainerFoundDoesNotOpen)
{
    RawContainer container;
    container.resources = {Plain("x", "payload")};
    const std::string body = container.Bytes();
    const uint32_t distance = static_cast<uint32_t>(body.size() + 8);
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"no magic, no trailer", "hello" + body},
        {"distance one short", "hello" + body + Trailer(distance - 1)},
        {"distance past the start", "hello" + body + Trailer(distance + 100)},
        {"distance into the trailer", "hello" + body + Trailer(4)},
        {"lone trailer", "3ZEP"},
        {"right distance, wrong trailer magic", "hello" + body + Le32(distance) + "3ZEQ"},
    };
    // None of these has magic at base 0 or a trailer that leads back to some, so each fails to
    // open, as does a file that does not exist.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OpenBytes(c.bytes), nullptr);
    }
    EXPECT_EQ(ZEPArchive::Open(dir.at("missing").c_str(), 0), nullptr);
}

TEST_F(ArchiveTest, EmptyDirectoryOpensWithoutNames)
{
    ZEPArchive *archive = OpenBytes(RawContainer().Bytes());
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->ResourceCount(), 0);
    ASSERT_EQ(Contents(archive).sources.size(), 1u);
    // A container opened by path keeps no FILE handle, only its path, and one with no records
    // still counts as a source.
    EXPECT_EQ(Newest(archive).file, nullptr);
    EXPECT_EQ(Newest(archive).path, dir.at("a.zep"));
    delete archive;
}

TEST_F(ArchiveTest, LaterContainerAndLaterRecordWin)
{
    RawContainer first;
    first.resources = {Plain("a", "first a"), Plain("b", "first b"), Plain("a", "second a")};
    ZEPArchive *archive = OpenBytes(first.Bytes());
    ASSERT_NE(archive, nullptr);
    // The repeated "a" takes the bytes of its later record but keeps its first place in the
    // listing.
    EXPECT_EQ(Read(archive, "a"), "second a");
    EXPECT_EQ(Names(archive), (std::vector<std::string>{"a", "b"}));

    RawContainer second;
    second.resources = {Plain("c", "third c"), RawResource{"b", "zz", 0, 2}};
    second.resources[1].filterCode = 0x0100;   // unpacks through the low-byte fallback
    WriteBytes(dir.at("b.zep"), "pad" + second.Bytes());
    // The second container sits after three bytes of padding, so it is added at base 3; its "b"
    // replaces the first one's and points at the new source.
    ASSERT_EQ(archive->AddContainer(dir.at("b.zep").c_str(), 3), 1);
    EXPECT_EQ(Names(archive), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Read(archive, "b"), "zz");
    EXPECT_EQ(archive->ResourceSize("b"), 2);
    EXPECT_EQ(Contents(archive).FindEntry("b")->filterCode, 0x0100u);
    EXPECT_EQ(Contents(archive).FindEntry("b")->source, &Newest(archive));
    EXPECT_EQ(Read(archive, "a"), "second a");
    EXPECT_EQ(Contents(archive).FindEntry("a")->source, Contents(archive).sources.front().get());
    // A missing file adds nothing and returns 0, leaving the three names as they were.
    EXPECT_EQ(archive->AddContainer(dir.at("missing").c_str()), 0);
    EXPECT_EQ(Names(archive).size(), 3u);
    delete archive;
}

TEST_F(ArchiveTest, QueriesOfPresentAndAbsentNames)
{
    RawContainer container;
    container.resources = {Plain("data/one.raw", "1234567890"), RawResource{"z", "", 0x0001, 0}};
    ZEPArchive *archive = OpenBytes(container.Bytes());
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->HasResource("data/one.raw"), 1);
    EXPECT_EQ(archive->ResourceSize("data/one.raw"), 10);
    EXPECT_EQ(archive->ResourceOffset("data/one.raw"), 12u);
    // The description for filter code 1 comes from the filter registry, while the pre- and
    // post-filter descriptions read "No compression" for this entry.
    EXPECT_STREQ(archive->CompressorDescription("z"), ZEPResourceFilter::Find(1)->description);
    EXPECT_STREQ(archive->PreFilterDescription("z"), "No compression");
    EXPECT_STREQ(archive->PostFilterDescription("z"), "No compression");

    // Lookup is exact: a change of case, a missing or extra trailing character and the empty name
    // all miss, and ReadResource sets the size to 0 over the old value.
    for (const char *absent : {"data/one.ra", "DATA/ONE.RAW", "", "data/one.raw/"}) {
        SCOPED_TRACE(absent);
        int32_t size = 77;
        EXPECT_EQ(archive->ReadResource(absent, &size), nullptr);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(archive->ResourceSize(absent), 0);
        EXPECT_EQ(archive->HasResource(absent), 0);
        EXPECT_EQ(archive->ResourceOffset(absent), 0u);
        EXPECT_EQ(archive->OpenResourceStream(absent), nullptr);
        EXPECT_EQ(archive->CompressorDescription(absent), nullptr);
        EXPECT_EQ(archive->PreFilterDescription(absent), nullptr);
        EXPECT_EQ(archive->PostFilterDescription(absent), nullptr);
    }
    delete archive;
}

// Looking up a name that is absent ends at an empty slot of the index, so
// the index must never fill up. Each count of names is one that exactly
// fills a power-of-two table under a looser capacity rule than the index's
// own; there the search would never end. It runs in a child with an alarm,
// so a search that loops fails the test instead of stalling it.
TEST_F(ArchiveTest, AbsentNamesEndTheirSearchWhateverTheCount)
{
    for (int count : {1, 32, 63, 64, 65, 128, 256}) {
        SCOPED_TRACE(count);
        RawContainer container;
        for (int i = 0; i < count; ++i)
            container.resources.push_back(Plain("n" + std::to_string(i), "x"));
        ZEPArchive *archive = OpenBytes(container.Bytes());
        ASSERT_NE(archive, nullptr);
        ASSERT_EQ(archive->ResourceCount(), count);
        // fork gives the child its own copy of the archive, so a lookup that never ends is killed
        // by the alarm's SIGALRM and shows in the parent as a signal.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(5);
            int found = 0;
            for (const char *absent : {"absent", "n-1", "", "N0", "n00"})
                found += archive->HasResource(absent);
            // _exit skips the exit handlers and stdio flushes inherited from the test process;
            // status 0 means no absent name was found and the last present one was.
            _exit(found == 0 && archive->HasResource(("n" + std::to_string(count - 1)).c_str()) == 1 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_FALSE(WIFSIGNALED(status)) << "the lookup of an absent name did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        delete archive;
    }
}

TEST_F(ArchiveTest, ReadResourceIntoCopiesAtMostTheCapacity)
{
    RawContainer container;
    container.resources = {Plain("r", "0123456789")};
    ZEPArchive *archive = OpenBytes(container.Bytes());
    ASSERT_NE(archive, nullptr);
    const struct {
        int32_t capacity, copied;
    } cases[] = {{0, 0}, {1, 1}, {9, 9}, {10, 10}, {11, 10}, {64, 10}, {-3, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.capacity);
        std::string buffer(64, '#');
        EXPECT_EQ(archive->ReadResourceInto("r", reinterpret_cast<unsigned char *>(&buffer[0]), c.capacity),
                  c.copied);
        EXPECT_EQ(buffer.substr(0, static_cast<size_t>(c.copied)), std::string("0123456789").substr(0, c.copied));
        // Bytes past the copied count must still be '#', so nothing is written beyond the
        // capacity.
        EXPECT_EQ(buffer.substr(static_cast<size_t>(c.copied)), std::string(64 - c.copied, '#'));
    }
    unsigned char byte = 0;
    EXPECT_EQ(archive->ReadResourceInto("absent", &byte, 1), 0);
    delete archive;
}

TEST_F(ArchiveTest, ResourceStreamOfAPathSourceStartsAtThePackedBytes)
{
    RawContainer container;
    container.resources = {Plain("a", "AAAA"), Plain("b", "packed bytes")};
    ZEPArchive *archive = OpenBytes("xyz" + container.Bytes(), 3);
    ASSERT_NE(archive, nullptr);
    // The record of "b" follows the 12-byte header and the 8-byte record of "a", so it starts at 3
    // + 12 + 8 = 23; the stream begins 4 bytes later, past b's length word.
    EXPECT_EQ(archive->ResourceOffset("b"), 3u + 12 + 8);
    FILE *stream = archive->OpenResourceStream("b");
    ASSERT_NE(stream, nullptr);
    char bytes[12];
    ASSERT_EQ(fread(bytes, 1, 12, stream), 12u);
    EXPECT_EQ(std::string(bytes, 12), "packed bytes");
    archive->CloseResourceStream(stream);
    delete archive;
}

bool DescriptorOpen(int fd)
{
    // fcntl with F_GETFD fails on a descriptor that is not open, which is how the tests see
    // whether the archive closed a stream.
    return fcntl(fd, F_GETFD) != -1;
}

TEST_F(ArchiveTest, StreamSourceIsKeptOpenUntilTheArchiveEnds)
{
    RawContainer container;
    container.resources = {Plain("a", "stream data"), Plain("b", "more")};
    WriteBytes(dir.at("s.zep"), "0123456789" + container.Bytes());
    FILE *stream = fopen(dir.at("s.zep").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    // OpenStream takes the stream's current position, here 10, as the container's base.
    ASSERT_EQ(fseek(stream, 10, SEEK_SET), 0);
    const int fd = fileno(stream);

    ZEPArchive *archive = ZEPArchive::OpenStream(stream);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(Newest(archive).file.get(), stream);
    EXPECT_EQ(Newest(archive).path, "");
    EXPECT_EQ(Newest(archive).base, 10);
    EXPECT_EQ(Read(archive, "a"), "stream data");
    EXPECT_EQ(Read(archive, "b"), "more");

    FILE *resource = archive->OpenResourceStream("a");
    // For a stream source the resource stream is the archive's own FILE, so closing it must leave
    // the descriptor open and later reads must still work.
    EXPECT_EQ(resource, stream);
    archive->CloseResourceStream(resource);
    EXPECT_TRUE(DescriptorOpen(fd));
    EXPECT_EQ(Read(archive, "a"), "stream data");
    EXPECT_EQ(archive->AddContainerStream(stream), 0);   // already owned

    delete archive;
    // The archive owns the stream it was given, so deleting the archive closes the descriptor.
    EXPECT_FALSE(DescriptorOpen(fd));
}

TEST_F(ArchiveTest, StreamWithoutContainerIsClosedLaterFailuresLeaveItOpen)
{
    WriteBytes(dir.at("none"), "no container here");
    FILE *stream = fopen(dir.at("none").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    const int fd = fileno(stream);
    // A stream in which no container is found is closed by OpenStream, even though it returns
    // null.
    EXPECT_EQ(ZEPArchive::OpenStream(stream), nullptr);
    EXPECT_FALSE(DescriptorOpen(fd));

    // Magic present, directory unreadable: the stream stays the caller's.
    WriteBytes(dir.at("bad"), "ZEP3" + Le32(5000) + Le32(0));
    stream = fopen(dir.at("bad").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ZEPArchive::OpenStream(stream), nullptr);
    // The directory offset of 5000 lies past the 12-byte file, so opening fails, and the stream
    // still answers fseek before the test closes it.
    EXPECT_EQ(fseek(stream, 0, SEEK_SET), 0);
    fclose(stream);
}

} // namespace

namespace {

// Many names over two containers, with repeats inside and across them: the
// list must come out as the plain merge rules make it, whatever index the
// archive keeps beside it.
TEST(ArchiveMerge, ManyNamesFollowTheMergeRules)
{
    ScratchDir dir;
    std::vector<std::string> model;                 // names in the order first seen
    std::map<std::string, std::string> contents;
    // Applies the rules the archive must follow: a name keeps the place where it was first seen
    // and takes the bytes of its last record.
    auto merge = [&](const std::vector<std::pair<std::string, std::string>> &records) {
        for (const auto &record : records) {
            if (!contents.count(record.first))
                model.push_back(record.first);
            contents[record.first] = record.second;
        }
    };
    std::vector<std::pair<std::string, std::string>> first, second;
    // The first container repeats n0 to n499; the second holds 2000 distinct names, since 3 and
    // 4000 share no factor, all below n4000 and many already in the first.
    for (int i = 0; i < 3000; ++i)
        first.push_back({"n" + std::to_string(i % 2500), "first " + std::to_string(i)});
    for (int i = 0; i < 2000; ++i)
        second.push_back({"n" + std::to_string(i * 3 % 4000), "second " + std::to_string(i)});

    for (const auto *records : {&first, &second}) {
        ZEPWriter writer;
        for (const auto &record : *records)
            ASSERT_EQ(writer.Add(record.first.c_str(), reinterpret_cast<const unsigned char *>(record.second.data()),
                                 static_cast<int32_t>(record.second.size()), 0xFFFF), 1);
        ASSERT_EQ(writer.WriteFile(dir.at(records == &first ? "1.zep" : "2.zep").c_str()), 1);
    }
    ZEPArchive *archive = ZEPArchive::Open(dir.at("1.zep").c_str(), 0);
    ASSERT_NE(archive, nullptr);
    merge(first);
    ASSERT_EQ(archive->AddContainer(dir.at("2.zep").c_str()), 1);
    merge(second);

    std::vector<std::string> names;
    // Every listed entry must be the one FindEntry returns for its name and must carry the hash
    // NameHash gives that name.
    for (ZEPEntry &entry : Contents(archive).entries) {
        names.push_back(entry.name);
        EXPECT_EQ(Contents(archive).FindEntry(entry.name), &entry);
        EXPECT_EQ(entry.hash, NameHash(entry.name));
    }
    EXPECT_EQ(archive->ResourceCount(), static_cast<int32_t>(model.size()));
    EXPECT_EQ(names, model);
    for (const auto &content : contents) {
        int32_t size = 0;
        unsigned char *bytes = archive->ReadResource(content.first.c_str(), &size);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), static_cast<size_t>(size)), content.second);
        delete[] bytes;
    }
    // No record names n4001: the first container stops at n2499 and the second at n3999.
    EXPECT_EQ(Contents(archive).FindEntry("n4001"), nullptr);
    delete archive;
}

} // namespace
