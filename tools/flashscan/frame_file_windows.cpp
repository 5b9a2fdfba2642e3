// The Windows form of reading a saved frame (tools/flashscan/frame_file.h):
// in binary, and a reparse point (a symbolic link, a junction) at the name
// is refused as a link is on POSIX.
#include "tools/flashscan/frame_file.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

bool readFrame(const std::string &path, std::vector<uint8_t> *bytes, std::string *error)
{
    const size_t frameBytes = bytes->size();
    const std::string notAFrame =
        path + " is not a 240 x 320 RGB565 frame of " + std::to_string(frameBytes) + " bytes";
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        *error = notAFrame;
        return false;
    }
    const int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        *error = "cannot read " + path + ": " + strerror(errno);
        return false;
    }
    struct _stat64 info;
    if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG ||
        static_cast<uint64_t>(info.st_size) != frameBytes) {
        _close(fd);
        *error = notAFrame;
        return false;
    }
    size_t done = 0;
    while (done < frameBytes) {
        const int got = _read(fd, bytes->data() + done, static_cast<unsigned>(frameBytes - done));
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    _close(fd);
    if (done != frameBytes) {
        *error = "cannot read " + path + ": it ended early";
        return false;
    }
    return true;
}
