// The file-system calls of zep whose form differs between POSIX and
// Windows (zep_platform.cpp, zep_platform_windows.cpp).
#pragma once

// Makes one directory; 0, or -1 with errno (EEXIST when it is there).
int makeDirectory(const char *path);

// Gives the open file the POSIX permission bits `mode`; 0, or -1 with errno.
int setFileMode(int fd, int mode);

// Why a write into the open file `fd` failed, given the errno the C
// library's stream left (`reported`, not 0).
int writeFailureReason(int fd, int reported);
