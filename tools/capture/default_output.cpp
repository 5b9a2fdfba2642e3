/*
 * Keeps a default output name in the working directory when that is writable, and otherwise moves
 * it under the first of $XDG_VIDEOS_DIR and $HOME that is an absolute, existing, writable
 * directory.
 */
#include "tools/capture/default_output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/common/absolute_path.h"
#include "tools/common/printable_name.h"

namespace {

bool writableDirectory(const char *dir)
{
    struct stat info;
    return isAbsolutePath(dir) && stat(dir, &info) == 0 && S_ISDIR(info.st_mode) && access(dir, W_OK) == 0;
}

} // namespace

DefaultOutputResult chooseDefaultOutput(CaptureOptions *options, std::string *message)
{
    // Digest and render-only runs are never moved.
    if (options->outGiven || options->format == FORMAT_DIGEST || options->format == FORMAT_NONE)
        return OUTPUT_AS_GIVEN;
    if (access(".", W_OK) == 0)
        return OUTPUT_AS_GIVEN;
    // Saved now, from the failed access on ".", before getenv and stat can change errno.
    const std::string reason = strerror(errno);
    for (const char *variable : {"XDG_VIDEOS_DIR", "HOME"}) {
        const char *dir = getenv(variable);
        if (writableDirectory(dir)) {
            // A slash is added only when missing: "/home/u" and "/home/u/" both give
            // "/home/u/NAME".
            options->out = std::string(dir) + (dir[strlen(dir) - 1] == '/' ? "" : "/") + options->out;
            *message = "the working directory is not writable (" + reason + "); writing to " +
                       printableName(options->out);
            return OUTPUT_MOVED;
        }
    }
    *message = "cannot write " + printableName(options->out) + " in the working directory (" + reason +
               ") nor in $XDG_VIDEOS_DIR or $HOME; pass --out PATH";
    return OUTPUT_NOWHERE;
}
