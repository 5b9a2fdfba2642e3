// ZEPUnpack with an arbitrary filter code and block: the first 4 bytes are
// the code (little-endian), the rest the packed bytes; unpacked again with a
// limit it must give the same or, past the limit, nothing. The same bytes
// are then packed with that code and must unpack to themselves.
#include <cstdint>
#include <cstring>

#include "archive/zep_filter.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const uint32_t code = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
    const size_t length = size - 4;

    // A block of exactly the input bytes, so any overread is caught.
    ZEPBlock block;
    block.length = static_cast<uint32_t>(length);
    block.data = new unsigned char[length];
    if (length > 0)
        memcpy(block.data, data + 4, length);

    int32_t unpackedLength = -1;
    unsigned char *unpacked = ZEPUnpack(&block, code, &unpackedLength);
    Check(unpacked ? unpackedLength >= 0 : unpackedLength == 0);
    if (unpacked && unpackedLength > 0) {
        volatile unsigned char sink = unpacked[0] ^ unpacked[unpackedLength - 1];
        (void)sink;
    }
    // With a limit the result is the same when it fits, and null when not.
    const uint32_t largest = static_cast<uint32_t>(length) * 3;
    int32_t boundedLength = -1;
    unsigned char *bounded = ZEPUnpack(&block, code, &boundedLength, largest);
    if (unpacked && static_cast<uint32_t>(unpackedLength) <= largest) {
        Check(bounded != nullptr && boundedLength == unpackedLength);
        Check(unpackedLength == 0 || memcmp(bounded, unpacked, static_cast<size_t>(unpackedLength)) == 0);
    } else {
        Check(bounded == nullptr && boundedLength == 0);
    }
    delete[] bounded;
    delete[] unpacked;
    Check(memcmp(block.data, data + 4, length) == 0);

    uint32_t packCode = code;
    ZEPBlock *packed = ZEPPack(block.data, static_cast<int32_t>(length), &packCode);
    if (packed) {
        Check((packCode & 0xFFFF) != 0xFFFF);
        int32_t roundLength = -1;
        unsigned char *round = ZEPUnpack(packed, packCode, &roundLength);
        Check(round != nullptr && roundLength == static_cast<int32_t>(length));
        Check(length == 0 || memcmp(round, data + 4, length) == 0);
        delete[] round;
        delete packed;
    }
    return 0;
}
