/*
 * POSIX forms of zep's platform calls; the stream's errno is taken as the reason a write failed.
 */
#include "zep_platform.h"

#include <sys/stat.h>

int makeDirectory(const char *path)
{
    return mkdir(path, 0777);
}

int setFileMode(int fd, int mode)
{
    return fchmod(fd, static_cast<mode_t>(mode));
}

int writeFailureReason(int, int reported)
{
    return reported;
}
