// A capture stopped with Ctrl-C (or SIGTERM, SIGHUP) leaves no temporary
// and no ffmpeg behind: the temporary being written is removed, the child
// is killed and reaped, then the signal ends the process as it would have.
#pragma once

#include <string>
#include <sys/types.h>

// Installs the handlers; a signal the caller ignores (nohup) stays ignored.
void removeTemporariesOnSignals();

// The temporary being written now (empty: none). One at a time: the
// capture writes one file at once.
void setTemporaryToRemove(const std::string &path);

// The child process to end with the capture (-1: none).
void setChildToEnd(pid_t child);
