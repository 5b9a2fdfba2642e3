// zep extract ARCHIVE [NAME...] [-C DIR]
//
// Nothing already in DIR, or below it, is written through. A name whose way
// passes a symbolic link to a directory is refused with one line and the
// other names are still extracted; at the name itself, a file or a link of
// either kind is replaced by the new file (see extractOne), except the
// archive being read, and a device or FIFO, which are refused the same
// way. A name that ends in "." or ".." is refused as naming a directory. A resource
// larger than what zep reads at once is refused the same way. Names are
// printed escaped, one line each.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "archive/zep_archive.h"
#include "tools/common/pending_file.h"
#include "tools/common/printable_name.h"
#include "zep_tool.h"

namespace {

// A name whose last part is "." or ".." (".", "a/.", "a/..") names a
// directory, never a file.
bool namesADirectory(const std::string &name)
{
    const std::string last = name.substr(name.rfind('/') + 1);
    return last == "." || last == "..";
}

// A name stays inside the target directory when it is relative, has no
// ".." part and names a file rather than a directory.
bool staysInside(const std::string &name)
{
    if (name.empty() || name[0] == '/' || name.back() == '/')
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos)
            slash = name.size();
        if (name.compare(start, slash - start, "..") == 0 && slash - start == 2)
            return false;
        start = slash + 1;
    }
    return true;
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    explicit Descriptor(int opened) : fd(opened) {}
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
};

// Reports why `part` (below `at`, shown as `shown`) could not be opened:
// a symbolic link in the way is named as such. True when it was a link,
// false when the directory cannot be used.
bool reportOpenFailure(int at, const std::string &part, const std::string &shown, const std::string &name,
                       int error)
{
    struct stat status;
    if (fstatat(at, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)) {
        reportError("extract: refusing '%s': '%s' is a symbolic link", printableName(name).c_str(),
                    printableName(shown).c_str());
        return true;
    }
    reportError("extract: cannot use '%s': %s", printableName(shown).c_str(), strerror(error));
    return false;
}

// Opens the directory that holds name's file, below the directory open as
// `root`, creating the directories on the way. Every part is opened
// relative to the one before and none is followed when it is a symbolic
// link, so nothing is written outside the directory whatever links it
// holds. On failure *refused tells a link in the way from a directory that
// cannot be made or used.
int openParentInside(int root, const std::string &directory, const std::string &name, bool *refused)
{
    *refused = false;
    Descriptor parent(dup(root));
    std::string shown = directory;
    size_t start = 0;
    for (size_t slash; parent.fd >= 0 && (slash = name.find('/', start)) != std::string::npos; start = slash + 1) {
        const std::string part = name.substr(start, slash - start);
        if (part.empty() || part == ".")
            continue;
        shown += "/" + part;
        if (mkdirat(parent.fd, part.c_str(), 0777) != 0 && errno != EEXIST) {
            reportError("extract: cannot create directory '%s': %s", printableName(shown).c_str(), strerror(errno));
            return -1;
        }
        const int child = openat(parent.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) {
            *refused = reportOpenFailure(parent.fd, part, shown, name, errno);
            return -1;
        }
        close(parent.fd);
        parent.fd = child;
    }
    if (parent.fd < 0) {
        reportError("extract: cannot use '%s': %s", printableName(directory).c_str(), strerror(errno));
        return -1;
    }
    const int opened = parent.fd;
    parent.fd = -1;
    return opened;
}

// A name that is refused, missing or corrupt is skipped; a file that cannot
// be written ends the run, since the rest would most likely fail the same way.
enum ExtractResult { extracted, skipped, writeFailed };

