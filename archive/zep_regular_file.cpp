#include "archive/zep_regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

FILE *ZEPOpenRegularFile(const char *path, bool *notRegular)
{
    if (notRegular)
        *notRegular = false;
    if (!path)
        return nullptr;
    // Without O_NONBLOCK, opening a FIFO waits until some process opens it
    // for writing; with it the open returns at once and fstat tells.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A socket cannot be opened at all; it is no file either.
        if (notRegular && errno == ENXIO)
            *notRegular = true;
        return nullptr;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (notRegular)
            *notRegular = true;
        close(fd);
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE *file = fdopen(fd, "rb");
    if (!file)
        close(fd);
    return file;
}
