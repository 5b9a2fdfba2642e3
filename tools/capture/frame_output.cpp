#include "tools/capture/frame_output.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/common/output_directory.h"
#include "tools/common/png_file.h"

namespace {

// Frames are many and similar: fast compression is worth more than bytes.
constexpr int FRAME_PNG_LEVEL = 3;

// A directory for frames: made when missing, and it must take new files.
bool makeDirectories(const std::string &path, std::string *error)
{
    if (!makeOutputDirectory(path, error))
        return false;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = path + " is not a directory";
        return false;
    }
    if (access(path.c_str(), W_OK) != 0) {
        *error = "cannot write into " + path + ": " + strerror(errno);
        return false;
    }
    return true;
}

// The directory a file path lands in must take new files.
bool canCreateFile(const std::string &path, std::string *error)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        *error = path + " is a directory";
        return false;
    }
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = "cannot write " + path + ": " + dir + " is not a directory";
        return false;
    }
    if (access(dir.c_str(), W_OK) != 0) {
        *error = "cannot write " + path + ": " + strerror(errno);
        return false;
    }
    return true;
}

std::string framePath(const FrameOutput *output, uint32_t time, const char *extension)
{
    char name[32];
    snprintf(name, sizeof name, "/%06u.%s", time, extension);
    return output->path + name;
}

bool writeRawFile(const std::string &path, const uint8_t *bytes, size_t length)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(bytes, 1, length, file) == length;
    return (fclose(file) == 0) && written;
}

} // namespace

bool openFrameOutput(FrameOutput *output, const CaptureOptions &options, std::string *error)
{
    output->format = options.format;
    output->path = options.out;
    switch (options.format) {
    case FORMAT_PNG:
    case FORMAT_RGB565:
        return makeDirectories(output->path, error);
    case FORMAT_DIGEST:
        if (output->path == "-") {
            output->digests = stdout;
            return true;
        }
        if (!makeDirectoriesAbove(output->path, error))
            return false;
        output->digests = fopen(output->path.c_str(), "w");
        if (!output->digests) {
            *error = "cannot write " + output->path + ": " + strerror(errno);
            return false;
        }
        return true;
    case FORMAT_MP4: {
        if (!makeDirectoriesAbove(output->path, error) || !canCreateFile(output->path, error))
            return false;
        const char *music = access("music.mp3", R_OK) == 0 ? "music.mp3" : nullptr;
        // Frames left out by --every still take their time in the video.
        const uint64_t frameMs = static_cast<uint64_t>(options.step) * options.every;
        return startVideoPipe(&output->video, output->path, frameMs, options.from, music, error);
    }
    case FORMAT_NONE:
        break;
    }
    return true;
}

bool writeFrameOutput(FrameOutput *output, uint32_t time, const SDL_Surface *surface,
                      std::string *error)
{
    if (output->format == FORMAT_NONE)
        return true;
    copyFrameRgb565(surface, output->rgb565);

    switch (output->format) {
    case FORMAT_RGB565: {
        const std::string path = framePath(output, time, "rgb565");
        if (!writeRawFile(path, output->rgb565, FRAME_RGB565_BYTES)) {
            *error = "cannot write " + path + ": " + strerror(errno);
            return false;
        }
        return true;
    }
    case FORMAT_PNG: {
        rgb565ToRgb888(output->rgb565, FRAME_PIXELS, output->rgb888);
        const std::string path = framePath(output, time, "png");
        if (!writePngFile(path.c_str(), output->rgb888, 240, 320, FRAME_PNG_LEVEL)) {
            *error = "cannot write " + path;
            return false;
        }
        return true;
    }
    case FORMAT_MP4:
        rgb565ToRgb888(output->rgb565, FRAME_PIXELS, output->rgb888);
        return writeVideoFrame(&output->video, output->rgb888, FRAME_RGB888_BYTES, error);
    case FORMAT_DIGEST:
        if (fprintf(output->digests, "%u %016" PRIx64 "\n", time,
                    frameDigest(output->rgb565, FRAME_RGB565_BYTES)) < 0) {
            *error = "cannot write " + output->path;
            return false;
        }
        return true;
    case FORMAT_NONE:
        break;
    }
    return true;
}

bool closeFrameOutput(FrameOutput *output, std::string *error)
{
    bool ok = true;
    if (output->digests) {
        if (fflush(output->digests) != 0 || ferror(output->digests)) {
            *error = "cannot write " + output->path;
            ok = false;
        }
        if (output->digests != stdout && fclose(output->digests) != 0 && ok) {
            *error = "cannot write " + output->path;
            ok = false;
        }
        output->digests = nullptr;
    }
    if (!finishVideoPipe(&output->video, error))
        ok = false;
    return ok;
}
