/*
 * Prints a progress line with a percentage and the time left, at most once per interval: rewritten
 * in place on a terminal, one line at a time on a log. startProgress sets the total and the
 * clocks, and restartProgressClock moves both clocks to the run's real start. showProgress is
 * called once per frame, and endProgress prints a closing line only if one was already shown.
 */
#include "tools/capture/progress.h"

#include <cstdio>

namespace {

double secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

void startProgress(Progress *progress, uint64_t total, bool terminal)
{
    progress->total = total;
    progress->terminal = terminal;
    progress->start = progress->lastShown = std::chrono::steady_clock::now();
    progress->shown = false;
}

void restartProgressClock(Progress *progress, std::chrono::steady_clock::time_point start)
{
    progress->start = progress->lastShown = start;
}

void formatProgress(char *line, size_t size, uint64_t done, uint64_t total, double elapsedSeconds)
{
    // Example: 250 of 1000 frames after 10 s gives 25% and 10 × 750 / 250 = 30 s, shown as "0:30
    // left"; a zero total reads as 100%.
    const unsigned percent = total > 0 ? static_cast<unsigned>(done * 100 / total) : 100;
    // The time left at the pace so far.
    const double left = done > 0 ? elapsedSeconds * static_cast<double>(total - done) / done : 0;
    const unsigned long whole = static_cast<unsigned long>(left + 0.5);
    snprintf(line, size, "pexavine-capture: %llu/%llu frames, %u%%, %lu:%02lu left",
             static_cast<unsigned long long>(done), static_cast<unsigned long long>(total), percent,
             whole / 60, whole % 60);
}

void showProgress(Progress *progress, uint64_t done)
{
    const auto now = std::chrono::steady_clock::now();
    const double interval = progress->terminal ? PROGRESS_TERMINAL_SECONDS : PROGRESS_LOG_SECONDS;
    // The final frame is never shown here, so endProgress prints it as the closing line.
    if (secondsBetween(progress->lastShown, now) < interval || done >= progress->total)
        return;
    progress->lastShown = now;
    progress->shown = true;
    char line[128];
    formatProgress(line, sizeof line, done, progress->total, secondsBetween(progress->start, now));
    // Trailing spaces wipe what a longer earlier line left on a terminal.
    if (progress->terminal)
        fprintf(stderr, "\r%s   ", line);
    else
        fprintf(stderr, "%s\n", line);
}

void endProgress(Progress *progress, uint64_t done)
{
    // A line that was shown ends at the run's true end: 100% when every
    // frame was made.
    if (progress->shown) {
        char line[128];
        formatProgress(line, sizeof line, done, progress->total,
                       secondsBetween(progress->start, std::chrono::steady_clock::now()));
        fprintf(stderr, progress->terminal ? "\r%s   \n" : "%s\n", line);
    }
}
