/*
 * Turns any byte string into printable text, one byte or one UTF-8 sequence at a time.
 * printableName writes the backslash and ASCII controls as escapes and copies other ASCII. For a
 * byte of 0x80 or above it asks multibyteLength whether a valid sequence starts there, then either
 * copies that sequence whole or escapes the byte.
 */
#include "tools/common/printable_name.h"

#include <cstddef>

namespace {

void appendByteEscape(std::string &out, unsigned char byte)
{
    // The high nibble picks the first digit and the low nibble the second; for example ESC, 0x1B,
    // gives hex[1] and hex[11], so "\x1b".
    static const char hex[] = "0123456789abcdef";
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 15];
}

// The length of the valid, shortest UTF-8 sequence of two or more bytes
// starting at `at`, or 0 when the bytes there are not one. The second byte's
// range rules out overlong forms, surrogates and code points past U+10FFFF.
size_t multibyteLength(const std::string &name, size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(name[at]);
    size_t length = 0;
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name, such as E2 82 as its last two bytes, gives 0 here
    // before any byte past the end is read.
    if (name.size() - at < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(name[at + i]);
        // Only the second byte has a narrowed range; later bytes may be any continuation byte from
        // 80 to BF, so E0 9F 80 fails on 9F, which is below A0.
        const unsigned char low = i == 1 ? secondLow : 0x80;
        const unsigned char high = i == 1 ? secondHigh : 0xBF;
        if (byte < low || byte > high)
            return 0;
    }
    return length;
}

} // namespace

std::string printableName(const std::string &name)
{
    std::string out;
    // Every byte is either copied or expanded, so the output is never shorter than the name.
    out.reserve(name.size());
    for (size_t at = 0; at < name.size();) {
        const unsigned char byte = static_cast<unsigned char>(name[at]);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            appendByteEscape(out, byte);
        } else if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else {
            const size_t length = multibyteLength(name, at);
            // U+0080..U+009F, the C1 controls, are C2 80..C2 9F.
            const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(name[at + 1]) <= 0x9F;
            if (length == 0 || c1) {
                // A C1 control escapes both of its bytes. A bad lead escapes only itself, and the
                // scan resumes at the next byte, so C3 28 gives "\xc3" followed by a kept "(".
                const size_t escaped = c1 ? 2 : 1;
                for (size_t i = 0; i < escaped; ++i)
                    appendByteEscape(out, static_cast<unsigned char>(name[at + i]));
                at += escaped;
                continue;
            }
            out.append(name, at, length);
            at += length;
            continue;
        }
        // Only the single-byte branches reach here; the multibyte branch advances the index itself
        // and continues.
        ++at;
    }
    return out;
}
