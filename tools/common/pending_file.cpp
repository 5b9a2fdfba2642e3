#include "tools/common/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tools/common/printable_name.h"

namespace {

// The temporary keeps at most this much of the final name, so that its own
// name, with the dot and the suffix, stays within NAME_MAX (255 bytes).
const size_t keptNameBytes = 200;

void setError(std::string *error, const std::string &path, int code)
{
    *error = "cannot write " + printableName(path) + ": " + strerror(code);
}

// A name for the temporary: hidden, after the final name, with a suffix
// that differs between processes and between calls.
std::string temporaryNameFor(const std::string &name, unsigned attempt)
{
    static uint32_t calls = 0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t mix = static_cast<uint64_t>(getpid()) * 0x9E3779B97F4A7C15ull;
    mix ^= static_cast<uint64_t>(now.tv_nsec) + (static_cast<uint64_t>(now.tv_sec) << 30);
    mix ^= static_cast<uint64_t>(++calls) << 20 ^ attempt;
    mix *= 0xBF58476D1CE4E5B9ull;
    mix ^= mix >> 31;
    char suffix[24];
    snprintf(suffix, sizeof suffix, ".%012llx.tmp", static_cast<unsigned long long>(mix & 0xFFFFFFFFFFFFull));
    return "." + name.substr(0, keptNameBytes) + suffix;
}

void reset(PendingFile *file)
{
    if (file->fd >= 0)
        close(file->fd);
    if (file->ownsDirectory && file->directoryFd >= 0)
        close(file->directoryFd);
    *file = PendingFile();
}

} // namespace

bool beginPendingFileAt(int directoryFd, const std::string &name, const std::string &shownPath, PendingFile *file,
                        std::string *error)
{
    reset(file);
    file->path = shownPath;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        setError(error, shownPath, name.empty() ? EISDIR : EINVAL);
        return false;
    }
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = temporaryNameFor(name, attempt);
        const int fd = openat(directoryFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0666);
        if (fd >= 0) {
            file->fd = fd;
            file->directoryFd = directoryFd;
            file->name = name;
            file->temporaryName = temporary;
            const size_t slash = shownPath.rfind('/');
            file->temporaryPath = (slash == std::string::npos ? "" : shownPath.substr(0, slash + 1)) + temporary;
            return true;
        }
        if (errno != EEXIST && errno != EINTR) {
            setError(error, shownPath, errno);
            return false;
        }
    }
    setError(error, shownPath, EEXIST);
    return false;
}

bool beginPendingFile(const std::string &path, PendingFile *file, std::string *error)
{
    reset(file);
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) {
        file->path = path;
        setError(error, path, EISDIR);
        return false;
    }
    const int directoryFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd < 0) {
        setError(error, path, errno);
        return false;
    }
    if (!beginPendingFileAt(directoryFd, name, path, file, error)) {
        close(directoryFd);
        return false;
    }
    file->ownsDirectory = true;
    return true;
}

bool writePendingFile(PendingFile *file, const void *bytes, size_t length, std::string *error)
{
    const unsigned char *at = static_cast<const unsigned char *>(bytes);
    while (length > 0) {
        if (file->fd < 0) {
            setError(error, file->path, EBADF);
            return false;
        }
        const ssize_t written = write(file->fd, at, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            setError(error, file->path, written < 0 ? errno : ENOSPC);
            return false;
        }
        at += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool commitPendingFile(PendingFile *file, std::string *error)
{
    if (file->fd < 0) {
        setError(error, file->path, EBADF);
        return false;
    }
    // Some file systems report a failed write only at close.
    const int closed = close(file->fd);
    const int closeError = errno;
    file->fd = -1;
    if (closed != 0) {
        setError(error, file->path, closeError);
        abandonPendingFile(file);
        return false;
    }
    if (renameat(file->directoryFd, file->temporaryName.c_str(), file->directoryFd, file->name.c_str()) != 0) {
        setError(error, file->path, errno);
        abandonPendingFile(file);
        return false;
    }
    file->temporaryName.clear();
    reset(file);
    return true;
}

void abandonPendingFile(PendingFile *file)
{
    if (file->fd >= 0) {
        close(file->fd);
        file->fd = -1;
    }
    if (file->directoryFd >= 0 && !file->temporaryName.empty())
        unlinkat(file->directoryFd, file->temporaryName.c_str(), 0);
    reset(file);
}

bool replaceFileWith(const std::string &path, const void *bytes, size_t length, std::string *error)
{
    PendingFile file;
    if (beginPendingFile(path, &file, error) && writePendingFile(&file, bytes, length, error) &&
        commitPendingFile(&file, error))
        return true;
    abandonPendingFile(&file);
    return false;
}
