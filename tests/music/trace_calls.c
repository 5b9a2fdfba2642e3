/* Preloaded into the demo by the player tests: notes, in order and with the
 * calling process, every fork, every opening of a demo asset (through fopen
 * or through open, as the loaders open only regular files), the clock
 * reads, the presented frames and SDL_Quit, into the file named by
 * PEXAVINE_TRACE, each line led by the monotonic time in seconds. Runs of
 * clock reads are noted once. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int lastWasTicks;

static void note(const char *format, ...)
{
    const char *path = getenv("PEXAVINE_TRACE");
    if (!path)
        return;
    char line[600];
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    int length = snprintf(line, sizeof line, "%ld.%03ld ", (long)now.tv_sec, now.tv_nsec / 1000000);
    va_list args;
    va_start(args, format);
    length += vsnprintf(line + length, sizeof line - (size_t)length, format, args);
    va_end(args);
    if (length < 0)
        return;
    if (length >= (int)sizeof line)
        length = sizeof line - 1;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0)
        return;
    ssize_t written = write(fd, line, (size_t)length);
    (void)written;
    close(fd);
}

static void *next(const char *name)
{
    return dlsym(RTLD_NEXT, name);
}

pid_t fork(void)
{
    pid_t (*real)(void) = (pid_t(*)(void))next("fork");
    pid_t child = real();
    if (child > 0) {
        lastWasTicks = 0;
        note("fork %d %d\n", (int)getpid(), (int)child);
    }
    return child;
}

static void noteAsset(const char *path)
{
    if (path && (strncmp(path, "data/", 5) == 0 || strcmp(path, "pexavine.dat") == 0)) {
        lastWasTicks = 0;
        note("open %d %s\n", (int)getpid(), path);
    }
}

FILE *fopen(const char *path, const char *mode)
{
    FILE *(*real)(const char *, const char *) = (FILE * (*)(const char *, const char *)) next("fopen");
    noteAsset(path);
    return real(path, mode);
}

// The mode is read only where open(2) takes one.
static mode_t modeOf(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

// Notes the asset, then opens it through the next definition of `symbol`.
static int openNoted(const char *symbol, const char *path, int flags, mode_t mode)
{
    int (*real)(const char *, int, ...) = (int (*)(const char *, int, ...))next(symbol);
    noteAsset(path);
    return real(path, flags, mode);
}

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openNoted("open", path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openNoted("open64", path, flags, mode);
}

FILE *fopen64(const char *path, const char *mode)
{
    FILE *(*real)(const char *, const char *) = (FILE * (*)(const char *, const char *)) next("fopen64");
    noteAsset(path);
    return real(path, mode);
}

uint32_t SDL_GetTicks(void)
{
    uint32_t (*real)(void) = (uint32_t(*)(void))next("SDL_GetTicks");
    if (!lastWasTicks)
        note("ticks %d\n", (int)getpid());
    lastWasTicks = 1;
    return real();
}

int SDL_Flip(void *screen)
{
    int (*real)(void *) = (int (*)(void *))next("SDL_Flip");
    lastWasTicks = 0;
    note("flip %d\n", (int)getpid());
    return real(screen);
}

void SDL_Quit(void)
{
    void (*real)(void) = (void (*)(void))next("SDL_Quit");
    lastWasTicks = 0;
    note("quit %d\n", (int)getpid());
    real();
}
