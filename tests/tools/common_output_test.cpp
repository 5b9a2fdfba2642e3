// What the tools share about their output: a file written through a
// temporary and renamed into place, and names escaped before they are
// printed.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/scratch_folder.h"
#include "tools/common/pending_file.h"
#include "tools/common/pending_file_calls.h"
#include "tools/common/printable_name.h"

namespace fs = std::filesystem;

namespace {

// label becomes the test's name, name is the input, and printed is the exact expected output.
struct EscapeCase {
    const char *label;
    std::string name, printed;
};

class PrintableName : public testing::TestWithParam<EscapeCase> {};

// The second check stands apart from the table, so a case whose expected string was itself wrong
// still fails if any byte below 0x20 or 0x7F survives.
TEST_P(PrintableName, EscapesWhatATerminalWouldActOn)
{
    const EscapeCase &c = GetParam();
    const std::string printed = printableName(c.name);
    EXPECT_EQ(printed, c.printed);
    for (unsigned char byte : printed)
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "control byte " << int(byte) << " in " << printed;
}

// Control bytes and DEL become \r, \n, \t or \xNN, backslash is doubled, two-byte sequences in the
// C1 range and every malformed sequence are escaped byte by byte, and well-formed printable UTF-8
// passes unchanged. Literals such as "a\xc2\x9b" "2J" are split so the following character is not
// read as more hex digits of the escape.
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
    {"first c1", "a\xc2\x80z", "a\\xc2\\x80z"},
    {"last c1", "a\xc2\x9fz", "a\\xc2\\x9fz"},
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

// Parameter names may hold only letters, digits and '_', so every other character becomes '_':
// "past u+10ffff" gives "past_u_10ffff". The labels must stay distinct after this.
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
        // An empty string means no folder could be made; the assertion in SetUp keeps the test
        // body from running.
        dir = makeScratchFolder("pending");
        ASSERT_FALSE(dir.empty());
    }
    // Harmless after a failed SetUp, since removeScratchFolder does nothing for "".
    void TearDown() override { removeScratchFolder(dir); }
    // A file that cannot be opened reads as "", so an absent path compares equal to empty content.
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
        // On failure this returns only from Write; the calling test goes on.
        ASSERT_NE(file, nullptr) << path;
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    // Every name in the directory, so a leftover temporary shows.
    std::string Names() const
    {
        std::string names;
        // directory_iterator order is unspecified, which is why tests expecting two names accept
        // either order.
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
        // The old content is longer than "new", so writing in place without truncating would leave
        // a tail that the exact comparison below catches.
        Write(final, "old bytes, longer than the new ones");
        break;
    case Standing::symbolicLink:
        // Writing through this link would change victim.txt.
        fs::create_symlink(victim, final);
        break;
    case Standing::danglingLink:
        // Following this link would create "nowhere"; the last check looks for it.
        fs::create_symlink(dir / "nowhere", final);
        break;
    case Standing::hardLink:
        // Writing into the shared inode would change victim's bytes; a link count of 1 afterwards
        // shows out.bin now has its own file.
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

// Until the commit the bytes sit only in the temporary, and the commit sets both descriptors to
// -1.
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
    // A second abandon on an already abandoned file must do nothing and fail nothing.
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
    // The commits run in the opposite order of the begins; the last one wins whole, so the file
    // holds "first run" with nothing of "second" mixed in.
    ASSERT_TRUE(commitPendingFile(&second, &error)) << error;
    ASSERT_TRUE(commitPendingFile(&first, &error)) << error;
    EXPECT_EQ(Read(final), "first run");
    EXPECT_EQ(Names(), "clip.mp4 ");
}

