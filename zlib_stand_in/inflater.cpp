// A zlib stream is a two-byte header, deflate blocks and the Adler-32 of
// what they hold, big-endian:
//
//     +0  CMF   low nibble 8 (deflate), high nibble window size - 8 (<= 7)
//     +1  FLG   bit 5: a preset dictionary follows; CMF * 256 + FLG is a
//               multiple of 31
//     +2  deflate blocks, bits read from the low end of each byte; each
//         block starts with 1 bit "last block" and 2 bits of type: stored,
//         fixed codes or codes sent in the block
//     ..  Adler-32 of the output, from the next byte boundary
//
// Codes are decoded one bit at a time against the count of codes of each
// length (canonical Huffman codes): slower than lookup tables, but the
// demo's assets are a few hundred kilobytes, and every step is checked.
// Where a stream is bad, this fails where zlib's inflate fails and with
// the same output, so the browser keeps what the native build keeps.
#include "inflater.h"

#include <cstring>

namespace {

constexpr int MAX_CODE_BITS = 15;
constexpr int LITERAL_LENGTH_SYMBOLS = 288;
constexpr int DISTANCE_SYMBOLS = 30;
constexpr int END_OF_BLOCK = 256;

// What a code's symbol decodes to when there is none: not enough input,
// or a bit pattern that is no code.
constexpr int NEED_INPUT = -1;
constexpr int NO_CODE = -2;

const uint16_t lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t distanceBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                   33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a block sends the lengths of the code-length code.
const uint8_t codeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct Huffman {
    uint16_t count[MAX_CODE_BITS + 1]; // codes of each length
    uint16_t symbol[LITERAL_LENGTH_SYMBOLS]; // symbols in code order
    int coded;                         // symbols that have a code
    bool empty;                        // no symbol has a code
};

enum class CodeKind { CodeLengths, LiteralLengths, Distances, Fixed };

// Builds the decoding lists from code lengths. zlib refuses a set that
// claims more codes than fit, and one that leaves codes unused unless its
// longest code is one bit; a code-length code must be complete, but an
// empty one passes here (and reads every length as 0, one bit each). The
// fixed codes leave two distance codes unused on purpose.
bool buildHuffman(Huffman *h, const uint8_t *lengths, int n, CodeKind kind)
{
    memset(h->count, 0, sizeof h->count);
    int longest = 0;
    for (int i = 0; i < n; i++) {
        h->count[lengths[i]]++;
        if (lengths[i] > longest)
            longest = lengths[i];
    }
    h->coded = n - h->count[0];
    h->empty = h->coded == 0;
    h->count[0] = 0;
    if (h->empty)
        return true;
    int left = 1;
    for (int length = 1; length <= MAX_CODE_BITS; length++) {
        left = (left << 1) - h->count[length];
        if (left < 0)
            return false;
    }
    if (left > 0 && kind != CodeKind::Fixed && (kind == CodeKind::CodeLengths || longest != 1))
        return false;
    uint16_t offsets[MAX_CODE_BITS + 2];
    offsets[1] = 0;
    for (int length = 1; length <= MAX_CODE_BITS; length++)
        offsets[length + 1] = static_cast<uint16_t>(offsets[length] + h->count[length]);
    for (int i = 0; i < n; i++)
        if (lengths[i] != 0)
            h->symbol[offsets[lengths[i]]++] = static_cast<uint16_t>(i);
    return true;
}

struct Decoder {
    const uint8_t *in;
    size_t inLength;
    size_t position;
    uint32_t bits;   // bits fetched but not used, the next in the low end
    int bitCount;    // always under 8 between reads
    uint8_t *out;
    size_t room;
    size_t produced;
    InflateEnd failure; // why the last step stopped
};

// The next `n` bits (n <= 16), first bit lowest.
bool takeBits(Decoder *d, int n, uint32_t *value)
{
    while (d->bitCount < n) {
        if (d->position == d->inLength) {
            d->failure = InflateEnd::InputShort;
            return false;
        }
        d->bits |= static_cast<uint32_t>(d->in[d->position++]) << d->bitCount;
        d->bitCount += 8;
    }
    *value = d->bits & ((1u << n) - 1);
    d->bits >>= n;
    d->bitCount -= n;
    return true;
}

// Codes are sent first bit first, so they are read one bit at a time and
// compared against the first code of each length.
int decodeSymbol(Decoder *d, const Huffman &h)
{
    int code = 0;
    int first = 0;
    int index = 0;
    for (int length = 1; length <= MAX_CODE_BITS; length++) {
        uint32_t bit;
        if (!takeBits(d, 1, &bit))
            return NEED_INPUT;
        if (h.empty)
            return NO_CODE;
        code |= static_cast<int>(bit);
        const int count = h.count[length];
        if (code - first < count)
            return h.symbol[index + code - first];
        index += count;
        if (index == h.coded)
            return NO_CODE; // no longer codes are left to match
        first = (first + count) << 1;
        code <<= 1;
    }
    return NO_CODE;
}

// Drops the bits left of the current byte: stored blocks and the checksum
// start on a byte boundary.
void skipToByte(Decoder *d)
{
    d->bits >>= d->bitCount;
    d->bitCount = 0;
}

bool fail(Decoder *d, InflateEnd why)
{
    d->failure = why;
    return false;
}

bool storedBlock(Decoder *d)
{
    skipToByte(d);
    uint32_t length, complement;
    if (!takeBits(d, 16, &length) || !takeBits(d, 16, &complement))
        return false;
    if (length != (~complement & 0xFFFF))
        return fail(d, InflateEnd::Broken);
    for (uint32_t i = 0; i < length; i++) {
        if (d->produced == d->room)
            return fail(d, InflateEnd::OutputFull);
        if (d->position == d->inLength)
            return fail(d, InflateEnd::InputShort);
        d->out[d->produced++] = d->in[d->position++];
    }
    return true;
}

bool codedBlock(Decoder *d, const Huffman &literals, const Huffman &distances)
{
    for (;;) {
        const int symbol = decodeSymbol(d, literals);
        if (symbol == NEED_INPUT)
            return false;
        if (symbol == NO_CODE || symbol > 285)
            return fail(d, InflateEnd::Broken);
        if (symbol == END_OF_BLOCK)
            return true;
        if (symbol < END_OF_BLOCK) {
            if (d->produced == d->room)
                return fail(d, InflateEnd::OutputFull);
            d->out[d->produced++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint32_t extra;
        const int lengthCode = symbol - 257;
        if (!takeBits(d, lengthExtra[lengthCode], &extra))
            return false;
        const size_t length = lengthBase[lengthCode] + extra;
        const int distanceCode = decodeSymbol(d, distances);
        if (distanceCode == NEED_INPUT)
            return false;
        if (distanceCode == NO_CODE || distanceCode >= DISTANCE_SYMBOLS)
            return fail(d, InflateEnd::Broken);
        if (!takeBits(d, distanceExtra[distanceCode], &extra))
            return false;
        const size_t distance = distanceBase[distanceCode] + extra;
        if (d->produced == d->room)
            return fail(d, InflateEnd::OutputFull);
        if (distance > d->produced)
            return fail(d, InflateEnd::Broken);
        // Byte by byte: a copy may overlap what it writes.
        uint8_t *to = d->out + d->produced;
        const uint8_t *from = to - distance;
        const size_t fits = d->room - d->produced;
        const size_t copied = length < fits ? length : fits;
        for (size_t i = 0; i < copied; i++)
            to[i] = from[i];
        d->produced += copied;
        if (copied < length)
            return fail(d, InflateEnd::OutputFull);
    }
}

struct FixedCodes {
    Huffman literals;
    Huffman distances;
};

FixedCodes makeFixedCodes()
{
    FixedCodes codes;
    uint8_t lengths[LITERAL_LENGTH_SYMBOLS];
    int i = 0;
    for (; i < 144; i++)
        lengths[i] = 8;
    for (; i < 256; i++)
        lengths[i] = 9;
    for (; i < 280; i++)
        lengths[i] = 7;
    for (; i < LITERAL_LENGTH_SYMBOLS; i++)
        lengths[i] = 8;
    buildHuffman(&codes.literals, lengths, LITERAL_LENGTH_SYMBOLS, CodeKind::Fixed);
    // Thirty of the 32 five-bit codes are distances; the last two are left
    // unused, so they decode to no symbol.
    memset(lengths, 5, DISTANCE_SYMBOLS);
    buildHuffman(&codes.distances, lengths, DISTANCE_SYMBOLS, CodeKind::Fixed);
    return codes;
}

bool fixedBlock(Decoder *d)
{
    static const FixedCodes fixed = makeFixedCodes();
    return codedBlock(d, fixed.literals, fixed.distances);
}

bool dynamicBlock(Decoder *d)
{
    uint32_t literalCount, distanceCount, lengthCodeCount;
    if (!takeBits(d, 5, &literalCount) || !takeBits(d, 5, &distanceCount) ||
        !takeBits(d, 4, &lengthCodeCount))
        return false;
    literalCount += 257;
    distanceCount += 1;
    lengthCodeCount += 4;
    if (literalCount > 286 || distanceCount > DISTANCE_SYMBOLS)
        return fail(d, InflateEnd::Broken);

    uint8_t lengths[LITERAL_LENGTH_SYMBOLS + DISTANCE_SYMBOLS] = {};
    for (uint32_t i = 0; i < lengthCodeCount; i++) {
        uint32_t length;
        if (!takeBits(d, 3, &length))
            return false;
        lengths[codeLengthOrder[i]] = static_cast<uint8_t>(length);
    }
    Huffman lengthCode;
    if (!buildHuffman(&lengthCode, lengths, 19, CodeKind::CodeLengths))
        return fail(d, InflateEnd::Broken);

    const uint32_t total = literalCount + distanceCount;
    uint32_t have = 0;
    memset(lengths, 0, sizeof lengths);
    while (have < total) {
        int symbol = 0;
        if (lengthCode.empty) {
            uint32_t bit; // an empty code reads each length as 0, one bit each
            if (!takeBits(d, 1, &bit))
                return false;
        } else {
            symbol = decodeSymbol(d, lengthCode);
        }
        if (symbol == NEED_INPUT)
            return false;
        if (symbol == NO_CODE)
            return fail(d, InflateEnd::Broken);
        if (symbol < 16) {
            lengths[have++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t repeated = 0;
        uint32_t times;
        if (symbol == 16) {
            if (!takeBits(d, 2, &times))
                return false;
            if (have == 0)
                return fail(d, InflateEnd::Broken);
            repeated = lengths[have - 1];
            times += 3;
        } else if (symbol == 17) {
            if (!takeBits(d, 3, &times))
                return false;
            times += 3;
        } else {
            if (!takeBits(d, 7, &times))
                return false;
            times += 11;
        }
        if (have + times > total)
            return fail(d, InflateEnd::Broken);
        while (times-- > 0)
            lengths[have++] = repeated;
    }
    if (lengths[END_OF_BLOCK] == 0)
        return fail(d, InflateEnd::Broken);
    Huffman literals, distances;
    if (!buildHuffman(&literals, lengths, static_cast<int>(literalCount), CodeKind::LiteralLengths) ||
        !buildHuffman(&distances, lengths + literalCount, static_cast<int>(distanceCount),
                      CodeKind::Distances))
        return fail(d, InflateEnd::Broken);
    return codedBlock(d, literals, distances);
}

bool header(Decoder *d)
{
    uint32_t method, flags;
    if (!takeBits(d, 8, &method) || !takeBits(d, 8, &flags))
        return false;
    const bool checked = (method << 8 | flags) % 31 == 0;
    const bool deflate = (method & 0x0F) == 8;
    const bool windowFits = (method >> 4) <= 7;
    const bool presetDictionary = (flags & 0x20) != 0;
    if (!checked || !deflate || !windowFits)
        return fail(d, InflateEnd::Broken);
    // zlib asks for the dictionary's id before it says it has none.
    if (presetDictionary) {
        uint32_t id;
        if (!takeBits(d, 16, &id) || !takeBits(d, 16, &id))
            return false;
        return fail(d, InflateEnd::Broken);
    }
    return true;
}

bool trailer(Decoder *d)
{
    skipToByte(d);
    uint32_t high, low;
    if (!takeBits(d, 16, &high) || !takeBits(d, 16, &low))
        return false;
    // Each half came low byte first; the checksum is stored high byte first.
    const uint32_t stored = (high & 0xFF) << 24 | (high >> 8) << 16 | (low & 0xFF) << 8 | low >> 8;
    if (stored != adler32Of(d->out, d->produced))
        return fail(d, InflateEnd::Broken);
    return true;
}

bool blocks(Decoder *d)
{
    for (;;) {
        uint32_t last, type;
        if (!takeBits(d, 1, &last) || !takeBits(d, 2, &type))
            return false;
        bool ok = false;
        if (type == 0)
            ok = storedBlock(d);
        else if (type == 1)
            ok = fixedBlock(d);
        else if (type == 2)
            ok = dynamicBlock(d);
        else
            return fail(d, InflateEnd::Broken);
        if (!ok)
            return false;
        if (last)
            return true;
    }
}

} // namespace

uint32_t adler32Of(const uint8_t *bytes, size_t length)
{
    uint32_t a = 1, b = 0;
    while (length > 0) {
        // 5552 bytes are the most that cannot overflow 32 bits before the
        // sums are reduced.
        const size_t run = length < 5552 ? length : 5552;
        for (size_t i = 0; i < run; i++) {
            a += bytes[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
        bytes += run;
        length -= run;
    }
    return b << 16 | a;
}

InflateResult inflateZlibStream(const uint8_t *in, size_t inLength, uint8_t *out, size_t room)
{
    Decoder d{in, inLength, 0, 0, 0, out, room, 0, InflateEnd::Broken};
    const bool whole = header(&d) && blocks(&d) && trailer(&d);
    return {whole ? InflateEnd::Finished : d.failure, d.produced};
}

int uncompressBounded(uint8_t *dest, size_t *destLength, const uint8_t *source,
                      size_t sourceLength)
{
    const int ok = 0, bufferError = -5, dataError = -3;
    if (*destLength == 0) {
        // zlib unpacks into a spare byte here: a stream of at most one byte
        // passes, anything longer is an error.
        uint8_t spare;
        const InflateResult r = inflateZlibStream(source, sourceLength, &spare, 1);
        return r.end == InflateEnd::Finished ? ok : dataError;
    }
    const InflateResult r = inflateZlibStream(source, sourceLength, dest, *destLength);
    const bool full = r.produced == *destLength;
    *destLength = r.produced;
    switch (r.end) {
    case InflateEnd::Finished:
        return ok;
    case InflateEnd::OutputFull:
        return bufferError;
    case InflateEnd::InputShort:
        return full ? bufferError : dataError;
    case InflateEnd::Broken:
        break;
    }
    return dataError;
}
