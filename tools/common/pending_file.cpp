#include "tools/common/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tools/common/pending_file_calls.h"
#include "tools/common/printable_name.h"

namespace {

int openTemporary(int directoryFd, const char *name, int flags, mode_t mode)
{
    return openat(directoryFd, name, flags, mode);
}

} // namespace

PendingFileCalls pendingFileCalls = {openTemporary, close};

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

// What stands at the final name decides how the file is written.
enum class Standing {
    absent,   // a new file; links that lead nowhere or to other files count as absent
    regular,  // replaced, its mode and owner handed on
    stream,   // a device or FIFO, or one of this process's own descriptors: written in place
    refused,  // a block device, a socket or a directory
};

// A link into this process's own descriptors (/dev/stdout is one) names
// whatever the process was given there: a terminal, a pipe or a file.
bool linksToOwnDescriptor(int directoryFd, const std::string &name)
{
    char target[64];
    const ssize_t length = readlinkat(directoryFd, name.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return false;
    target[length] = '\0';
    return strncmp(target, "/proc/self/fd/", 14) == 0 || strncmp(target, "/dev/fd/", 8) == 0;
}

Standing standingAt(int directoryFd, const std::string &name, struct stat *info, const char **refusal)
{
    if (fstatat(directoryFd, name.c_str(), info, AT_SYMLINK_NOFOLLOW) != 0)
        return Standing::absent;
    if (S_ISLNK(info->st_mode)) {
        // A link is replaced unless it leads to a stream.
        if (linksToOwnDescriptor(directoryFd, name))
            return Standing::stream;
        struct stat target;
        const bool followed = fstatat(directoryFd, name.c_str(), &target, 0) == 0;
        if (followed && (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode)))
            return Standing::stream;
        return Standing::absent;
    }
    if (S_ISREG(info->st_mode))
        return Standing::regular;
    if (S_ISCHR(info->st_mode) || S_ISFIFO(info->st_mode))
        return Standing::stream;
    *refusal = S_ISBLK(info->st_mode) ? "it is a block device" : S_ISSOCK(info->st_mode) ? "it is a socket"
                                                                                      : strerror(EISDIR);
    return Standing::refused;
}

// Opens the stream at the name for writing; false when it is not one after
// all (it was swapped meanwhile), with the descriptor closed.
bool openStream(int directoryFd, const std::string &name, PendingFile *file)
{
    const int fd = openat(directoryFd, name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISREG(info.st_mode))) {
        close(fd);
        errno = EINVAL;
        return false;
    }
    // A file given as standard output ("> file" or ">> file") is added to
    // at its end, as the shell would have the process write it.
    if (S_ISREG(info.st_mode) && fcntl(fd, F_SETFL, O_APPEND) != 0) {
        const int reason = errno;
        close(fd);
        errno = reason;
        return false;
    }
    file->fd = fd;
    file->stream = true;
    return true;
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
    struct stat old{};
    const char *refusal = "";
    switch (standingAt(directoryFd, name, &old, &refusal)) {
    case Standing::absent:
    case Standing::regular:
        break;
    case Standing::stream:
        file->directoryFd = directoryFd;
        file->name = name;
        if (openStream(directoryFd, name, file))
            return true;
        setError(error, shownPath, errno);
        file->directoryFd = -1;
        return false;
    case Standing::refused:
        *error = "cannot write " + printableName(shownPath) + ": " + refusal;
        return false;
    }
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = temporaryNameFor(name, attempt);
        const int fd = pendingFileCalls.openAt(directoryFd, temporary.c_str(),
                                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (S_ISREG(old.st_mode)) {
                // The new file stands in for the old one: the same owner
                // where this process may give it (root may), the same mode.
                if (fchown(fd, old.st_uid, old.st_gid) != 0) {
                    // EPERM: it stays the writer's.
                }
                fchmod(fd, old.st_mode & 07777);
            }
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
    // Some file systems report a failed write only at close (NFS, quotas).
    const int closed = pendingFileCalls.close(file->fd);
    const int closeError = errno;
    file->fd = -1;
    if (closed != 0) {
        setError(error, file->path, closeError);
        abandonPendingFile(file);
        return false;
    }
    if (file->stream) {
        reset(file);
        return true;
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
