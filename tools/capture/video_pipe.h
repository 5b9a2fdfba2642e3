// An ffmpeg child that turns RGB888 frames on its standard input into an
// H.264 video anyone can play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

struct VideoPipe {
    pid_t child = -1;
    int input = -1;  // write end of the child's standard input
};

// True when a program of that name is on the PATH.
bool findOnPath(const char *program);

// Starts ffmpeg writing `path`: 240 x 320 frames at 1000 / `frameMs` frames
// per second, scaled x3 with nearest-neighbour so pixels stay sharp,
// yuv420p for common players. When `music` is given its sound is muxed in
// from `fromMs` on, cut at the end of the video.
bool startVideoPipe(VideoPipe *video, const std::string &path, uint64_t frameMs, uint32_t fromMs,
                    const char *music, std::string *error);

// Sends one frame of 240 x 320 RGB888 pixels.
bool writeVideoFrame(VideoPipe *video, const uint8_t *rgb888, size_t length, std::string *error);

// Closes the input, waits for ffmpeg to finish the file and reports how it
// ended. Safe to call on a pipe that never started.
bool finishVideoPipe(VideoPipe *video, std::string *error);
