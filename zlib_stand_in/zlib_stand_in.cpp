// zlib's compress, uncompress and inflate for the WebAssembly build, over
// the bounded inflater beside this file. Packing writes stored deflate
// blocks, which every inflater reads; the demo only unpacks, and packing
// is there so that the archive library links.
#include "zlib.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "inflater.h"

namespace {

constexpr uint32_t STORED_BLOCK_MAX = 65535;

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
    const uint32_t checksum = adler32Of(source, sourceLen);
    for (int shift = 24; shift >= 0; shift -= 8)
        *out++ = static_cast<Bytef>(checksum >> shift);
    *destLen = static_cast<uLongf>(out - dest);
    return Z_OK;
}

extern "C" int uncompress(Bytef *dest, uLongf *destLen, const Bytef *source, uLong sourceLen)
{
    size_t length = *destLen;
    const int result = uncompressBounded(dest, &length, source, sourceLen);
    *destLen = static_cast<uLongf>(length);
    return result;
}

namespace {

// The inflater cannot pause inside a stream, so each call that wants more
// output than is decoded unpacks the stream again from its start into a
// private buffer as large as all the output the caller has room for. A
// caller that doubles its room, as the archive library does, pays about
// twice the work, and memory never exceeds the caller's own.
struct StreamState {
    const Bytef *stream = nullptr; // the whole stream, given to the first call
    uLong length = 0;
    bool started = false;
    unsigned char *decoded = nullptr;
    size_t decodedLength = 0;
    InflateEnd end = InflateEnd::OutputFull; // how the last decode ended
};

} // namespace

extern "C" int inflateInit(z_stream *strm)
{
    strm->total_in = 0;
    strm->total_out = 0;
    strm->state = new (std::nothrow) StreamState;
    return strm->state ? Z_OK : Z_MEM_ERROR;
}

extern "C" int inflate(z_stream *strm, int)
{
    StreamState *s = static_cast<StreamState *>(strm->state);
    if (!s)
        return Z_DATA_ERROR;
    if (!s->started) {
        s->stream = strm->next_in;
        s->length = strm->avail_in;
        s->started = true;
        strm->next_in += strm->avail_in;
        strm->total_in += strm->avail_in;
        strm->avail_in = 0;
    }
    const size_t wanted = strm->total_out + strm->avail_out;
    if (s->end == InflateEnd::OutputFull && s->decodedLength < wanted) {
        unsigned char *larger = static_cast<unsigned char *>(malloc(wanted));
        if (!larger)
            return Z_MEM_ERROR;
        const InflateResult r = inflateZlibStream(s->stream, s->length, larger, wanted);
        free(s->decoded);
        s->decoded = larger;
        s->decodedLength = r.produced;
        s->end = r.end;
    }
    if (s->end == InflateEnd::Broken)
        return Z_DATA_ERROR;
    const size_t left = s->decodedLength - strm->total_out;
    const size_t step = left < strm->avail_out ? left : strm->avail_out;
    memcpy(strm->next_out, s->decoded + strm->total_out, step);
    strm->next_out += step;
    strm->avail_out -= static_cast<uInt>(step);
    strm->total_out += step;
    if (s->end == InflateEnd::Finished && strm->total_out == s->decodedLength)
        return Z_STREAM_END;
    return step > 0 ? Z_OK : Z_BUF_ERROR;
}

extern "C" int inflateEnd(z_stream *strm)
{
    StreamState *s = static_cast<StreamState *>(strm->state);
    if (s)
        free(s->decoded);
    delete s;
    strm->state = nullptr;
    return Z_OK;
}
