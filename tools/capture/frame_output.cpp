/*
 * Sends each rendered frame to the place its format writes to. openFrameOutput prepares that place
 * before rendering starts: a directory for per-frame png or rgb565 files, a pending file for
 * digests or the video, or standard output for digests at "-". writeFrameOutput copies the surface
 * to RGB565 and then converts, encodes or hashes it. closeFrameOutput finishes the video pipe and
 * then commits or discards the pending file. Each temporary is registered with the interrupt
 * cleanup while it can still be left half-written.
 */
#include "tools/capture/frame_output.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/capture/interrupt_cleanup.h"
#include "tools/common/output_directory.h"
#include "tools/common/png_file.h"
#include "tools/common/printable_name.h"

namespace {

// Frames are many and similar: fast compression is worth more than bytes.
constexpr int FRAME_PNG_LEVEL = 3;

// A directory for frames: made when missing, and it must take new files.
bool makeDirectories(const std::string &path, std::string *error)
{
    // Checked after creating, so a plain file or an unwritable directory at the path fails before
    // any frame is rendered.
    if (!makeOutputDirectory(path, error))
        return false;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = printableName(path) + " is not a directory";
        return false;
    }
    if (access(path.c_str(), W_OK) != 0) {
        *error = "cannot write into " + printableName(path) + ": " + strerror(errno);
        return false;
    }
    return true;
}

std::string framePath(const FrameOutput *output, uint32_t time, const char *extension)
{
    // Zero-padded to six digits: time 1234 gives "/001234.png". 32 bytes fit the longest uint32
    // time and either extension.
    char name[32];
    snprintf(name, sizeof name, "/%06u.%s", time, extension);
    return output->path + name;
}

// A file path for the digests or the video; refused at once when it names
// a directory, rather than after the whole run.
bool beginOutputFile(FrameOutput *output, std::string *error)
{
    struct stat info;
    if (stat(output->path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        *error = "cannot write " + printableName(output->path) + ": " + strerror(EISDIR);
        return false;
    }
    if (!makeDirectoriesAbove(output->path, error) || !beginPendingFile(output->path, &output->file, error))
        return false;
    // Registered at once, so an interrupt during the run removes the half-written file.
    setTemporaryToRemove(output->file.temporaryPath);
    return true;
}

// One frame file, through a temporary renamed into place.
bool writeFrameFile(const std::string &path, const uint8_t *bytes, size_t length, std::string *error)
{
    PendingFile file;
    if (!beginPendingFile(path, &file, error))
        return false;
    setTemporaryToRemove(file.temporaryPath);
    const bool ok = writePendingFile(&file, bytes, length, error) && commitPendingFile(&file, error);
    // Cleared on success and failure alike, before abandoning, so the signal handler never names a
    // temporary this write no longer owns.
    setTemporaryToRemove("");
    abandonPendingFile(&file);
    return ok;
}

const char *const MUSIC_NAME = "music.mp3";

bool startVideo(FrameOutput *output, const CaptureOptions &options, std::string *error)
{
    if (!findOnPath("ffmpeg")) {
        *error = "ffmpeg is not on the PATH (Debian package ffmpeg)";
        return false;
    }
    if (!beginOutputFile(output, error))
        return false;
    const int music = openVideoMusic(MUSIC_NAME);
    // Frames left out by --every still take their time in the video.
    const uint64_t frameMs = static_cast<uint64_t>(options.step) * options.every;
    const std::string name = videoOutputName(output->file.fd, output->file.stream ? output->path
                                                                                   : output->file.temporaryPath);
    const bool started = startVideoPipe(&output->video, output->file.fd, name, frameMs, options.from, music,
                                        videoOutputName(music, MUSIC_NAME), error);
    // A negative value means no music was opened; only an opened descriptor is closed.
    if (music >= 0)
        close(music);
    if (started)
        return true;
    // A failed start unregisters and drops the temporary, leaving nothing at the path.
    setTemporaryToRemove("");
    abandonPendingFile(&output->file);
    return false;
}

// One "TIME HASH" line, to the file or standard output at once, so that a
// failing disk or a closed pipe shows at the frame it happens.
bool writeDigestLine(FrameOutput *output, uint32_t time, std::string *error)
{
    char line[48];
    // Hashes are zero-padded to 16 hex digits; 48 bytes fit a ten-digit time, a space, the hash
    // and the newline.
    const int length = snprintf(line, sizeof line, "%u %016" PRIx64 "\n", time,
                                frameDigest(output->rgb565, FRAME_RGB565_BYTES));
    if (!output->toStdout)
        return writePendingFile(&output->file, line, static_cast<size_t>(length), error);
    if (fwrite(line, 1, static_cast<size_t>(length), stdout) != static_cast<size_t>(length) ||
        fflush(stdout) != 0) {
        *error = std::string("cannot write to standard output: ") + strerror(errno);
        return false;
    }
    return true;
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
            output->toStdout = true;
            return true;
        }
        return beginOutputFile(output, error);
    case FORMAT_MP4:
        return startVideo(output, options, error);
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
    // FORMAT_NONE returned above, so render-only runs skip this copy; every other format starts
    // from it.
    copyFrameRgb565(surface, output->rgb565);

    switch (output->format) {
    case FORMAT_RGB565:
        return writeFrameFile(framePath(output, time, "rgb565"), output->rgb565, FRAME_RGB565_BYTES, error);
    case FORMAT_PNG:
        rgb565ToRgb888(output->rgb565, FRAME_PIXELS, output->rgb888);
        if (!encodePng(output->rgb888, SCREEN_WIDTH, SCREEN_HEIGHT, FRAME_PNG_LEVEL, &output->png)) {
            *error = "cannot write " + printableName(framePath(output, time, "png")) + ": the PNG encoder failed";
            return false;
        }
        return writeFrameFile(framePath(output, time, "png"), output->png.data(), output->png.size(), error);
    case FORMAT_MP4:
        rgb565ToRgb888(output->rgb565, FRAME_PIXELS, output->rgb888);
        return writeVideoFrame(&output->video, output->rgb888, FRAME_RGB888_BYTES, error);
    case FORMAT_DIGEST:
        return writeDigestLine(output, time, error);
    case FORMAT_NONE:
        break;
    }
    return true;
}

bool closeFrameOutput(FrameOutput *output, bool complete, std::string *error)
{
    // The video is finished first, whatever the format; if that fails, nothing is committed and
    // the pending file is discarded below.
    bool ok = finishVideoPipe(&output->video, error);
    // Only a complete run with an open pending file commits it.
    if (ok && complete && output->file.fd >= 0)
        ok = commitPendingFile(&output->file, error);
    setTemporaryToRemove("");
    abandonPendingFile(&output->file);
    return ok;
}
