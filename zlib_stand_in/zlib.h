// The part of zlib's interface that the archive library uses, for the
// WebAssembly build, which has no zlib of its own: zlib_stand_in.cpp
// implements it. Same names, types and results as zlib's.
#pragma once

typedef unsigned char Bytef;
typedef unsigned long uLong;
typedef uLong uLongf;
typedef unsigned int uInt;

#define Z_OK 0
#define Z_STREAM_END 1
#define Z_NO_FLUSH 0
#define Z_MEM_ERROR (-4)
#define Z_BUF_ERROR (-5)
#define Z_DATA_ERROR (-3)

#ifdef __cplusplus
extern "C" {
#endif

// A zlib stream of `sourceLen` bytes into `dest`, which holds `*destLen`
// bytes; `*destLen` becomes the stream's length.
int compress(Bytef *dest, uLongf *destLen, const Bytef *source, uLong sourceLen);

// The bytes of the zlib stream `source` into `dest`, which holds `*destLen`
// bytes; `*destLen` becomes the number unpacked. Z_BUF_ERROR when they do not
// all fit (the first `*destLen` are there), Z_DATA_ERROR for a broken stream.
int uncompress(Bytef *dest, uLongf *destLen, const Bytef *source, uLong sourceLen);

// A stream being inflated. Only the fields the archive library uses; the
// whole stream comes with the first call to inflate, and the stand-in
// never unpacks more than the caller has room for.
typedef struct z_stream_s {
    Bytef *next_in;
    uInt avail_in;
    uLong total_in;
    Bytef *next_out;
    uInt avail_out;
    uLong total_out;
    void *state;
} z_stream;

int inflateInit(z_stream *strm);
// Z_OK while output is handed out, Z_STREAM_END once all of it is,
// Z_BUF_ERROR when no output space was given, Z_DATA_ERROR for a broken
// stream (or one that does not fit in memory).
int inflate(z_stream *strm, int flush);
int inflateEnd(z_stream *strm);

#ifdef __cplusplus
}
#endif
