// The Windows form of ZEPOpenRegularFile (archive/zep_regular_file.h).
// Windows has no FIFOs that an open waits on; a device name such as CON or
// NUL opens at once and fstat tells it from a file. The descriptor is
// binary: in text mode the C library would turn CR LF into LF and stop at
// a 0x1A byte, and the frames would come out wrong with no error.
#include "archive/zep_regular_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

FILE *ZEPOpenRegularFile(const char *path, bool *notRegular)
{
    if (notRegular)
        *notRegular = false;
    if (!path)
        return nullptr;
    const int fd = _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    struct _stat64 status;
    if (fd < 0) {
        // A directory cannot be opened at all here; it is no file either.
        if (notRegular && _stat64(path, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFDIR)
            *notRegular = true;
        return nullptr;
    }
    if (_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        if (notRegular)
            *notRegular = true;
        _close(fd);
        return nullptr;
    }
    FILE *file = _fdopen(fd, "rb");
    if (!file)
        _close(fd);
    return file;
}
