// Where rendered frames go: picture files, raw files, a video, digest lines
// or nowhere.
#pragma once

#include <SDL/SDL.h>
#include <cstdio>
#include <string>

#include "tools/capture/capture_options.h"
#include "demo/frame_pixels.h"
#include "tools/capture/video_pipe.h"

struct FrameOutput {
    CaptureFormat format = FORMAT_NONE;
    std::string path;
    FILE *digests = nullptr;
    VideoPipe video;
    uint8_t rgb565[FRAME_RGB565_BYTES];
    uint8_t rgb888[FRAME_RGB888_BYTES];
};

// Makes the output ready before anything is rendered, so that a path that
// cannot be written fails at once: creates the directory for png and
// rgb565, opens the digest file, starts ffmpeg for mp4 (with "music.mp3"
// from the working directory when it is there).
bool openFrameOutput(FrameOutput *output, const CaptureOptions &options, std::string *error);

// Writes the frame at demo time `time`, as the surface holds it now.
bool writeFrameOutput(FrameOutput *output, uint32_t time, const SDL_Surface *surface,
                      std::string *error);

// Finishes the output (flushes digests, waits for the video).
bool closeFrameOutput(FrameOutput *output, std::string *error);
