#include "tools/capture/interrupt_cleanup.h"

#include <climits>
#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <cstring>
#include <unistd.h>

namespace {

// Plain memory, since the handler may only call async-signal-safe
// functions: the name is written before it is marked in use.
char temporary[PATH_MAX];
volatile sig_atomic_t temporaryInUse = 0;
volatile pid_t childToEnd = -1;

void removeTemporaryAndDie(int signal)
{
    const pid_t child = childToEnd;
    if (child > 0) {
        // ffmpeg may hold the temporary open: it goes first.
        kill(child, SIGKILL);
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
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

void setChildToEnd(pid_t child)
{
    childToEnd = child;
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
