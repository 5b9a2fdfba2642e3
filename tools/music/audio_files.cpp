/*
 * Writes interleaved 16-bit PCM to disk in two formats. writeMp3 configures a LAME encoder,
 * encodes the samples in blocks of 8192 frames into one preallocated buffer and flushes it. It
 * then overwrites the start of the stream with LAME's Info frame. writeWav builds a 44-byte RIFF
 * header with putLe and putText and appends the samples little-endian. Each builds the whole file
 * in memory and passes it to replaceFileWith in one call.
 */
#include "tools/music/audio_files.h"

#include <cstdio>

#include <lame/lame.h>

#include "tools/common/pending_file.h"
#include "tools/music/soundtrack.h"

namespace music {

bool writeMp3(const std::vector<int16_t> &pcm, const char *path, std::string *error)
{
    *error = std::string("cannot write ") + path + ": the MP3 encoder failed";
    lame_global_flags *lame = lame_init();
    if (!lame)
        return false;
    lame_set_in_samplerate(lame, SAMPLE_RATE);
    lame_set_out_samplerate(lame, SAMPLE_RATE);
    lame_set_num_channels(lame, CHANNELS);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_brate(lame, 192);
    lame_set_quality(lame, 2);
    // The Info frame at the start tells players the encoder's delay and
    // padding, so the decoded piece lines up with the demo's clock.
    lame_set_bWriteVbrTag(lame, 1);
    // A failed lame_init_params returns here, so the encoder has to be closed here as well.
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }

    const int frames = static_cast<int>(pcm.size() / CHANNELS);
    // The size is LAME's worst-case 1.25 times the frames plus 7200 bytes, with 8192 bytes more of
    // room; one second of 44100 frames reserves 55125 + 7200 + 8192 = 70517 bytes.
    std::vector<unsigned char> mp3(static_cast<size_t>(1.25 * frames + 7200 + 8192));
    size_t used = 0;
    const int chunk = 8192;
    bool ok = true;
    for (int at = 0; at < frames && ok; at += chunk) {
        // The last block takes what is left: 20000 frames encode as 8192, 8192 and 3616.
        const int count = frames - at < chunk ? frames - at : chunk;
        // The interleaved encoder takes a non-const buffer but only reads it.
        const int written = lame_encode_buffer_interleaved(
            lame, const_cast<short *>(pcm.data() + static_cast<size_t>(at) * CHANNELS), count,
            mp3.data() + used, static_cast<int>(mp3.size() - used));
        // A negative count is a LAME error, such as too little room in the buffer; used only grows
        // by bytes actually written.
        ok = written >= 0;
        if (ok)
            used += static_cast<size_t>(written);
    }
    if (ok) {
        const int written = lame_encode_flush(lame, mp3.data() + used,
                                              static_cast<int>(mp3.size() - used));
        ok = written >= 0;
        if (ok)
            used += static_cast<size_t>(written);
    }
    if (ok) {
        // Fill in the Info frame, which the stream reserved at its start.
        unsigned char tag[2880];
        const size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
        // The tag is copied over the stream's first bytes only when it fits both the encoded data
        // and the local buffer.
        if (tagSize > 0 && tagSize <= used && tagSize <= sizeof tag)
            for (size_t i = 0; i < tagSize; ++i)
                mp3[i] = tag[i];
    }
    lame_close(lame);
    if (!ok)
        return false;
    return replaceFileWith(path, mp3.data(), used, error);
}

// Appends the low byte first: 1036 written in 4 bytes gives 0x0C 0x04 0x00 0x00.
static void putLe(std::vector<uint8_t> *out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out->push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xFF));
}

static void putText(std::vector<uint8_t> *out, const char *text)
{
    while (*text)
        out->push_back(static_cast<uint8_t>(*text++));
}

bool writeWav(const std::vector<int16_t> &pcm, const char *path, std::string *error)
{
    std::vector<uint8_t> wav;
    // Two bytes a sample, held in a 32-bit size as the RIFF fields are 32 bits.
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    wav.reserve(44 + dataBytes);
    putText(&wav, "RIFF");
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // data.
    putLe(&wav, 36 + dataBytes, 4);
    putText(&wav, "WAVEfmt ");
    putLe(&wav, 16, 4);
    putLe(&wav, 1, 2); // PCM
    putLe(&wav, CHANNELS, 2);
    putLe(&wav, SAMPLE_RATE, 4);
    // Byte rate, then block align: bytes per second, and bytes per frame across all channels.
    putLe(&wav, SAMPLE_RATE * CHANNELS * 2, 4);
    putLe(&wav, CHANNELS * 2, 2);
    putLe(&wav, 16, 2);
    putText(&wav, "data");
    putLe(&wav, dataBytes, 4);
    for (int16_t sample : pcm)
        putLe(&wav, static_cast<uint16_t>(sample), 2);
    return replaceFileWith(path, wav.data(), wav.size(), error);
}

} // namespace music
