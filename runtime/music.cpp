#include "runtime/music.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

pid_t musicPid = 0;

namespace {

// The player's own list of outputs without OpenAL, its last resort: with
// no sound device OpenAL opens a device that takes no samples, and the
// player then spins a core for the whole demo.
const char *const PLAYER_OUTPUTS = "pulse,alsa,oss,jack,portaudio,nas";

// Written by the player's process when the player cannot be started.
const char NO_PLAYER_MARK = '\x01';

// Dies with the parent, even when it is killed or crashes; false when the
// parent is already gone and would never send the signal.
bool dieWithParent(pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    return getppid() == parent;
}

void runPlayer(pid_t watcher, int errorPipe)
{
    if (!dieWithParent(watcher))
        _exit(1);
    dup2(errorPipe, STDERR_FILENO);
    close(errorPipe);
    execlp("mpg123", "mpg123", "-q", "-o", PLAYER_OUTPUTS, "music.mp3", static_cast<char *>(nullptr));
    const char mark = errno == ENOENT ? NO_PLAYER_MARK : '\n';
    ssize_t written = write(STDERR_FILENO, &mark, 1);
    (void)written;
    _exit(127);
}

// The player's last line of messages, its control bytes shown as '?'.
struct LastLine {
    char text[160];
    size_t length;
    bool complete;
};

void takeMessages(LastLine &last, const char *bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') {
            last.complete = last.length > 0;
            continue;
        }
        if (last.complete) {
            last.length = 0;
            last.complete = false;
        }
        if (last.length < sizeof last.text - 1)
            last.text[last.length++] = (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    }
}

// True when the player ended by itself in failure; a player killed from
// outside (the demo's end, an interrupt at the terminal) has not failed.
bool playerFailed(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status) != 0;
    const int number = WTERMSIG(status);
    return number != SIGKILL && number != SIGINT && number != SIGTERM && number != SIGHUP;
}

// One line for a player that ended in failure: libraries under it print
// dozens of lines when there is no sound device.
void reportFailure(int status, bool noPlayer, LastLine &last)
{
    if (!playerFailed(status))
        return;
    last.text[last.length] = '\0';
    char line[300];
    if (noPlayer)
        snprintf(line, sizeof line, "pexavine: no mpg123 to play the music; install the package "
                                    "mpg123 (the demo plays without sound)\n");
    else if (access("music.mp3", R_OK) != 0)
        snprintf(line, sizeof line, "pexavine: no music.mp3 to play; the demo plays without sound\n");
    else {
        // The player's reason without its source location.
        const char *reason = last.length > 0 ? last.text : "it found none";
        for (const char *at = strstr(reason, "error: "); at; at = strstr(at + 1, "error: "))
            reason = at + 7;
        snprintf(line, sizeof line,
                 "pexavine: no sound output (mpg123: %.100s); the demo plays without sound\n", reason);
    }
    // Straight to the descriptor: a lock on the demo's stdio may have been
    // copied held into this process.
    ssize_t written = write(STDERR_FILENO, line, strlen(line));
    (void)written;
}

// Runs the player in a child of its own with its messages in a pipe, and
// turns them into at most one line when it fails.
void watchPlayer(pid_t demo)
{
    if (!dieWithParent(demo))
        _exit(1);
    int messages[2];
    if (pipe(messages) != 0)
        _exit(1);
    const pid_t player = fork();
    if (player < 0)
        _exit(1);
    if (player == 0) {
        close(messages[0]);
        runPlayer(getppid(), messages[1]);
    }
    close(messages[1]);

    LastLine last = {};
    bool noPlayer = false;
    char bytes[512];
    for (;;) {
        const ssize_t count = read(messages[0], bytes, sizeof bytes);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        if (bytes[0] == NO_PLAYER_MARK)
            noPlayer = true;
        takeMessages(last, bytes, static_cast<size_t>(count));
    }
    int status = 0;
    while (waitpid(player, &status, 0) < 0 && errno == EINTR) {
    }
    reportFailure(status, noPlayer, last);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

// The music child is reaped as soon as it ends (its player done or
// failed), so it does not stay a zombie for the rest of the demo.
void reapMusicChild(int)
{
    const int savedErrno = errno;
    const pid_t pid = musicPid;
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid)
        musicPid = 0;
    errno = savedErrno;
}

} // namespace

void startMusic()
{
    struct sigaction reaping = {};
    reaping.sa_handler = reapMusicChild;
    reaping.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&reaping.sa_mask);
    sigaction(SIGCHLD, &reaping, nullptr);

    const pid_t demo = getpid();
    // The child's pid is set before a SIGCHLD for it can be handled.
    sigset_t childSignals, previous;
    sigemptyset(&childSignals);
    sigaddset(&childSignals, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignals, &previous);
    const pid_t pid = fork();
    if (pid != 0)
        sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0)
        return; // no child: the demo plays in silence
    if (pid > 0) {
        musicPid = pid;
        reapMusicChild(SIGCHLD); // in case it ended before the handler could see its pid
        return;
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    signal(SIGCHLD, SIG_DFL);
    // Never back into the demo: the watcher ends with _exit.
    watchPlayer(demo);
}

void stopMusic()
{
    // The reaper stays out while the child is killed and waited for, so the
    // pid cannot be reused in between.
    sigset_t childSignals, previous;
    sigemptyset(&childSignals);
    sigaddset(&childSignals, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignals, &previous);
    const pid_t pid = musicPid;
    if (pid > 0) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        musicPid = 0;
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}
