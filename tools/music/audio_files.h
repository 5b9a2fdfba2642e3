// Writing the finished piece: MP3 through LAME, or plain WAV to inspect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace music {

// Interleaved 16-bit stereo at SAMPLE_RATE. Each file is written whole or
// not at all (a temporary beside it, renamed into place). Both return false
// on failure with "cannot write PATH: REASON" in `error`.
bool writeMp3(const std::vector<int16_t> &pcm, const char *path, std::string *error);
bool writeWav(const std::vector<int16_t> &pcm, const char *path, std::string *error);

} // namespace music
