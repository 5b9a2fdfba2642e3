// A scratch directory for tests that write files: made fresh with an empty
// "data/", made the working directory for the test's life, removed
// afterwards. Also the small file and archive helpers the tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/zep_archive.h"
#include "archive/zep_writer.h"
#include "tests/support/scratch_folder.h"

struct ScratchDir {
    std::filesystem::path path, previous;

    explicit ScratchDir(bool enter = true)
    {
        const std::string made = makeScratchFolder("test");
        if (made.empty()) {
            ADD_FAILURE() << "cannot make a scratch folder";
            return;
        }
        path = made;
        std::filesystem::create_directory(path / "data");
        if (enter) {
            previous = std::filesystem::current_path();
            std::filesystem::current_path(path);
        }
    }
    ~ScratchDir()
    {
        if (!previous.empty())
            std::filesystem::current_path(previous);
        removeScratchFolder(path.string());
    }
    // The path of `name` in the directory, as a string.
    std::string at(const std::string &name) const { return (path / name).string(); }
};

inline void writeFile(const std::filesystem::path &path, const std::vector<uint8_t> &bytes)
{
    FILE *file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    if (!bytes.empty()) {
        EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    }
    fclose(file);
}

inline std::vector<uint8_t> readFile(const std::filesystem::path &path)
{
    std::vector<uint8_t> bytes;
    if (FILE *file = fopen(path.c_str(), "rb")) {
        int c;
        while ((c = fgetc(file)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        fclose(file);
    }
    return bytes;
}

struct NamedBytes {
    const char *name;
    std::vector<uint8_t> bytes;
};

// Writes a container holding the resources (packed with zlib) and opens it.
inline ZEPArchive *makeArchive(const std::filesystem::path &path, const std::vector<NamedBytes> &resources)
{
    ZEPWriter writer;
    for (const NamedBytes &resource : resources)
        writer.Add(resource.name, resource.bytes.data(), static_cast<int32_t>(resource.bytes.size()), 1);
    if (!writer.WriteFile(path.c_str()))
        return nullptr;
    return ZEPArchive::Open(path.c_str(), 0);
}
