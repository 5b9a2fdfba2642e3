// zep append HOST ARCHIVE: the archive's resources, as one container, go to
// the end of HOST followed by the "3ZEP" trailer, so HOST opens as an
// archive at base 0 and keeps working as whatever it was. Appending again
// keeps what was appended before.
//
// HOST is never changed in place: a copy of it beside it, with its mode,
// gets the container, and is renamed over HOST once complete. So a failed
// append leaves HOST as it was, and a link standing at HOST is replaced
// by the new file rather than written through.
#include <sys/stat.h>

#include <cstring>

#include "archive/zep_archive.h"
#include "archive/zep_writer.h"
#include "tools/common/printable_name.h"
#include "zep_tool.h"

namespace {

// Adds every resource of `archive` to the writer, each packed again with the
// code it was stored with, which reproduces its stored bytes.
bool addResources(ZEPWriter &writer, ZEPArchive *archive, const std::string &path)
{
    ZEPResourceInfo resource;
    for (int32_t i = 0; archive->ResourceAt(i, &resource); ++i) {
        int32_t size = 0;
        unsigned char *bytes = readResourceOrReport(archive, path, resource.name, &size, "append");
        if (!bytes)
            return false;
        const int added = writer.Add(resource.name, bytes, size, resource.filterCode);
        delete[] bytes;
        if (!added) {
            reportError("append: cannot pack '%s'", printableName(resource.name).c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int runAppend(const std::vector<std::string> &args)
{
    if (args.size() != 2 || args[0][0] == '-' || args[1][0] == '-') {
        reportError("append: usage: zep append HOST ARCHIVE");
        return exitUsage;
    }
    const std::string &host = args[0];
    const std::string &archivePath = args[1];
    std::vector<unsigned char> hostBytes;
    if (!readWholeFile(host, hostBytes))
        return exitFailed;
    // A file that starts with a container opens as that container and its
    // trailer is never read: the appended archive could not be reached.
    if (hostBytes.size() >= 4 && memcmp(hostBytes.data(), "ZEP3", 4) == 0) {
        reportError("append: '%s' starts with an archive of its own; nothing appended", printableName(host).c_str());
        return exitFailed;
    }
    ZEPArchive *archive = openArchive(archivePath);
    if (!archive)
        return exitFailed;

    ZEPWriter writer;
    // Only the last trailer counts, so the resources of an archive appended
    // earlier go into the new container too (ahead of the new ones, which
    // win on equal names).
    bool complete = true;
    if (ZEPArchive *earlier = ZEPArchive::Open(host.c_str(), 0)) {
        complete = addResources(writer, earlier, host);
        delete earlier;
    }
    complete = complete && addResources(writer, archive, archivePath);
    delete archive;
    if (!complete)
        return exitFailed;
    struct stat status;
    const int mode = stat(host.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
    return writeArchiveFile(host, writer, "append", &hostBytes, mode) ? exitOk : exitFailed;
}
