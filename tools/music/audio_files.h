// Writing the finished piece: MP3 through LAME, or plain WAV to inspect.
#pragma once

#include <cstdint>
#include <vector>

namespace music {

// Interleaved 16-bit stereo at SAMPLE_RATE. Both return false on failure.
bool writeMp3(const std::vector<int16_t> &pcm, const char *path);
bool writeWav(const std::vector<int16_t> &pcm, const char *path);

} // namespace music
