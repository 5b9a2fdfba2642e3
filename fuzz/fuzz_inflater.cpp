// The browser build's inflater against zlib: the input, after two bytes
// that choose the output room (0 to 65535 bytes), is unpacked by both as a
// zlib stream. Their answers must agree, and so must the bytes of every
// answer but a data error.
#include <cstring>
#include <vector>

#include <zlib.h>

#include "fuzz/fuzz_check.h"
#include "zlib_stand_in/inflater.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t room = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
    const uint8_t *stream = data + 2;
    const size_t length = size - 2;

    // One spare byte each: neither may write past the room.
    std::vector<uint8_t> expected(room + 1, 0xA5), actual(room + 1, 0xA5);
    uLongf expectedLength = room;
    size_t actualLength = room;
    const int expectedResult = uncompress(expected.data(), &expectedLength, stream, length);
    const int actualResult = uncompressBounded(actual.data(), &actualLength, stream, length);
    Check(actualResult == expectedResult && actual[room] == 0xA5);
    if (expectedResult != Z_DATA_ERROR)
        Check(actualLength == expectedLength &&
              memcmp(actual.data(), expected.data(), actualLength) == 0);
    return 0;
}