TEST_F(PendingFileTest, ALongNameStillGetsATemporary)
{
    // 255 bytes is the usual limit for one name, so the temporary cannot simply be this name with
    // something added.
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
    // The mode is set on the temporary's descriptor before the commit and must survive the rename;
    // the 07777 mask drops the file type bits.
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

// "sub" exists so that cases can aim at a directory; afterwards it must be the only name and still
// empty, so no temporary was left at either level.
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
    // Writes to /dev/full fail with "No space left on device", so the test is skipped where it
    // cannot be written.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full to write to";
    PendingFile file;
    std::string error;
    ASSERT_TRUE(beginPendingFile((dir / "out.bin").string(), &file, &error)) << error;
    // The temporary's descriptor swapped for one that always fails as a full disk would.
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // dup2 makes file.fd refer to /dev/full under the same number, so PendingFile notices nothing
    // until it writes; the extra descriptor is then closed.
    ASSERT_GE(dup2(full, file.fd), 0);
    close(full);
    EXPECT_FALSE(writePendingFile(&file, "x", 1, &error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    abandonPendingFile(&file);
    // An empty folder shows the temporary was removed and the final name was never made.
    EXPECT_EQ(Names(), "");
}

TEST_F(PendingFileTest, MessagesNameThePathEscaped)
{
    std::string error;
    // The bad bytes sit in the name inside a missing folder, so the failure message must quote
    // them and can do so only escaped.
    EXPECT_FALSE(replaceFileWith((dir / "absent" / "\x1b[2J\n").string(), "x", 1, &error));
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_NE(error.find("\\x1b[2J\\n"), std::string::npos) << error;
}

// Replacing a regular file hands its mode on (0600 stays 0600 whatever
// the umask), and its owner where the writer may give it.
struct KeptModeCase {
    const char *label;
    mode_t mode;
};

class PendingFileKeeps : public PendingFileTest, public testing::WithParamInterface<KeptModeCase> {};

TEST_P(PendingFileKeeps, TheReplacedFilesModeAndOwner)
{
    const fs::path final = dir / "out.bin";
    Write(final, "old");
    // chmod is not subject to the umask, so the old file starts with exactly the case's mode; 0444
    // shows a read-only file is still replaced.
    ASSERT_EQ(chmod(final.c_str(), GetParam().mode), 0);
    // Only root may give a file to other ids; otherwise the new file is expected to belong to the
    // test's own effective user and group.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(final.c_str(), 12345, 23456), 0);
    }
    std::string error;
    ASSERT_TRUE(replaceFileWith(final.string(), "new", 3, &error)) << error;
    struct stat status;
    ASSERT_EQ(stat(final.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, GetParam().mode);
    EXPECT_EQ(status.st_uid, root ? 12345u : geteuid());
    EXPECT_EQ(status.st_gid, root ? 23456u : getegid());
    EXPECT_EQ(Read(final), "new");
}

INSTANTIATE_TEST_SUITE_P(Modes, PendingFileKeeps,
                         testing::Values(KeptModeCase{"private", 0600}, KeptModeCase{"executable", 0755},
                                         KeptModeCase{"read only", 0444}, KeptModeCase{"group", 0664}),
                         [](const testing::TestParamInfo<KeptModeCase> &info) {
                             std::string label = info.param.label;
                             for (char &c : label)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return label;
                         });

// Names that are streams, not files: written in place, never replaced.
// /dev/null itself is only written, never made to change what it is.
enum class StreamKind { devNull, linkToDevNull, fifo, linkToFifo, ownDescriptor };

class PendingFileStream : public PendingFileTest, public testing::WithParamInterface<StreamKind> {};

TEST_P(PendingFileStream, IsWrittenInPlace)
{
    const fs::path fifo = dir / "pipe";
    std::string path;
    pid_t reader = -1;
    int readEnd = -1;
    switch (GetParam()) {
    case StreamKind::devNull:
        path = "/dev/null";
        break;
    case StreamKind::linkToDevNull:
        fs::create_symlink("/dev/null", dir / "out.bin");
        path = (dir / "out.bin").string();
        break;
    case StreamKind::fifo:
    case StreamKind::linkToFifo:
        // Opening a FIFO for writing waits for a reader, so the child below must exist before
        // beginPendingFile opens it.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        path = fifo.string();
        if (GetParam() == StreamKind::linkToFifo) {
            fs::create_symlink(fifo, dir / "out.bin");
            path = (dir / "out.bin").string();
        }
        // A reader that copies what arrives to a file.
        reader = fork();
        ASSERT_GE(reader, 0);
        // The child reads until end of file, which comes when the writer closes at commit, then
        // copies the bytes to "got"; _exit skips the exit handlers and static destructors the
        // parent owns.
        if (reader == 0) {
            const std::string got = Read(fifo);
            FILE *copy = fopen((dir / "got").c_str(), "wb");
            fwrite(got.data(), 1, got.size(), copy);
            fclose(copy);
            _exit(0);
        }
        break;
    case StreamKind::ownDescriptor: {
        int ends[2];
        // A pipe whose write end this process holds, named through /dev/fd and reached through a
        // link, like a tool handed its own descriptor.
        ASSERT_EQ(pipe(ends), 0);
        readEnd = ends[0];
        path = "/dev/fd/" + std::to_string(ends[1]);
        fs::create_symlink(path, dir / "out.bin");
        path = (dir / "out.bin").string();
        break;
    }
    }
    std::string error;
    PendingFile file;
    ASSERT_TRUE(beginPendingFile(path, &file, &error)) << error;
    EXPECT_TRUE(file.stream);
    EXPECT_TRUE(file.temporaryPath.empty());
    ASSERT_TRUE(writePendingFile(&file, "streamed", 8, &error)) << error;
    ASSERT_TRUE(commitPendingFile(&file, &error)) << error;
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // stat follows any link, so the path must still lead to the device or FIFO, not to a regular
    // file put in its place.
    EXPECT_TRUE(S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) << path;
    // out.bin is either still the link or was never made, in the cases that write to the device or
    // FIFO directly.
    EXPECT_TRUE(fs::is_symlink(dir / "out.bin") || !fs::exists(dir / "out.bin"));
    if (reader > 0) {
        int exitStatus = 0;
        ASSERT_EQ(waitpid(reader, &exitStatus, 0), reader);
        EXPECT_EQ(Read(dir / "got"), "streamed");
    }
    if (readEnd >= 0) {
        char got[16] = {};
        // got is zeroed and larger than the 8 bytes, so EXPECT_STREQ finds a terminator.
        EXPECT_EQ(read(readEnd, got, sizeof got), 8);
        EXPECT_STREQ(got, "streamed");
        close(readEnd);
    }
    // No temporary was made beside it.
    for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << Names();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PendingFileStream,
                         testing::Values(StreamKind::devNull, StreamKind::linkToDevNull, StreamKind::fifo,
                                         StreamKind::linkToFifo, StreamKind::ownDescriptor));

// /dev/stdout given to a tool whose output the shell sent to a file
// (">> log"): the bytes are added to that file, and the link stays.
TEST_F(PendingFileTest, StandardOutputThatIsAFileIsAddedTo)
{
    const fs::path log = dir / "log";
    Write(log, "before ");
    // An O_APPEND descriptor behaves like a shell's ">>", and the /dev/fd link stands in for
    // /dev/stdout; the bytes must follow "before " rather than replace the file.
    const int fd = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const fs::path link = dir / "stdout";
    fs::create_symlink("/dev/fd/" + std::to_string(fd), link);
    std::string error;
    EXPECT_TRUE(replaceFileWith(link.string(), "after", 5, &error)) << error;
    close(fd);
    EXPECT_EQ(Read(log), "before after");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Names() == "log stdout " || Names() == "stdout log ", true) << Names();
}

TEST_F(PendingFileTest, ASocketAtTheNameIsRefused)
{
    const fs::path final = dir / "socket";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit sun_path with its terminator before strcpy copies it.
    ASSERT_LT(final.string().size(), sizeof address.sun_path);
    strcpy(address.sun_path, final.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    std::string error;
    EXPECT_FALSE(replaceFileWith(final.string(), "x", 1, &error));
    EXPECT_NE(error.find("socket"), std::string::npos) << error;
    // The refusal leaves the socket in place.
    EXPECT_TRUE(fs::is_socket(final));
    close(listener);
}

// Seams for the calls a file system can fail or a hostile directory can
// exploit. Each test puts the real calls back.
class PendingFileCallsTest : public PendingFileTest {
protected:
    void TearDown() override
    {
        // The real calls go back before the folder is removed; saved was copied when the fixture
        // was built, before the test changed anything.
        pendingFileCalls = saved;
        PendingFileTest::TearDown();
    }
    PendingFileCalls saved = pendingFileCalls;
};

// Another user plants a file at the temporary's name between the choice of
// the name and the open: the open must not take it over.
std::string plantedDirectory;
// Creates and fills the file without O_EXCL, then makes the real open with the caller's flags, so
// an exclusive open finds the name taken with EEXIST. The empty if only consumes write's result.
int openOverAPlantedFile(int directoryFd, const char *name, int flags, mode_t mode)
{
    const int planted = openat(directoryFd, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (planted >= 0) {
        if (write(planted, "planted", 7) != 7) {
        }
        close(planted);
    }
    return openat(directoryFd, name, flags, mode);
}

TEST_F(PendingFileCallsTest, ATemporaryPlantedFirstIsNeverOpened)
{
    pendingFileCalls.openAt = openOverAPlantedFile;
    PendingFile file;
    std::string error;
    // Every name tried is taken, so the begin gives up without writing.
    EXPECT_FALSE(beginPendingFile((dir / "out.bin").string(), &file, &error));
    EXPECT_NE(error.find("File exists"), std::string::npos) << error;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
        // Each file present holds only "planted", so no planted file was opened and written over.
        EXPECT_EQ(Read(entry.path()), "planted") << entry.path();
    }
    EXPECT_FALSE(fs::exists(dir / "out.bin"));
}

// Really closes the descriptor, then reports EIO as though a delayed write had failed at close.
int closeLosingTheWrite(int fd)
{
    close(fd);
    errno = EIO;
    return -1;
}

TEST_F(PendingFileCallsTest, AFailedCloseFailsTheCommit)
{
    const fs::path final = dir / "out.bin";
    Write(final, "before");
    pendingFileCalls.close = closeLosingTheWrite;
    std::string error;
    // The commit must check close: the old content stays and the temporary is removed, leaving
    // only out.bin.
    EXPECT_FALSE(replaceFileWith(final.string(), "after", 5, &error));
    EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
    EXPECT_EQ(Read(final), "before");
    EXPECT_EQ(Names(), "out.bin ");
}

} // namespace
