/*
 * Builds the byte helpers the tests use to lay out and check files: whole-file reads and writes,
 * little-endian words, test names, zlib streams and reproducible noise. The functions share no
 * state; file and compression failures throw std::runtime_error.
 */
#include "tests/support/byte_strings.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <zlib.h>

void WriteBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failed open or a short write both throw.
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
    // Byte i holds bits 8i to 8i + 7, lowest first: 0x12345678 gives 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

std::string Le16(uint16_t value)
{
    return std::string{static_cast<char>(value), static_cast<char>(value >> 8)};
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
    // compressBound is the most compress() can write, so the buffer always suffices; length is
    // then cut to the actual stream size.
    std::vector<unsigned char> stream(compressBound(input.size()));
    uLongf length = stream.size();
    if (compress(stream.data(), &length, reinterpret_cast<const unsigned char *>(input.data()), input.size()) != Z_OK)
        throw std::runtime_error("compress failed");
    return std::string(reinterpret_cast<const char *>(stream.data()), length);
}

std::vector<uint8_t> xorshiftBytes(size_t count, uint32_t state)
{
    std::vector<uint8_t> bytes(count);
    for (uint8_t &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // A state of 0 stays 0 and gives only zero bytes.
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

std::string NoiseBytes(size_t length, uint32_t seed)
{
    // Seed 0 becomes state 1, so it still gives noise.
    const std::vector<uint8_t> bytes = xorshiftBytes(length, seed * 2654435761u + 1);
    return std::string(bytes.begin(), bytes.end());
}
