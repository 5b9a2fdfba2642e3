#include "tools/capture/video_pipe.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

bool startVideoPipe(VideoPipe *video, const std::string &path, uint64_t frameMs, uint32_t fromMs,
                    const char *music, std::string *error)
{
    if (!findOnPath("ffmpeg")) {
        *error = "ffmpeg is not on the PATH (Debian package ffmpeg)";
        return false;
    }
    const std::string rate = "1000/" + std::to_string(frameMs);
    char musicStart[32];
    snprintf(musicStart, sizeof musicStart, "%u.%03u", fromMs / 1000, fromMs % 1000);

    std::vector<std::string> args = {
        "ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
        "-f", "rawvideo", "-pixel_format", "rgb24", "-video_size", "240x320",
        "-framerate", rate, "-i", "-",
    };
    if (music) {
        // The music starts with the timeline, so a late --from skips into it.
        args.insert(args.end(), {"-ss", musicStart, "-i", music, "-map", "0:v", "-map", "1:a",
                                 "-c:a", "aac", "-b:a", "192k", "-shortest"});
    }
    args.insert(args.end(), {"-vf", "scale=720:960:flags=neighbor", "-c:v", "libx264",
                             "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p",
                             "-movflags", "+faststart", path});
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) {
        *error = std::string("cannot make a pipe to ffmpeg: ") + strerror(errno);
        return false;
    }
    // A dead ffmpeg should show as a failed write, not end this process.
    signal(SIGPIPE, SIG_IGN);
    const pid_t child = fork();
    if (child < 0) {
        *error = std::string("cannot start ffmpeg: ") + strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        dup2(fds[0], 0);
        close(fds[0]);
        close(fds[1]);
        execvp("ffmpeg", argv.data());
        _exit(127);
    }
    close(fds[0]);
    video->child = child;
    video->input = fds[1];
    return true;
}

bool writeVideoFrame(VideoPipe *video, const uint8_t *rgb888, size_t length, std::string *error)
{
    while (length > 0) {
        const ssize_t written = write(video->input, rgb888, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            *error = "ffmpeg stopped taking frames (see its message above)";
            return false;
        }
        rgb888 += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool finishVideoPipe(VideoPipe *video, std::string *error)
{
    if (video->child < 0)
        return true;
    close(video->input);
    video->input = -1;
    int status = 0;
    while (waitpid(video->child, &status, 0) < 0 && errno == EINTR) {
    }
    video->child = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    *error = WIFEXITED(status) ? "ffmpeg failed with status " + std::to_string(WEXITSTATUS(status))
                               : "ffmpeg was killed by signal " + std::to_string(WTERMSIG(status));
    return false;
}
