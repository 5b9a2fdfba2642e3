// A small inflater for zlib streams that never writes past the room it is
// given: the browser build has no zlib, and an archive from anywhere may
// hold a stream that unpacks to gigabytes. Decoding stops as soon as one
// more byte would not fit, so the caller's buffer is the whole cost.
#pragma once

#include <cstddef>
#include <cstdint>

// How a decode ended.
enum class InflateEnd {
    Finished,   // the whole stream, its checksum matching
    OutputFull, // another byte was due, and the room was full
    InputShort, // the stream stops before its end
    Broken,     // a bad header, code, distance or checksum
};

struct InflateResult {
    InflateEnd end;
    size_t produced; // bytes written to the output, all of them correct
};

// Decodes the zlib stream `in` (header, deflate blocks, Adler-32) into
// `out`, writing at most `room` bytes. Where zlib would stop for want of
// output space, this stops too, having filled the room exactly.
InflateResult inflateZlibStream(const uint8_t *in, size_t inLength, uint8_t *out, size_t room);

// zlib's Adler-32 of `length` bytes, from the starting value 1.
uint32_t adler32Of(const uint8_t *bytes, size_t length);

// What zlib's uncompress() answers for the same arguments (Z_OK 0,
// Z_BUF_ERROR -5, Z_DATA_ERROR -3), with *destLength set the same way: a
// stream that does not fit fills `dest` and answers Z_BUF_ERROR.
int uncompressBounded(uint8_t *dest, size_t *destLength, const uint8_t *source,
                      size_t sourceLength);
