// pexavine-music: synthesises the demo's soundtrack and writes it as MP3.
//   pexavine-music OUT.mp3 [--wav OUT.wav]
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/common/output_directory.h"
#include "tools/common/standard_streams.h"
#include "tools/music/audio_files.h"
#include "tools/music/soundtrack.h"

namespace {

// Printed for --help or -h, which exits with status 0 before anything is made or rendered.
const char usage[] = "Usage: pexavine-music OUT.mp3 [--wav OUT.wav]\n"
                     "\n"
                     "Synthesises Pexavine's soundtrack and writes it as MP3 to OUT.mp3, and as\n"
                     "16-bit stereo WAV to OUT.wav when asked. Every run gives the same file.\n"
                     "Missing directories on the way to the output are made.\n";

} // namespace

int main(int argc, char **argv)
{
    useBinaryStandardStreams();
    const char *mp3Path = nullptr;
    const char *wavPath = nullptr;
    // A second positional argument, any other option, or a trailing --wav with no value clears
    // mp3Path and ends the scan, which leads to the usage error and status 2.
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            fputs(usage, stdout);
            return 0;
        }
        if (strcmp(argv[i], "--wav") == 0 && i + 1 < argc)
            wavPath = argv[++i];
        else if (!mp3Path && argv[i][0] != '-')
            mp3Path = argv[i];
        else
            mp3Path = nullptr, i = argc;
    }
    if (!mp3Path) {
        fprintf(stderr, "pexavine-music: expected OUT.mp3 [--wav OUT.wav] (try --help)\n");
        return 2;
    }
    std::string error;
    // Output directories are made before rendering, so a bad path fails without a render; the
    // failing call fills error.
    if (!makeDirectoriesAbove(mp3Path, &error) || (wavPath && !makeDirectoriesAbove(wavPath, &error))) {
        fprintf(stderr, "pexavine-music: %s\n", error.c_str());
        return 1;
    }

    const std::vector<int16_t> pcm = music::renderSoundtrack();
    // The WAV is written first; if it fails, the MP3 is not attempted.
    if ((wavPath && !music::writeWav(pcm, wavPath, &error)) || !music::writeMp3(pcm, mp3Path, &error)) {
        fprintf(stderr, "pexavine-music: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
