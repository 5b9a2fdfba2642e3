// The part of zlib's interface that the archive library uses, for the
// WebAssembly build, which has no zlib of its own: zlib_over_stb.cpp
// implements it. Same names, types and results as zlib's.
#pragma once

typedef unsigned char Bytef;
typedef unsigned long uLong;
typedef uLong uLongf;

#define Z_OK 0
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

#ifdef __cplusplus
}
#endif
