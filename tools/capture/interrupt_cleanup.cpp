#include "tools/capture/interrupt_cleanup.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// Plain memory, since the handler may only call async-signal-safe
// functions: the name is written before it is marked in use.
char temporary[PATH_MAX];
volatile sig_atomic_t temporaryInUse = 0;

void removeTemporaryAndDie(int signal)
{
    if (temporaryInUse)
        unlink(temporary);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

} // namespace

void setTemporaryToRemove(const std::string &path)
{
    temporaryInUse = 0;
    if (path.empty() || path.size() >= sizeof temporary)
        return;
    memcpy(temporary, path.c_str(), path.size() + 1);
    temporaryInUse = 1;
}

void removeTemporariesOnSignals()
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous;
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = removeTemporaryAndDie;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}
