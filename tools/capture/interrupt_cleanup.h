// A capture stopped with Ctrl-C (or SIGTERM, SIGHUP) leaves no temporary
// behind: the one being written is removed, then the signal ends the
// process as it would have.
#pragma once

#include <string>

// Installs the handlers; a signal the caller ignores (nohup) stays ignored.
void removeTemporariesOnSignals();

// The temporary being written now (empty: none). One at a time: the
// capture writes one file at once.
void setTemporaryToRemove(const std::string &path);
