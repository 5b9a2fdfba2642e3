// The system calls through which a pending file opens and closes its
// temporary, kept in a table so that a test can watch them or make them
// fail as a real file system does (a close that reports a lost write on
// NFS or over a quota). Tools never change it.
#pragma once

#include <sys/types.h>

struct PendingFileCalls {
    int (*openAt)(int directoryFd, const char *name, int flags, mode_t mode);
    int (*close)(int fd);
};

extern PendingFileCalls pendingFileCalls;