// Each file is written to a new temporary beside its name and renamed over
// it once complete. Whatever stood at the name, a file, a hard link to a
// file elsewhere or a symbolic link, is replaced, and nothing it led to is
// written. A directory standing there cannot be replaced: like any file
// that cannot be written, it ends the run.
ExtractResult extractOne(ZEPArchive *archive, const std::string &archivePath, const struct stat &archiveFile,
                         const std::string &name, const std::string &directory, int root)
{
    if (namesADirectory(name)) {
        reportError("extract: refusing '%s': it names a directory, not a file", printableName(name).c_str());
        return skipped;
    }
    if (!staysInside(name)) {
        reportError("extract: refusing '%s': it would be written outside '%s'", printableName(name).c_str(),
                    printableName(directory).c_str());
        return skipped;
    }
    if (!archive->HasResource(name.c_str())) {
        reportError("extract: no resource '%s' in '%s'", printableName(name).c_str(),
                    printableName(archivePath).c_str());
        return skipped;
    }
    int32_t size = 0;
    std::unique_ptr<unsigned char[]> bytes(readResourceOrReport(archive, archivePath, name.c_str(), &size, "extract"));
    if (!bytes)
        return skipped;
    bool refused = false;
    Descriptor parent(openParentInside(root, directory, name, &refused));
    if (parent.fd < 0)
        return refused ? skipped : writeFailed;
    const std::string last = name.substr(name.rfind('/') + 1);
    const std::string shown = directory + "/" + name;
    // A directory there could not be replaced; nothing is written for it.
    struct stat status;
    const bool standing = fstatat(parent.fd, last.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (standing && S_ISDIR(status.st_mode)) {
        reportError("extract: cannot write '%s': %s", printableName(shown).c_str(), strerror(EISDIR));
        return writeFailed;
    }
    // The archive being read (or a hard link to it) stays as it is, so the
    // entries after this one can still be read from it.
    if (standing && status.st_dev == archiveFile.st_dev && status.st_ino == archiveFile.st_ino) {
        reportError("extract: refusing '%s': '%s' is the archive being read", printableName(name).c_str(),
                    printableName(shown).c_str());
        return skipped;
    }
    // Nor is anything written into a device or a FIFO someone left there:
    // an entry is a file, and a FIFO without a reader would wait for good.
    if (standing && (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISFIFO(status.st_mode) ||
                     S_ISSOCK(status.st_mode))) {
        reportError("extract: refusing '%s': '%s' is not a regular file", printableName(name).c_str(),
                    printableName(shown).c_str());
        return skipped;
    }
    PendingFile file;
    std::string error;
    if (!beginPendingFileAt(parent.fd, last, shown, &file, &error) ||
        !writePendingFile(&file, bytes.get(), static_cast<size_t>(size), &error) ||
        !commitPendingFile(&file, &error)) {
        abandonPendingFile(&file);
        reportError("extract: %s", error.c_str());
        return writeFailed;
    }
    return extracted;
}

} // namespace

int runExtract(const std::vector<std::string> &args)
{
    std::string archivePath;
    std::string directory = ".";
    std::vector<std::string> names;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "-C") {
            if (i + 1 == args.size()) {
                reportError("extract: -C needs a directory");
                return exitUsage;
            }
            directory = args[++i];
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            reportError("extract: unknown option '%s'", printableName(arg).c_str());
            return exitUsage;
        } else if (archivePath.empty()) {
            archivePath = arg;
        } else {
            names.push_back(arg);
        }
    }
    if (archivePath.empty() || directory.empty()) {
        reportError("extract: usage: zep extract ARCHIVE [NAME...] [-C DIR]");
        return exitUsage;
    }
    std::unique_ptr<ZEPArchive> archive(openArchive(archivePath));
    if (!archive || !makeParentDirectories(directory + "/"))
        return exitFailed;
    struct stat archiveFile;
    if (stat(archivePath.c_str(), &archiveFile) != 0) {
        reportError("extract: cannot use '%s': %s", printableName(archivePath).c_str(), strerror(errno));
        return exitFailed;
    }
    // The directory itself is the caller's choice and may be reached
    // through a link; everything below it is opened without following any.
    Descriptor root(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.fd < 0) {
        reportError("extract: cannot use '%s': %s", printableName(directory).c_str(), strerror(errno));
        return exitFailed;
    }
    if (names.empty()) {
        ZEPResourceInfo resource;
        for (int32_t i = 0; archive->ResourceAt(i, &resource); ++i)
            names.push_back(resource.name);
    }
    int status = exitOk;
    for (const std::string &name : names) {
        const ExtractResult result = extractOne(archive.get(), archivePath, archiveFile, name, directory, root.fd);
        if (result != extracted)
            status = exitFailed;
        if (result == writeFailed)
            break;
    }
    return status;
}
