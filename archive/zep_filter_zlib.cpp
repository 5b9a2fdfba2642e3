// zlib filter, id 1.
//
//     +0  u32 unpacked length n (little-endian)
//     +4  zlib stream of the n bytes, as compress() makes it
//
// The length prefix comes from the file and is not trusted: the work array
// for unpacking is sized by the smaller of the prefix and the most that a
// stream of that many bytes can inflate to, and it starts zero-filled, so a
// run that zlib reports as Z_BUF_ERROR never hands out uninitialised bytes.
#include <climits>
#include <cstring>
#include <new>

#include <zlib.h>

#include "archive/zep_bytes.h"
#include "archive/zep_filter.h"

namespace {

// Deflate's best case is 258 bytes from two bits, 1032 bytes per input byte.
const uint64_t maxInflateRatio = 1032;
const uint64_t inflateSlack = 64;

const unsigned char emptySource[1] = {0};

} // namespace

ZEPRH_Zlib::ZEPRH_Zlib()
{
    id = 1;
    name = "ZLIB";
    description = "zlib general purpose data compression library";
    Register(this);
}

uint32_t ZEPRH_Zlib::PackCapacity(uint32_t n)
{
    const float grown = static_cast<float>(n) * 1.01f;
    if (grown >= 4294967040.0f)
        return UINT32_MAX;
    const uint32_t capacity = static_cast<uint32_t>(grown);
    return capacity > UINT32_MAX - 12 ? UINT32_MAX : capacity + 12;
}

void ZEPRH_Zlib::Pack(const unsigned char *source, unsigned char **out,
                      int32_t sourceLength, int32_t *outLength)
{
    *out = nullptr;
    *outLength = 0;
    if (sourceLength < 0 || (sourceLength > 0 && !source))
        return;
    const uint32_t n = static_cast<uint32_t>(sourceLength);
    uLongf streamLength = PackCapacity(n);
    unsigned char *work = new (std::nothrow) unsigned char[streamLength];
    if (!work)
        return;
    if (compress(work, &streamLength, source ? source : emptySource, n) < 0 ||
        streamLength > static_cast<uLongf>(INT32_MAX - 4)) {
        delete[] work;
        return;
    }
    unsigned char *packed = new (std::nothrow) unsigned char[streamLength + 4];
    if (!packed) {
        delete[] work;
        return;
    }
    StoreU32(packed, n);
    memcpy(packed + 4, work, streamLength);
    delete[] work;
    *out = packed;
    *outLength = static_cast<int32_t>(streamLength + 4);
}

void ZEPRH_Zlib::Unpack(const unsigned char *source, unsigned char **out,
                        int32_t sourceLength, int32_t *outLength)
{
    *out = nullptr;
    *outLength = 0;
    if (sourceLength < 4 || !source)
        return;
    const uint32_t declared = LoadU32(source);
    if (declared > INT32_MAX)
        return;
    const uint64_t streamBytes = static_cast<uint64_t>(sourceLength) - 4;
    const uint64_t reachable = streamBytes * maxInflateRatio + inflateSlack;
    const bool capped = declared > reachable;
    const size_t workSize = capped ? static_cast<size_t>(reachable) : declared;

    unsigned char *work = new (std::nothrow) unsigned char[workSize]();
    if (!work)
        return;
    uLongf produced = workSize;
    const int result = uncompress(work, &produced, source + 4, static_cast<uLong>(streamBytes));
    // Z_BUF_ERROR keeps the declared length. With a capped work array it
    // means the stream wants more than any stream of its size can give.
    const bool bufferError = result == Z_BUF_ERROR;
    if ((result < 0 && !bufferError) || (bufferError && capped)) {
        delete[] work;
        return;
    }
    size_t length = bufferError ? workSize : produced;
    if (length > workSize)
        length = workSize;
    if (length == workSize) {
        *out = work;
        *outLength = static_cast<int32_t>(length);
        return;
    }
    unsigned char *exact = new (std::nothrow) unsigned char[length];
    if (!exact) {
        delete[] work;
        return;
    }
    memcpy(exact, work, length);
    delete[] work;
    *out = exact;
    *outLength = static_cast<int32_t>(length);
}
