#include "runtime/music.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

pid_t musicPid = 0;

void startMusic()
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        return; // no child: the demo plays in silence
    if (pid > 0) {
        musicPid = pid;
        return;
    }

    // The player dies with the demo, even when the demo is killed or
    // crashes; a parent that is already gone never gets the signal.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(1);
    execlp("mpg123", "mpg123", "-q", "music.mp3", static_cast<char *>(nullptr));
    // No player: end at once, without exit handlers and never back into the demo.
    _exit(127);
}

void stopMusic()
{
    if (musicPid > 0)
        kill(musicPid, SIGKILL);
}
