/*
 * Anchors a relative output path to the caller's directory, then moves into the installed run
 * directory.
 */
#include "tools/capture/installed_run.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

bool enterInstalledRunDirectory(const std::string &runDir, CaptureOptions *options, std::string *message)
{
    char cwd[PATH_MAX];
    // Read before chdir so that a relative out resolves where the user ran the tool: cwd /home/u
    // and out frames give /home/u/frames, and cwd / gives /frames.
    if (!getcwd(cwd, sizeof cwd)) {
        *message = std::string("cannot name the working directory (") + strerror(errno) + ")";
        return false;
    }
    // "-" is standard output, wherever the tool runs.
    if (!options->out.empty() && options->out[0] != '/' && options->out != "-")
        options->out = std::string(cwd) + (strcmp(cwd, "/") == 0 ? "" : "/") + options->out;
    if (chdir(runDir.c_str()) != 0) {
        *message = "cannot enter the installed run directory " + runDir + " (" + strerror(errno) + ")";
        return false;
    }
    return true;
}
