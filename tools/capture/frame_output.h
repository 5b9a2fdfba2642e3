// Where rendered frames go: picture files, raw files, a video, digest lines
// or nowhere. Every file is written whole or not at all: beside its place
// under a temporary name, renamed into place when complete (pending_file.h).
#pragma once

#include <SDL/SDL.h>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/capture/capture_options.h"
#include "demo/frame_pixels.h"
#include "tools/capture/video_pipe.h"
#include "tools/common/pending_file.h"

struct FrameOutput {
    CaptureFormat format = FORMAT_NONE;
    std::string path;
    bool toStdout = false;  // digests on standard output
    PendingFile file;        // the digest file or the video while it is made
    VideoPipe video;
    uint8_t rgb565[FRAME_RGB565_BYTES];
    uint8_t rgb888[FRAME_RGB888_BYTES];
    std::vector<uint8_t> png;  // the encoded picture, reused frame to frame
};

// Makes the output ready before anything is rendered, so that a path that
// cannot be written fails at once: creates the directory for png and
// rgb565, starts the digest file, starts ffmpeg for mp4 (with "music.mp3"
// from the working directory when it is there).
bool openFrameOutput(FrameOutput *output, const CaptureOptions &options, std::string *error);

// Writes the frame at demo time `time`, as the surface holds it now. A
// failed write is reported at once, with its reason.
bool writeFrameOutput(FrameOutput *output, uint32_t time, const SDL_Surface *surface,
                      std::string *error);

// Finishes the output: waits for the video, and when `complete` puts the
// digest file or the video in its place. When not `complete` (the run
// failed), or when finishing fails, nothing partial is left at the path.
bool closeFrameOutput(FrameOutput *output, bool complete, std::string *error);
