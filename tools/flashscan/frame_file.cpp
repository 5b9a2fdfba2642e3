/*
 * Reads one frame file on POSIX. It opens without following a link and without blocking on a FIFO.
 * It then checks, through fstat on the same descriptor, that the file is regular and exactly the
 * expected size, and reads in a loop until the buffer is full.
 */
#include "tools/flashscan/frame_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool readFrame(const std::string &path, std::vector<uint8_t> *bytes, std::string *error)
{
    // The caller's buffer size is the expected frame size, so the buffer must be sized before the
    // call.
    const size_t FRAME_BYTES = bytes->size();
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        *error = "cannot read " + path + ": " + strerror(errno);
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) != FRAME_BYTES) {
        close(fd);
        *error = path + " is not a 240 x 320 RGB565 frame of " + std::to_string(FRAME_BYTES) +
                 " bytes";
        return false;
    }
    size_t done = 0;
    while (done < FRAME_BYTES) {
        const ssize_t got = read(fd, bytes->data() + done, FRAME_BYTES - done);
        // A short read just loops again; 0 or an error stops the loop, and the count check below
        // reports either as ending early.
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    close(fd);
    if (done != FRAME_BYTES) {
        *error = "cannot read " + path + ": it ended early";
        return false;
    }
    return true;
}
