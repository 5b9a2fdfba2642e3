// What the tools share about their output: a file written through a
// temporary and renamed into place, and names escaped before they are
// printed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/scratch_folder.h"
#include "tools/common/pending_file.h"
#include "tools/common/printable_name.h"

namespace fs = std::filesystem;

namespace {

struct EscapeCase {
    const char *label;
    std::string name, printed;
};

class PrintableName : public testing::TestWithParam<EscapeCase> {};

TEST_P(PrintableName, EscapesWhatATerminalWouldActOn)
{
    const EscapeCase &c = GetParam();
    const std::string printed = printableName(c.name);
    EXPECT_EQ(printed, c.printed);
    for (unsigned char byte : printed)
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "control byte " << int(byte) << " in " << printed;
}

const EscapeCase escapeCases[] = {
    {"plain", "data/relukka.raw", "data/relukka.raw"},
    {"empty", "", ""},
    {"backslash", "a\\x1b", "a\\\\x1b"},
    {"clear screen", "\x1b[2Jgone", "\\x1b[2Jgone"},
    {"title with bel", "\x1b]0;owned\x07rest", "\\x1b]0;owned\\x07rest"},
    {"carriage return", "shown\rhidden", "shown\\rhidden"},
    {"newline", "one\ntwo", "one\\ntwo"},
    {"tab", "a\tb", "a\\tb"},
    {"nul and del", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
    {"c1 csi", "a\xc2\x9b" "2J", "a\\xc2\\x9b2J"},
    {"c1 next line", "a\xc2\x85z", "a\\xc2\\x85z"},
    {"raw c1 byte", "a\x9b" "2J", "a\\x9b2J"},
    {"stray continuation", "\x80x", "\\x80x"},
    {"cut-off sequence", "ab\xe2\x82", "ab\\xe2\\x82"},
    {"lead then ascii", "\xc3z", "\\xc3z"},
    {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
    {"overlong three bytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
    {"overlong four bytes", "\xf0\x80\x80\xaf", "\\xf0\\x80\\x80\\xaf"},
    {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"past u+10ffff", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"invalid lead", "\xff\xfe", "\\xff\\xfe"},
    {"latin", "k\xc3\xa4pyl\xc3\xa4.raw", "k\xc3\xa4pyl\xc3\xa4.raw"},
    {"no-break space", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
    {"three bytes", "\xe2\x82\xac.dat", "\xe2\x82\xac.dat"},
    {"four bytes", "\xf0\x9f\x8e\xb5.mp3", "\xf0\x9f\x8e\xb5.mp3"},
    {"highest code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PrintableName, testing::ValuesIn(escapeCases),
                         [](const testing::TestParamInfo<EscapeCase> &info) {
                             std::string label = info.param.label;
                             for (char &c : label)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return label;
                         });

// A fresh directory for each test, removed afterwards.
class PendingFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = makeScratchFolder("pending");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { removeScratchFolder(dir); }
    static std::string Read(const fs::path &path)
    {
        std::string bytes;
        if (FILE *file = fopen(path.c_str(), "rb")) {
            for (int c; (c = fgetc(file)) != EOF;)
                bytes += static_cast<char>(c);
            fclose(file);
        }
        return bytes;
    }
    static void Write(const fs::path &path, const std::string &bytes)
    {
        FILE *file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    // Every name in the directory, so a leftover temporary shows.
    std::string Names() const
    {
        std::string names;
        for (const fs::directory_entry &entry : fs::directory_iterator(dir))
            names += entry.path().filename().string() + " ";
        return names;
    }
    fs::path dir;
};

// What already stands at the final name: each is replaced by a new file,
// and whatever it pointed at or shared its bytes with keeps them.
enum class Standing { nothing, regular, symbolicLink, danglingLink, hardLink };

class PendingFileOver : public PendingFileTest, public testing::WithParamInterface<Standing> {};

TEST_P(PendingFileOver, ReplacesTheNameAndNothingElse)
{
    const fs::path final = dir / "out.bin";
    const fs::path victim = dir / "victim.txt";
    Write(victim, "victim");
    switch (GetParam()) {
    case Standing::nothing:
        break;
    case Standing::regular:
        Write(final, "old bytes, longer than the new ones");
        break;
    case Standing::symbolicLink:
        fs::create_symlink(victim, final);
        break;
    case Standing::danglingLink:
        fs::create_symlink(dir / "nowhere", final);
        break;
    case Standing::hardLink:
        fs::create_hard_link(victim, final);
        break;
    }
    std::string error;
    ASSERT_TRUE(replaceFileWith(final.string(), "new", 3, &error)) << error;
    EXPECT_EQ(Read(final), "new");
    EXPECT_FALSE(fs::is_symlink(final));
    EXPECT_EQ(fs::hard_link_count(final), 1u);
    EXPECT_EQ(Read(victim), "victim");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(Names() == "out.bin victim.txt " || Names() == "victim.txt out.bin ", true) << Names();
}

INSTANTIATE_TEST_SUITE_P(Standing, PendingFileOver,
                         testing::Values(Standing::nothing, Standing::regular, Standing::symbolicLink,
                                         Standing::danglingLink, Standing::hardLink));

TEST_F(PendingFileTest, NothingAppearsBeforeTheCommit)
{
    const fs::path final = dir / "frame.png";
    Write(final, "before");
    PendingFile file;
    std::string error;
    ASSERT_TRUE(beginPendingFile(final.string(), &file, &error)) << error;
    ASSERT_TRUE(writePendingFile(&file, "after", 5, &error)) << error;
    EXPECT_EQ(Read(final), "before");
    EXPECT_EQ(Read(file.temporaryPath), "after");
    ASSERT_TRUE(commitPendingFile(&file, &error)) << error;
    EXPECT_EQ(Read(final), "after");
    EXPECT_EQ(file.fd, -1);
    EXPECT_EQ(file.directoryFd, -1);
    EXPECT_EQ(Names(), "frame.png ");
}

TEST_F(PendingFileTest, AbandonLeavesTheOldFileAndNoTemporary)
{
    const fs::path final = dir / "digest.txt";
    Write(final, "before");
    PendingFile file;
    std::string error;
    ASSERT_TRUE(beginPendingFile(final.string(), &file, &error)) << error;
    ASSERT_TRUE(writePendingFile(&file, "half", 4, &error)) << error;
    abandonPendingFile(&file);
    abandonPendingFile(&file);
    EXPECT_EQ(Read(final), "before");
    EXPECT_EQ(Names(), "digest.txt ");
}

TEST_F(PendingFileTest, TwoWritersEachGetTheirOwnTemporary)
{
    const fs::path final = dir / "clip.mp4";
    PendingFile first, second;
    std::string error;
    ASSERT_TRUE(beginPendingFile(final.string(), &first, &error)) << error;
    ASSERT_TRUE(beginPendingFile(final.string(), &second, &error)) << error;
    EXPECT_NE(first.temporaryName, second.temporaryName);
    ASSERT_TRUE(writePendingFile(&first, "first run", 9, &error)) << error;
    ASSERT_TRUE(writePendingFile(&second, "second", 6, &error)) << error;
    ASSERT_TRUE(commitPendingFile(&second, &error)) << error;
    ASSERT_TRUE(commitPendingFile(&first, &error)) << error;
    EXPECT_EQ(Read(final), "first run");
    EXPECT_EQ(Names(), "clip.mp4 ");
}

TEST_F(PendingFileTest, ALongNameStillGetsATemporary)
{
    const fs::path final = dir / std::string(255, 'n');
    std::string error;
    ASSERT_TRUE(replaceFileWith(final.string(), "x", 1, &error)) << error;
    EXPECT_EQ(Read(final), "x");
}

TEST_F(PendingFileTest, KeepsTheModeTheCallerSets)
{
    const fs::path final = dir / "tool";
    PendingFile file;
    std::string error;
    ASSERT_TRUE(beginPendingFile(final.string(), &file, &error)) << error;
    ASSERT_EQ(fchmod(file.fd, 0750), 0);
    ASSERT_TRUE(commitPendingFile(&file, &error)) << error;
    struct stat status;
    ASSERT_EQ(stat(final.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0750u);
}

// Failures: one line with the reason, nothing left behind.
struct FailureCase {
    const char *label;
    const char *target; // below the test's directory
    const char *reason;
};

class PendingFileFails : public PendingFileTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(PendingFileFails, SaysWhyAndLeavesNothing)
{
    fs::create_directory(dir / "sub");
    const std::string path = (dir / GetParam().target).string();
    std::string error;
    EXPECT_FALSE(replaceFileWith(path, "x", 1, &error));
    EXPECT_NE(error.find("cannot write "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(Names(), "sub ");
    EXPECT_TRUE(fs::is_empty(dir / "sub"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PendingFileFails,
                         testing::Values(FailureCase{"missing directory", "absent/out.bin", "No such file"},
                                         FailureCase{"directory at the name", "sub", "directory"},
                                         FailureCase{"path ends in a slash", "sub/", "directory"}),
                         [](const testing::TestParamInfo<FailureCase> &info) {
                             std::string label = info.param.label;
                             for (char &c : label)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return label;
                         });

TEST_F(PendingFileTest, AFullDiskIsReportedAtTheWrite)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full to write to";
    PendingFile file;
    std::string error;
    ASSERT_TRUE(beginPendingFile((dir / "out.bin").string(), &file, &error)) << error;
    // The temporary's descriptor swapped for one that always fails as a full disk would.
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    ASSERT_GE(dup2(full, file.fd), 0);
    close(full);
    EXPECT_FALSE(writePendingFile(&file, "x", 1, &error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    abandonPendingFile(&file);
    EXPECT_EQ(Names(), "");
}

TEST_F(PendingFileTest, MessagesNameThePathEscaped)
{
    std::string error;
    EXPECT_FALSE(replaceFileWith((dir / "absent" / "\x1b[2J\n").string(), "x", 1, &error));
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_NE(error.find("\\x1b[2J\\n"), std::string::npos) << error;
}

} // namespace
