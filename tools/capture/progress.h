// The capture's progress line: frames done of all, per cent and the time
// left. On a terminal it is one line rewritten in place; in a log it is a
// plain line now and then.
#pragma once

#include <chrono>
#include <cstdint>

struct Progress {
    uint64_t total = 0;
    bool terminal = false;  // rewrite in place with '\r'
    std::chrono::steady_clock::time_point start, lastShown;
    bool shown = false;     // a line has been printed
};

// How often the line changes: often enough to look alive on a terminal,
// rarely enough not to fill a log.
constexpr double PROGRESS_TERMINAL_SECONDS = 0.5;
constexpr double PROGRESS_LOG_SECONDS = 5;

void startProgress(Progress *progress, uint64_t total, bool terminal);

// Called after each frame with the number done so far; prints when the
// interval for its kind of output has passed.
void showProgress(Progress *progress, uint64_t done);

// The time left is measured from `start` on: the first frame's start, so
// that the demo's start-up does not count as the pace of frames.
void restartProgressClock(Progress *progress, std::chrono::steady_clock::time_point start);

// Shows the last line, with `done` frames (all of them: 100%), when any
// line was shown, and ends a line rewritten in place, so the next message
// starts on its own.
void endProgress(Progress *progress, uint64_t done);

// The line's text without '\r' or '\n', e.g.
// "pexavine-capture: 1200/5001 frames, 24%, 0:31 left".
void formatProgress(char *line, size_t size, uint64_t done, uint64_t total, double elapsedSeconds);
