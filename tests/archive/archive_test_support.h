// Helpers for the archive tests: a scratch directory and a container
// builder that can also lay out containers the writer never would.
#ifndef ARCHIVE_TEST_SUPPORT_H
#define ARCHIVE_TEST_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

// A directory under /tmp, removed with its contents when the object ends.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string Path(const std::string &name) const { return path + "/" + name; }
    const std::string &Root() const { return path; }

private:
    std::string path;
};

void WriteBytes(const std::string &path, const std::string &bytes);
std::string ReadBytes(const std::string &path);

std::string Le32(uint32_t value);
std::string Le16(uint16_t value);

// One entry record and its resource record, both as they go to disk.
struct RawResource {
    std::string name;
    std::string packed;     // the bytes of the resource record after its length word
    uint32_t filterCode;
    uint32_t size;          // the entry's size field
};

// A container laid out as header, resource records, directory block.
// The directory is stored with filter code 0 (plain copy).
struct RawContainer {
    std::vector<RawResource> resources;
    int64_t directorySizeAdjust = 0;   // added to the true directory size
    std::string directorySuffix;       // extra bytes after the records

    std::string Bytes() const;
};

// A description turned into a test name: letters and digits, '_' elsewhere.
std::string CaseName(const char *what);

// The zlib stream compress() makes of the bytes.
std::string Deflated(const std::string &input);

// Pseudo-random bytes, the same for the same seed.
std::string NoiseBytes(size_t length, uint32_t seed);

#endif
