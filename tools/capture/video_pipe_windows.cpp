// The Windows form of the video pipe (tools/capture/video_pipe.h): ffmpeg
// is found on the ';'-split PATH as ffmpeg.exe and started with
// CreateProcessW, its standard input a pipe, its messages kept aside in a
// temporary file. There is no /proc here: ffmpeg writes the pending
// temporary by its name, which the pending file shares for writing.
#include "tools/capture/video_pipe.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/capture/windows_command_line.h"
#include "tools/common/windows_names.h"

namespace {

// The running ffmpeg; the capture writes one video at a time.
HANDLE childProcess = nullptr;

// The full name of `program` (".exe" added) in the first PATH directory
// that holds it; empty when none does.
std::string programOnPath(const char *program)
{
    const char *path = getenv("PATH");
    if (!path)
        return std::string();
    for (const std::string &dir : windowsSearchPath(path)) {
        const std::string name = dir + (dir.back() == '\\' || dir.back() == '/' ? "" : "\\") + program + ".exe";
        const DWORD attributes = GetFileAttributesW(widePath(name).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return name;
    }
    return std::string();
}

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

// An inheritable copy of `handle` for the child; null on failure.
HANDLE inheritable(HANDLE handle)
{
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

// A file for ffmpeg's messages that goes away when closed. tmpfile() is no
// use here: the C runtime makes it in the drive's root, which a user
// cannot write.
FILE *messagesFile()
{
    wchar_t dir[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, dir);
    if (length == 0 || length > MAX_PATH || !GetTempFileNameW(dir, L"pxv", 0, name))
        return nullptr;
    const HANDLE handle = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                      nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DeleteFileW(name);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    FILE *file = _fdopen(fd, "w+b");
    if (!file)
        _close(fd);
    return file;
}

std::string systemReason(DWORD code)
{
    return strerror(errnoFromWindowsError(code));
}

} // namespace

bool findOnPath(const char *program)
{
    return !programOnPath(program).empty();
}

std::string videoOutputName(int, const std::string &temporary)
{
    // "file:" keeps a name that begins with '-' or holds ':' a file name.
    return "file:" + temporary;
}

int openVideoMusic(const char *name)
{
    // A file link is followed as the open follows it; what it leads to
    // must be a regular file.
    const int fd = _open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    struct _stat64 info;
    if (fd >= 0 && _fstat64(fd, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG)
        return fd;
    const int reason = errno;
    if (fd >= 0) {
        _close(fd);
        fprintf(stderr, "pexavine-capture: %s is not a regular file; the video has no sound\n", name);
    } else if (reason != ENOENT) {
        fprintf(stderr, "pexavine-capture: cannot read %s (%s); the video has no sound\n", name, strerror(reason));
    } else if (GetFileAttributesW(widePath(name).c_str()) != INVALID_FILE_ATTRIBUTES) {
        fprintf(stderr, "pexavine-capture: %s leads nowhere; the video has no sound\n", name);
    }
    return -1;
}

bool startVideoPipe(VideoPipe *video, int, const std::string &outputName, uint64_t frameMs, uint32_t fromMs,
                    int musicFd, const std::string &musicName, std::string *error)
{
    const std::string ffmpeg = programOnPath("ffmpeg");
    if (ffmpeg.empty()) {
        *error = "ffmpeg is not on the PATH (ffmpeg.exe in a folder of PATH)";
        return false;
    }
    const std::string rate = "1000/" + std::to_string(frameMs);
    char musicStart[32];
    snprintf(musicStart, sizeof musicStart, "%u.%03u", fromMs / 1000, fromMs % 1000);
    // The same arguments as on POSIX (video_pipe.cpp).
    std::vector<std::string> args = {
        "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
        "-f", "rawvideo", "-pixel_format", "rgb24", "-video_size", "240x320",
        "-framerate", rate, "-i", "pipe:0",
    };
    if (musicFd >= 0) {
        args.insert(args.end(), {"-ss", musicStart, "-i", musicName, "-map", "0:v",
                                 "-map", "1:a", "-c:a", "aac", "-b:a", "192k", "-shortest"});
    }
    const std::string scale = "scale=" + std::to_string(240 * VIDEO_SCALE) + ":" +
                              std::to_string(320 * VIDEO_SCALE) + ":flags=neighbor";
    args.insert(args.end(), {"-vf", scale, "-c:v", "libx264", "-preset", VIDEO_PRESET, "-crf", "20",
                             "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-f", "mp4", outputName});
    std::string commandLine;
    for (const std::string &arg : args)
        commandLine += (commandLine.empty() ? "" : " ") + quoteWindowsArgument(arg);
    std::wstring wideCommand = widePath(commandLine);
    const std::wstring wideProgram = widePath(ffmpeg);

    FILE *messages = messagesFile();
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) {
        *error = "cannot make a pipe to ffmpeg: " + systemReason(GetLastError());
        if (messages)
            fclose(messages);
        return false;
    }
    // The child gets its ends of the pipe and of the messages, nothing else.
    HANDLE childInput = inheritable(readEnd);
    CloseHandle(readEnd);
    HANDLE childMessages =
        messages ? inheritable(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(messages)))) : nullptr;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childMessages ? childMessages : GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdError = startup.hStdOutput;
    PROCESS_INFORMATION process = {};
    const BOOL started = childInput && !wideCommand.empty() &&
                         CreateProcessW(wideProgram.c_str(), &wideCommand[0], nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    const DWORD startError = GetLastError();
    if (childInput)
        CloseHandle(childInput);
    if (childMessages)
        CloseHandle(childMessages);
    if (!started) {
        *error = "cannot start ffmpeg: " + systemReason(startError);
        CloseHandle(writeEnd);
        if (messages)
            fclose(messages);
        return false;
    }
    CloseHandle(process.hThread);
    const int input = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
    if (input < 0) {
        CloseHandle(writeEnd);
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hProcess);
        *error = "cannot start ffmpeg: " + std::string(strerror(EMFILE));
        if (messages)
            fclose(messages);
        return false;
    }
    childProcess = process.hProcess;
    video->child = static_cast<pid_t>(process.dwProcessId);
    video->input = input;
    video->messages = messages;
    return true;
}

bool writeVideoFrame(VideoPipe *video, const uint8_t *rgb888, size_t length, std::string *error)
{
    while (length > 0) {
        const unsigned chunk = length > (1u << 30) ? (1u << 30) : static_cast<unsigned>(length);
        const int written = _write(video->input, rgb888, chunk);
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

bool finishVideoPipe(VideoPipe *video, std::string *error)
{
    if (video->child < 0)
        return true;
    if (video->input >= 0)
        _close(video->input);
    video->input = -1;
    DWORD status = 1;
    if (childProcess) {
        WaitForSingleObject(childProcess, INFINITE);
        if (!GetExitCodeProcess(childProcess, &status))
            status = 1;
        CloseHandle(childProcess);
        childProcess = nullptr;
    }
    video->child = -1;
    const std::string message = lastMessage(video->messages);
    if (video->messages)
        fclose(video->messages);
    video->messages = nullptr;
    if (status == 0)
        return true;
    *error = "ffmpeg failed with status " + std::to_string(status);
    if (!message.empty())
        *error += ": " + message;
    return false;
}
