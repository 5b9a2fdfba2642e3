/*
 * Serialises a picture into the .raw layout, with header words written low byte first, so width
 * 320 becomes 0x40, 0x01.
 */
#include "tools/assets/raw_format.h"

namespace {

void putU16(std::vector<uint8_t> &out, int value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

} // namespace

std::vector<uint8_t> encodeRaw(const art::Picture &picture)
{
    std::vector<uint8_t> out;
    out.reserve(8 + 768 + picture.pixels.size());
    putU16(out, 0);
    putU16(out, picture.width);
    putU16(out, picture.height);
    putU16(out, 8);
    // Palette bytes are cut to 6 bits, and the 768 bytes are filled with zeros past the palette's
    // end; bytes beyond 768 are dropped.
    for (int i = 0; i < 768; i++)
        out.push_back(static_cast<uint8_t>(i < static_cast<int>(picture.palette.size()) ? picture.palette[i] & 63 : 0));
    out.insert(out.end(), picture.pixels.begin(), picture.pixels.end());
    return out;
}
