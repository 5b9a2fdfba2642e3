// An ffmpeg child that turns RGB888 frames on its standard input into an
// H.264 video anyone can play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>

struct VideoPipe {
    pid_t child = -1;
    int input = -1;  // write end of the child's standard input
    FILE *messages = nullptr;  // the child's standard error, kept aside
};

// True when a program of that name is on the PATH.
bool findOnPath(const char *program);

// The picture's scale in the video: even, so that each picture pixel
// covers whole 2 x 2 chroma samples of 4:2:0 and no colour bleeds across
// its edges; 960 x 1280 in all.
constexpr int VIDEO_SCALE = 4;
// x264's speed preset, chosen so that the whole timeline encodes faster
// than it plays on two cores (docs/capture.md has the figures).
constexpr const char *VIDEO_PRESET = "superfast";

// The name ffmpeg is given for a file this process holds open as `fd`
// (made or opened as `temporary`): a name that reaches that very file and that
// ffmpeg cannot take for an option or a protocol.
std::string videoOutputName(int fd, const std::string &temporary);

// The soundtrack for the video, open for reading, or -1 for a video
// without sound. Only a regular file is handed on: a FIFO or a device would
// keep ffmpeg waiting for good. One line says why a `name` that is there
// is not used; a missing one is the plain silent case.
int openVideoMusic(const char *name);

// Starts ffmpeg writing `outputName` (from videoOutputName; `outputFd`
// stays open in the child): 240 x 320 frames at 1000 / `frameMs` frames
// per second, scaled by VIDEO_SCALE with nearest-neighbour so pixels stay
// sharp, yuv420p for common players. When `musicFd` (a regular file open
// for reading, kept open in the child, reached as `musicName` from
// videoOutputName) is not -1 its sound is muxed in from
// `fromMs` on, cut at the end of the video. The child is ended with the
// capture: on Linux it dies with its parent, and the interrupt cleanup
// ends and reaps it (interrupt_cleanup.h).
bool startVideoPipe(VideoPipe *video, int outputFd, const std::string &outputName, uint64_t frameMs,
                    uint32_t fromMs, int musicFd, const std::string &musicName, std::string *error);

// Sends one frame of 240 x 320 RGB888 pixels. When ffmpeg has stopped, it is
// waited for and the error ends with its last message.
bool writeVideoFrame(VideoPipe *video, const uint8_t *rgb888, size_t length, std::string *error);

// Closes the input, waits for ffmpeg to finish the file and reports how it
// ended, with ffmpeg's last message when it failed. Safe to call on a pipe
// that never started or has already finished.
bool finishVideoPipe(VideoPipe *video, std::string *error);
