// Helpers for the archive tests: a container builder that can also lay out
// containers the writer never would. The scratch directory and the byte
// helpers are the whole suite's (tests/support/).
#ifndef ARCHIVE_TEST_SUPPORT_H
#define ARCHIVE_TEST_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/byte_strings.h"
#include "tests/support/scratch_dir.h"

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

#endif
