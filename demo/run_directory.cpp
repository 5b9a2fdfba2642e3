/*
 * Checks whether the working directory holds the demo's assets. When it does not, it builds a
 * message naming that directory and, where one can be found relative to the program's own path
 * (read from /proc/self/exe), a run directory to start from. reportMissingRunDirectory prints that
 * message. installedRunDirectory looks only at share/pexavine beside the program.
 */
#include "demo/run_directory.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isDirectory(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRunDirectory(const std::string &dir)
{
    struct stat info;
    // Either a pexavine.dat entry (stat accepts any file type) or a data subdirectory makes a run
    // directory.
    return stat((dir + "/pexavine.dat").c_str(), &info) == 0 || isDirectory(dir + "/data");
}

// The running program's own path, or "" where the system does not say.
std::string programPath()
{
    char path[PATH_MAX];
    // readlink writes no terminating null, so the returned length sizes the string; a failure,
    // such as a missing /proc, gives the empty path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// The run directory that belongs with the program: build/run beside
// build/bin, share/pexavine beside an installed bin/ or libexec/pexavine/.
std::string runDirectoryNear(const std::string &program)
{
    const size_t slash = program.rfind('/');
    // An empty path, from a failed programPath, finds nothing.
    if (slash == std::string::npos)
        return "";
    const std::string dir = program.substr(0, slash);
    for (const char *relative : {"/../run", "/../share/pexavine", "/../../share/pexavine"}) {
        char resolved[PATH_MAX];
        // The first candidate that is a run directory wins. realpath drops the .. parts, and when
        // it fails the next candidate is tried.
        if (isRunDirectory(dir + relative) && realpath((dir + relative).c_str(), resolved))
            return resolved;
    }
    return "";
}

} // namespace

std::string missingRunDirectoryMessage(const char *program)
{
    // A working directory that cannot be named (deleted, or deeper than
    // PATH_MAX) is still looked into; only its name is unknown.
    if (isRunDirectory("."))
        return "";
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        snprintf(cwd, sizeof cwd, "the working directory (its name is unknown: %s)", strerror(errno));
    const std::string self = programPath();
    const std::string runDir = runDirectoryNear(self);
    // The command names both the run directory and the program's path, so the user can paste it as
    // it stands.
    if (!runDir.empty())
        return std::string(program) + ": found neither pexavine.dat nor data/ in " + cwd +
               "; run it from its run directory: cd " + runDir + " && " + self;
    return std::string(program) + ": found neither pexavine.dat nor data/ in " + cwd +
           "; run it from a run directory (build/run in a build tree, share/pexavine where installed)";
}

bool reportMissingRunDirectory(const char *program)
{
    const std::string message = missingRunDirectoryMessage(program);
    if (message.empty())
        return false;
    fprintf(stderr, "%s\n", message.c_str());
    return true;
}

std::string installedRunDirectory()
{
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd) || isRunDirectory(cwd))
        return "";
    const std::string self = programPath();
    const size_t slash = self.rfind('/');
    if (slash == std::string::npos)
        return "";
    const std::string shared = self.substr(0, slash) + "/../share/pexavine";
    char resolved[PATH_MAX];
    // Only the installed layout, one level above bin/, is tried here.
    if (!isRunDirectory(shared) || !realpath(shared.c_str(), resolved))
        return "";
    return resolved;
}
