// pexavine-music: synthesises the demo's soundtrack and writes it as MP3.
//   pexavine-music OUT.mp3 [--wav OUT.wav]
#include <cstdio>
#include <cstring>

#include "tools/music/audio_files.h"
#include "tools/music/soundtrack.h"

int main(int argc, char **argv)
{
    const char *mp3Path = nullptr;
    const char *wavPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--wav") == 0 && i + 1 < argc)
            wavPath = argv[++i];
        else if (!mp3Path && argv[i][0] != '-')
            mp3Path = argv[i];
        else
            mp3Path = nullptr, i = argc;
    }
    if (!mp3Path) {
        fprintf(stderr, "usage: pexavine-music OUT.mp3 [--wav OUT.wav]\n");
        return 2;
    }

    const std::vector<int16_t> pcm = music::renderSoundtrack();
    if (wavPath && !music::writeWav(pcm, wavPath)) {
        fprintf(stderr, "pexavine-music: cannot write %s\n", wavPath);
        return 1;
    }
    if (!music::writeMp3(pcm, mp3Path)) {
        fprintf(stderr, "pexavine-music: cannot write %s\n", mp3Path);
        return 1;
    }
    return 0;
}
