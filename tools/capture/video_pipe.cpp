#include "tools/capture/video_pipe.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <unistd.h>
#include <vector>

#include "assets/screen_geometry.h"
#include "tools/capture/interrupt_cleanup.h"

bool findOnPath(const char *program)
{
    const char *path = getenv("PATH");
    if (!path)
        return false;
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty())
            dir = ".";
        if (access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::string videoOutputName(int fd, const std::string &temporary)
{
    // Through /proc ffmpeg reopens the very file this process made, even if
    // its name in a shared directory were swapped for a link meanwhile.
    // "file:" keeps a name that begins with '-' or holds ':' a file name.
    if (access("/proc/self/fd", X_OK) == 0)
        return "file:/proc/self/fd/" + std::to_string(fd);
    return "file:" + temporary;
}

bool startVideoPipe(VideoPipe *video, int outputFd, const std::string &outputName, uint64_t frameMs,
                    uint32_t fromMs, int musicFd, const std::string &musicName, std::string *error)
{
    if (!findOnPath("ffmpeg")) {
        *error = "ffmpeg is not on the PATH (Debian package ffmpeg)";
        return false;
    }
    const std::string rate = "1000/" + std::to_string(frameMs);
    char musicStart[32];
    snprintf(musicStart, sizeof musicStart, "%u.%03u", fromMs / 1000, fromMs % 1000);

    // A file gets its index at the front for quick starts, which ffmpeg
    // writes by seeking back; a pipe cannot be sought in, so it gets the
    // index in pieces along the video instead.
    const char *movieLayout = lseek(outputFd, 0, SEEK_CUR) >= 0 ? "+faststart" : "frag_keyframe+empty_moov";
    // -y: the output is the empty temporary this process has just made.
    std::vector<std::string> args = {
        "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
        "-f", "rawvideo", "-pixel_format", "rgb24", "-video_size", "240x320",
        "-framerate", rate, "-i", "pipe:0",
    };
    if (musicFd >= 0) {
        // The music starts with the timeline, so a late --from skips into it.
        args.insert(args.end(), {"-ss", musicStart, "-i", musicName, "-map", "0:v",
                                 "-map", "1:a", "-c:a", "aac", "-b:a", "192k", "-shortest"});
    }
    const std::string scale = "scale=" + std::to_string(SCREEN_WIDTH * VIDEO_SCALE) + ":" +
                              std::to_string(SCREEN_HEIGHT * VIDEO_SCALE) + ":flags=neighbor";
    args.insert(args.end(), {"-vf", scale, "-c:v", "libx264", "-preset", VIDEO_PRESET, "-crf", "20",
                             "-pix_fmt", "yuv420p", "-movflags", movieLayout, "-f", "mp4",
                             outputName});
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    // ffmpeg's messages are kept aside, so a failure is one line that ends
    // with its reason ("... No space left on device").
    FILE *messages = tmpfile();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe to ffmpeg: ") + strerror(errno);
        if (messages)
            fclose(messages);
        return false;
    }
    // A dead ffmpeg should show as a failed write, not end this process.
    signal(SIGPIPE, SIG_IGN);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        *error = std::string("cannot start ffmpeg: ") + strerror(errno);
        close(fds[0]);
        close(fds[1]);
        if (messages)
            fclose(messages);
        return false;
    }
    if (child == 0) {
        // The child keeps its standard input and the output file, nothing else.
        dup2(fds[0], 0);
        if (messages)
            dup2(fileno(messages), 2);
        fcntl(outputFd, F_SETFD, 0);
        if (musicFd >= 0)
            fcntl(musicFd, F_SETFD, 0);
        signal(SIGPIPE, SIG_DFL);
#if defined(__linux__)
        // ffmpeg never outlives the capture, however it ends (SIGKILL too).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
#else
        (void)parent;
#endif
        execvp("ffmpeg", argv.data());
        _exit(127);
    }
    close(fds[0]);
    setChildToEnd(child);
    video->child = child;
    video->input = fds[1];
    video->messages = messages;
    return true;
}

bool writeVideoFrame(VideoPipe *video, const uint8_t *rgb888, size_t length, std::string *error)
{
    while (length > 0) {
        const ssize_t written = write(video->input, rgb888, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // ffmpeg has ended; its own words say why.
            if (finishVideoPipe(video, error))
                *error = "ffmpeg stopped taking frames";
            return false;
        }
        rgb888 += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

namespace {

// The last line ffmpeg printed, without its end of line; empty without one.
std::string lastMessage(FILE *messages)
{
    std::string last;
    if (!messages)
        return last;
    rewind(messages);
    char line[512];
    while (fgets(line, sizeof line, messages)) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (!text.empty())
            last = text;
    }
    return last;
}

} // namespace

bool finishVideoPipe(VideoPipe *video, std::string *error)
{
    if (video->child < 0)
        return true;
    if (video->input >= 0)
        close(video->input);
    video->input = -1;
    int status = 0;
    while (waitpid(video->child, &status, 0) < 0 && errno == EINTR) {
    }
    setChildToEnd(-1);
    video->child = -1;
    const std::string message = lastMessage(video->messages);
    if (video->messages)
        fclose(video->messages);
    video->messages = nullptr;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    *error = WIFEXITED(status) ? "ffmpeg failed with status " + std::to_string(WEXITSTATUS(status))
                               : "ffmpeg was killed by signal " + std::to_string(WTERMSIG(status));
    if (!message.empty())
        *error += ": " + message;
    return false;
}

int openVideoMusic(const char *name)
{
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        return fd;
    const int reason = errno;
    if (fd >= 0) {
        close(fd);
        fprintf(stderr, "pexavine-capture: %s is not a regular file; the video has no sound\n", name);
    } else if (reason != ENOENT) {
        fprintf(stderr, "pexavine-capture: cannot read %s (%s); the video has no sound\n", name, strerror(reason));
    } else if (lstat(name, &info) == 0) {
        fprintf(stderr, "pexavine-capture: %s leads nowhere; the video has no sound\n", name);
    }
    return -1;
}
