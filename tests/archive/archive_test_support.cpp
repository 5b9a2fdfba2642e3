#include "archive_test_support.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <zlib.h>

ScratchDir::ScratchDir()
{
    char pattern[] = "/tmp/zeptest.XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

ScratchDir::~ScratchDir()
{
    const std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", path.c_str());
}

void WriteBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Le32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

std::string Le16(uint16_t value)
{
    return std::string{static_cast<char>(value), static_cast<char>(value >> 8)};
}

std::string RawContainer::Bytes() const
{
    std::string records;
    std::string directory;
    uint32_t offset = 12;
    for (const RawResource &resource : resources) {
        records += Le32(static_cast<uint32_t>(resource.packed.size())) + resource.packed;
        directory += Le32(resource.size) + Le32(offset) + Le32(resource.filterCode) +
                     Le16(static_cast<uint16_t>(resource.name.size())) + resource.name;
        offset += 4 + static_cast<uint32_t>(resource.packed.size());
    }
    directory += directorySuffix;
    const uint32_t declaredSize =
        static_cast<uint32_t>(static_cast<int64_t>(directory.size()) + directorySizeAdjust);
    return "ZEP3" + Le32(offset) + Le32(declaredSize) + records + Le32(0) +
           Le32(static_cast<uint32_t>(directory.size())) + directory;
}

std::string CaseName(const char *what)
{
    std::string name;
    for (const char *c = what; *c; ++c)
        name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

std::string Deflated(const std::string &input)
{
    std::vector<unsigned char> stream(compressBound(input.size()));
    uLongf length = stream.size();
    if (compress(stream.data(), &length, reinterpret_cast<const unsigned char *>(input.data()), input.size()) != Z_OK)
        throw std::runtime_error("compress failed");
    return std::string(reinterpret_cast<const char *>(stream.data()), length);
}

std::string NoiseBytes(size_t length, uint32_t seed)
{
    std::string bytes(length, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (char &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}
