// Bytes held in strings, for the tests that lay out files byte by byte:
// reading and writing whole files, little-endian words, zlib streams and
// reproducible noise. Failures throw, so a broken fixture stops its test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

void WriteBytes(const std::string &path, const std::string &bytes);
std::string ReadBytes(const std::string &path);

std::string Le32(uint32_t value);
std::string Le16(uint16_t value);

// A description turned into a test name: letters and digits, '_' elsewhere.
std::string CaseName(const char *what);

// The zlib stream compress() makes of the bytes.
std::string Deflated(const std::string &input);

// The top bytes of a xorshift32 sequence from `state` (not 0): neighbours
// in any direction differ often, and the same state gives the same bytes.
std::vector<uint8_t> xorshiftBytes(size_t count, uint32_t state);

// Pseudo-random bytes, the same for the same seed (0 too).
std::string NoiseBytes(size_t length, uint32_t seed);
