/*
 * Writes each file through a hidden temporary beside its target, made with O_EXCL and renamed over
 * the target on commit. A fixed table of open temporaries lets a signal handler remove them
 * without allocating. beginAtomicFile records a temporary when a slot is free and its name fits,
 * commit and abandon clear it, and the handler installed by removeTemporariesOnSignals unlinks
 * every marked name before ending the process with the same signal.
 */
#include "tools/common/atomic_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// Temporaries open now, for the signal handler: plain arrays, since the
// handler may only read memory and call async-signal-safe functions.
constexpr int MAX_OPEN = 8;
char openNames[MAX_OPEN][PATH_MAX];
volatile sig_atomic_t openInUse[MAX_OPEN];

void rememberTemporary(const std::string &name)
{
    // A name this long, or a ninth temporary while all eight slots are taken, is not recorded: the
    // file is still written, but a signal leaves it behind.
    if (name.size() >= PATH_MAX)
        return;
    for (int i = 0; i < MAX_OPEN; i++) {
        if (!openInUse[i]) {
            memcpy(openNames[i], name.c_str(), name.size() + 1);
            // Marked in use only after the copy is complete, so the handler never unlinks a
            // half-copied name.
            openInUse[i] = 1;
            return;
        }
    }
}

void forgetTemporary(const std::string &name)
{
    for (int i = 0; i < MAX_OPEN; i++)
        if (openInUse[i] && name == openNames[i])
            openInUse[i] = 0;
}

void removeTemporariesAndDie(int signal)
{
    for (int i = 0; i < MAX_OPEN; i++)
        if (openInUse[i])
            unlink(openNames[i]);
    ::signal(signal, SIG_DFL);
    // With the default action back, raising the signal again ends the process just as the signal
    // would have, so its parent sees the real cause.
    raise(signal);
}

std::string failure(const std::string &path, int code)
{
    return "cannot write " + path + ": " + strerror(code);
}

// Six letters that differ from run to run and call to call; a clash only
// costs another try, since the file is made with O_EXCL.
std::string uniqueSuffix(unsigned attempt)
{
    static unsigned calls = 0;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // The call counter changes the input on every call, so two names made in the same nanosecond
    // still start from different bits.
    uint64_t mix = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
                   (static_cast<uint64_t>(getpid()) << 20) ^ (++calls * 0x9E3779B97F4A7C15ull) ^ attempt;
    // Shift-and-multiply rounds spread every input bit over the whole word before digits are taken
    // from it.
    mix ^= mix >> 29;
    mix *= 0xBF58476D1CE4E5B9ull;
    mix ^= mix >> 32;
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix;
    // The six lowest base-62 digits, lowest first: 62^6, about 56.8 billion, possible suffixes.
    for (int i = 0; i < 6; i++, mix /= 62)
        suffix += letters[mix % 62];
    return suffix;
}

} // namespace

bool beginAtomicFile(AtomicFile *file, const std::string &path, std::string *error)
{
    // Drops any temporary this struct still held, so reusing it leaks neither a descriptor nor a
    // file.
    abandonAtomicFile(file);
    file->path = path;
    const size_t slash = path.rfind('/');
    // For "out/a.png" dir is "out/" and base "a.png", giving a temporary like
    // "out/.a.png.Xy3k9Q.part".
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    struct stat info;
    if (base.empty() || base == "." || base == ".." ||
        (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
        *error = failure(path, EISDIR);
        return false;
    }
    // A hidden name, so that a listing of finished frames does not show it.
    for (unsigned attempt = 0; attempt < 100; attempt++) {
        const std::string temporary = dir + "." + base + "." + uniqueSuffix(attempt) + ".part";
        // O_EXCL makes a clash fail with EEXIST instead of opening someone else's file; O_NOFOLLOW
        // refuses a link already at that name.
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file->temporary = temporary;
            file->fd = fd;
            rememberTemporary(temporary);
            return true;
        }
        // Only a clash earns another try; any other error, such as a missing directory, ends at
        // once.
        if (errno != EEXIST) {
            *error = failure(path, errno);
            return false;
        }
    }
    *error = failure(path, EEXIST);
    return false;
}

bool writeAtomicFile(AtomicFile *file, const void *bytes, size_t length, std::string *error)
{
    const char *at = static_cast<const char *>(bytes);
    while (length > 0) {
        const ssize_t written = write(file->fd, at, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            *error = failure(file->path, written < 0 ? errno : ENOSPC);
            return false;
        }
        at += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool commitAtomicFile(AtomicFile *file, std::string *error)
{
    const int fd = file->fd;
    // Cleared before closing, so a later abandon never closes this descriptor a second time, even
    // when close fails.
    file->fd = -1;
    // A failed close can report a write error, so the target is only replaced once close has
    // succeeded.
    if (close(fd) != 0 || rename(file->temporary.c_str(), file->path.c_str()) != 0) {
        *error = failure(file->path, errno);
        abandonAtomicFile(file);
        return false;
    }
    forgetTemporary(file->temporary);
    file->temporary.clear();
    return true;
}

void abandonAtomicFile(AtomicFile *file)
{
    if (file->fd >= 0)
        close(file->fd);
    file->fd = -1;
    if (!file->temporary.empty()) {
        unlink(file->temporary.c_str());
        forgetTemporary(file->temporary);
        file->temporary.clear();
    }
}

bool writeWholeFile(const std::string &path, const void *bytes, size_t length, std::string *error)
{
    AtomicFile file;
    if (beginAtomicFile(&file, path, error) && writeAtomicFile(&file, bytes, length, error) &&
        commitAtomicFile(&file, error))
        return true;
    // Harmless after a successful commit, which already cleared the temporary.
    abandonAtomicFile(&file);
    return false;
}

void removeTemporariesOnSignals()
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the caller chose to ignore (nohup) stays ignored.
        struct sigaction previous;
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action;
        memset(&action, 0, sizeof action);
        // The mask stays empty, so other signals may still arrive while the handler runs.
        action.sa_handler = removeTemporariesAndDie;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}
