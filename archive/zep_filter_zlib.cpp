// zlib filter, id 1.
//
//     +0  u32 unpacked length n (little-endian)
//     +4  zlib stream of the n bytes, as compress() makes it
//
// The length prefix comes from the file and is not trusted. Unpacking gives
// what zlib's uncompress() would give with an n-byte destination (a stream
// that fills it is cut there), but inflates in steps into an array that
// grows only as output arrives, so a prefix that claims gigabytes costs
// nothing until the stream really produces them, and a caller's limit stops
// it as soon as the output passes.
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include <zlib.h>

#include "archive/zep_filter.h"
#include "archive/zep_format.h"

namespace {

const size_t firstStep = 1u << 20;
const uint32_t unbounded = UINT32_MAX;

const unsigned char emptySource[1] = {0};

// Inflates the stream into at most `room` bytes, growing the output array
// by doubling. Returns zlib's last result; *output holds *produced bytes.
int InflateInto(const unsigned char *stream, uint32_t streamLength, size_t room,
                std::unique_ptr<unsigned char[]> *output, size_t *produced)
{
    z_stream z{};
    z.next_in = const_cast<unsigned char *>(stream);
    z.avail_in = streamLength;
    if (inflateInit(&z) != Z_OK)
        return Z_MEM_ERROR;
    size_t capacity = room < firstStep ? room : firstStep;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[capacity]);
    int result = buffer ? Z_OK : Z_MEM_ERROR;
    z.next_out = buffer.get();
    z.avail_out = static_cast<uInt>(capacity);
    while (result == Z_OK) {
        if (z.avail_out == 0 && capacity < room) {
            const size_t grown = capacity > room / 2 ? room : capacity * 2;
            std::unique_ptr<unsigned char[]> larger(new (std::nothrow) unsigned char[grown]);
            if (!larger) {
                result = Z_MEM_ERROR;
                break;
            }
            memcpy(larger.get(), buffer.get(), capacity);
            buffer.swap(larger);
            z.next_out = buffer.get() + capacity;
            z.avail_out = static_cast<uInt>(grown - capacity);
            capacity = grown;
        }
        result = inflate(&z, Z_NO_FLUSH);
    }
    *produced = z.total_out;
    inflateEnd(&z);
    // An array that holds more than the output is handed on exactly sized.
    if (result != Z_MEM_ERROR && *produced < capacity) {
        std::unique_ptr<unsigned char[]> exact(new (std::nothrow) unsigned char[*produced]);
        if (!exact)
            return Z_MEM_ERROR;
        memcpy(exact.get(), buffer.get(), *produced);
        buffer.swap(exact);
    }
    output->swap(buffer);
    return result;
}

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
    UnpackAtMost(source, out, sourceLength, outLength, unbounded);
}

void ZEPRH_Zlib::UnpackAtMost(const unsigned char *source, unsigned char **out,
                              int32_t sourceLength, int32_t *outLength, uint32_t largest)
{
    *out = nullptr;
    *outLength = 0;
    if (sourceLength < 4 || !source)
        return;
    const uint32_t declared = LoadU32(source);
    if (declared > INT32_MAX)
        return;
    const uint32_t streamLength = static_cast<uint32_t>(sourceLength) - 4;
    if (declared == 0) {
        // uncompress() treats an empty destination specially (a stream of
        // one byte passes, a longer one fails); it needs no memory.
        unsigned char none[1];
        uLongf produced = 0;
        const int result = uncompress(none, &produced, source + 4, streamLength);
        if (result >= 0 || result == Z_BUF_ERROR)
            *out = new (std::nothrow) unsigned char[0];
        return;
    }
    // One byte past the limit is enough to know that the output passes it.
    const size_t room = declared <= largest ? declared : static_cast<size_t>(largest) + 1;
    std::unique_ptr<unsigned char[]> output;
    size_t produced = 0;
    const int result = InflateInto(source + 4, streamLength, room, &output, &produced);
    // A stream that fills the destination is cut there, as uncompress()
    // reports with Z_BUF_ERROR; any other end short of the stream's own
    // end is a failure.
    const bool ended = result == Z_STREAM_END;
    const bool filled = result == Z_BUF_ERROR && produced == room;
    if ((!ended && !filled) || produced > largest || produced > declared)
        return;
    *out = output.release();
    *outLength = static_cast<int32_t>(produced);
}
