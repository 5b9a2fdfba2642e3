// zlib's compress, uncompress and inflate for the WebAssembly build. Unpacking goes
// through the inflater that Emscripten ships in its stb_image library;
// packing writes stored deflate blocks, which every inflater reads. The
// demo only unpacks; packing is there so that the archive library links.
#include "zlib.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
int stbi_zlib_decode_buffer(char *obuffer, int olen, const char *ibuffer, int ilen);
char *stbi_zlib_decode_malloc(const char *buffer, int len, int *outlen);
}

namespace {

constexpr uint32_t STORED_BLOCK_MAX = 65535;

uint32_t adler32(const Bytef *bytes, uLong length)
{
    uint32_t a = 1, b = 0;
    for (uLong i = 0; i < length; i++) {
        a = (a + bytes[i]) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

uint32_t loadBigEndian32(const Bytef *bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// The stream ends with the Adler-32 of what it holds; the inflater does not
// check it, zlib does.
bool checksumMatches(const Bytef *source, uLong sourceLen, const Bytef *unpacked, uLong length)
{
    return sourceLen >= 6 && loadBigEndian32(source + sourceLen - 4) == adler32(unpacked, length);
}

} // namespace

extern "C" int compress(Bytef *dest, uLongf *destLen, const Bytef *source, uLong sourceLen)
{
    const uLong blocks = sourceLen == 0 ? 1 : (sourceLen + STORED_BLOCK_MAX - 1) / STORED_BLOCK_MAX;
    const uLong needed = 2 + blocks * 5 + sourceLen + 4;
    if (*destLen < needed)
        return Z_BUF_ERROR;
    Bytef *out = dest;
    *out++ = 0x78; // deflate, 32 KiB window
    *out++ = 0x01; // no dictionary, header check bits
    uLong done = 0;
    for (uLong block = 0; block < blocks; block++) {
        const uLong left = sourceLen - done;
        const uint32_t length = left > STORED_BLOCK_MAX ? STORED_BLOCK_MAX : static_cast<uint32_t>(left);
        *out++ = block + 1 == blocks ? 1 : 0; // final flag, stored type
        *out++ = static_cast<Bytef>(length);
        *out++ = static_cast<Bytef>(length >> 8);
        *out++ = static_cast<Bytef>(~length);
        *out++ = static_cast<Bytef>(~length >> 8);
        memcpy(out, source + done, length);
        out += length;
        done += length;
    }
    const uint32_t checksum = adler32(source, sourceLen);
    for (int shift = 24; shift >= 0; shift -= 8)
        *out++ = static_cast<Bytef>(checksum >> shift);
    *destLen = static_cast<uLongf>(out - dest);
    return Z_OK;
}

extern "C" int uncompress(Bytef *dest, uLongf *destLen, const Bytef *source, uLong sourceLen)
{
    if (sourceLen > 0x7FFFFFFF || *destLen > 0x7FFFFFFF)
        return Z_DATA_ERROR;
    const char *in = reinterpret_cast<const char *>(source);
    const int inLength = static_cast<int>(sourceLen);
    const int produced = stbi_zlib_decode_buffer(reinterpret_cast<char *>(dest),
                                                 static_cast<int>(*destLen), in, inLength);
    if (produced >= 0) {
        if (!checksumMatches(source, sourceLen, dest, static_cast<uLong>(produced)))
            return Z_DATA_ERROR;
        *destLen = static_cast<uLongf>(produced);
        return Z_OK;
    }
    // Either the stream is broken or it holds more than fits: unpack it
    // whole to tell which, and hand out the part that fits.
    int wholeLength = 0;
    char *whole = stbi_zlib_decode_malloc(in, inLength, &wholeLength);
    if (!whole)
        return Z_DATA_ERROR;
    const bool intact = checksumMatches(source, sourceLen, reinterpret_cast<Bytef *>(whole),
                                        static_cast<uLong>(wholeLength));
    if (intact && static_cast<uLong>(wholeLength) > *destLen)
        memcpy(dest, whole, *destLen);
    free(whole);
    return intact && static_cast<uLong>(wholeLength) > *destLen ? Z_BUF_ERROR : Z_DATA_ERROR;
}

namespace {

// What inflate hands out: the whole unpacked stream, or a failure.
struct WholeStream {
    char *bytes = nullptr;
    uLong length = 0;
    uLong served = 0;
    bool failed = false;
};

} // namespace

extern "C" int inflateInit(z_stream *strm)
{
    strm->total_in = 0;
    strm->total_out = 0;
    strm->state = new (std::nothrow) WholeStream;
    return strm->state ? Z_OK : Z_MEM_ERROR;
}

extern "C" int inflate(z_stream *strm, int)
{
    WholeStream *whole = static_cast<WholeStream *>(strm->state);
    if (!whole || whole->failed)
        return Z_DATA_ERROR;
    if (!whole->bytes) {
        int length = 0;
        const char *in = reinterpret_cast<const char *>(strm->next_in);
        whole->bytes = strm->avail_in > 0x7FFFFFFF ? nullptr
                                                    : stbi_zlib_decode_malloc(in, static_cast<int>(strm->avail_in), &length);
        whole->length = static_cast<uLong>(length);
        if (!whole->bytes || !checksumMatches(strm->next_in, strm->avail_in,
                                              reinterpret_cast<Bytef *>(whole->bytes), whole->length)) {
            whole->failed = true;
            return Z_DATA_ERROR;
        }
        strm->next_in += strm->avail_in;
        strm->total_in += strm->avail_in;
        strm->avail_in = 0;
    }
    const uLong left = whole->length - whole->served;
    const uLong step = left < strm->avail_out ? left : strm->avail_out;
    memcpy(strm->next_out, whole->bytes + whole->served, step);
    whole->served += step;
    strm->next_out += step;
    strm->avail_out -= static_cast<uInt>(step);
    strm->total_out += step;
    if (whole->served == whole->length)
        return Z_STREAM_END;
    return step > 0 ? Z_OK : Z_BUF_ERROR;
}

extern "C" int inflateEnd(z_stream *strm)
{
    WholeStream *whole = static_cast<WholeStream *>(strm->state);
    if (whole)
        free(whole->bytes);
    delete whole;
    strm->state = nullptr;
    return Z_OK;
}
