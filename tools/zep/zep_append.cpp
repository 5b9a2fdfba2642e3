// zep append HOST ARCHIVE: the archive's resources, as one container, go to
// the end of HOST followed by the "3ZEP" trailer, so HOST opens as an
// archive at base 0 and keeps working as whatever it was.
#include "archive/zep_archive.h"
#include "archive/zep_writer.h"
#include "zep_tool.h"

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
    ZEPArchive *archive = openArchive(archivePath);
    if (!archive)
        return exitFailed;

    // Each resource is packed again with the code it was stored with,
    // which reproduces its stored bytes.
    ZEPWriter writer;
    for (ZEPEntry *entry : entriesInOrder(archive)) {
        int32_t size = 0;
        unsigned char *bytes = archive->ReadResource(entry->name, &size);
        if (!bytes) {
            reportError("append: resource '%s' in '%s' is corrupt", entry->name, archivePath.c_str());
            delete archive;
            return exitFailed;
        }
        const int added = writer.Add(entry->name, bytes, size, entry->filterCode);
        delete[] bytes;
        if (!added) {
            reportError("append: cannot pack '%s'", entry->name);
            delete archive;
            return exitFailed;
        }
    }
    delete archive;
    if (!writer.AppendToFile(host.c_str())) {
        reportError("append: cannot append to '%s'", host.c_str());
        return exitFailed;
    }
    return exitOk;
}
