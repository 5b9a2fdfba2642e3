// Every place the demo reads an asset from, holding something that is not
// a regular file: each loads as missing, at once. Opening a FIFO for reading
// would otherwise wait for a writer forever, so each load runs in a child
// process with an alarm, and a hang fails the test instead of stalling it.
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "assets/asset_archive.h"
#include "assets/indexed_image.h"
#include "assets/tunnel_table.h"
#include "tests/support/picture_file.h"
#include "tests/support/scratch_dir.h"

namespace {

enum class Kind { regular, fifo, socket, device, directory };
enum class Place { archive, picture, tunnelTable };

struct SpecialCase {
    Kind kind;
    Place place;
};

const char *pathOf(Place place)
{
    switch (place) {
    case Place::archive:
        return "pexavine.dat";
    case Place::picture:
        return "data/relukka.raw";
    case Place::tunnelTable:
        return "data/precalctube.dat";
    }
    return "";
}

// Something usable at that place, so the regular-file rows show that the
// place is really read.
void writeUsable(Place place, const char *path)
{
    switch (place) {
    case Place::archive:
        delete makeArchive(path, {{"data/other.dat", {1, 2, 3}}});
        break;
    case Place::picture:
        writeFile(path, pictureBytes(4, 2, 8, std::vector<uint8_t>(768, 9), std::vector<uint8_t>(8, 1)));
        break;
    case Place::tunnelTable:
        writeFile(path, std::vector<uint8_t>(TUNNEL_TABLE_BYTES, 0x5A));
        break;
    }
}

bool makeSocketFile(const char *path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    const bool bound = bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

bool make(Kind kind, Place place, const char *path)
{
    switch (kind) {
    case Kind::regular:
        writeUsable(place, path);
        return true;
    case Kind::fifo:
        return mkfifo(path, 0600) == 0;
    case Kind::socket:
        return makeSocketFile(path);
    case Kind::device:
        return symlink("/dev/null", path) == 0;
    case Kind::directory:
        return mkdir(path, 0700) == 0;
    }
    return false;
}

// Loads from the place as the demo does, without an archive for the loose
// files; true when something usable came back.
bool loadsSomething(Place place)
{
    switch (place) {
    case Place::archive: {
        ZEPArchive *archive = openAssetArchive(pathOf(place));
        delete archive;
        return archive != nullptr;
    }
    case Place::picture: {
        IndexedImage *image = loadIndexedImage(pathOf(place), nullptr);
        deleteIndexedImage(image);
        return image != nullptr;
    }
    case Place::tunnelTable: {
        loadTunnelTable(nullptr);
        bool anyByte = false;
        for (int i = 0; i < TUNNEL_TABLE_BYTES && !anyByte; i++)
            anyByte = tunnelTable[i] != 0;
        freeTunnelTable();
        return anyByte;
    }
    }
    return false;
}

std::string caseName(const SpecialCase &c)
{
    static const char *kinds[] = {"regular", "fifo", "socket", "device", "directory"};
    static const char *places[] = {"archive", "picture", "tunnelTable"};
    return std::string(kinds[int(c.kind)]) + "_" + places[int(c.place)];
}

void PrintTo(const SpecialCase &c, std::ostream *out)
{
    *out << caseName(c);
}

class SpecialFileTest : public ::testing::TestWithParam<SpecialCase> {
protected:
    ScratchDir scratch;
};

TEST_P(SpecialFileTest, LoadsAsMissingWithoutWaiting)
{
    const SpecialCase &c = GetParam();
    ASSERT_TRUE(make(c.kind, c.place, pathOf(c.place))) << strerror(errno);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action of SIGALRM ends the child, which the parent sees.
        alarm(5);
        _exit(loadsSomething(c.place) ? 10 : 20);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << pathOf(c.place) << " hung the load";
    ASSERT_TRUE(WIFEXITED(status)) << "the load ended with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), c.kind == Kind::regular ? 10 : 20);
}

std::vector<SpecialCase> everyCase()
{
    std::vector<SpecialCase> cases;
    for (Kind kind : {Kind::regular, Kind::fifo, Kind::socket, Kind::device, Kind::directory})
        for (Place place : {Place::archive, Place::picture, Place::tunnelTable})
            cases.push_back({kind, place});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryKindEveryPlace, SpecialFileTest, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<SpecialCase> &info) { return caseName(info.param); });

} // namespace
