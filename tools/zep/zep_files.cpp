// File helpers and error reporting for the zep tool.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "archive/zep_archive.h"
#include "zep_tool.h"

void reportError(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fputs("zep: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
}

bool readWholeFile(const std::string &path, std::vector<unsigned char> &bytes)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) {
        reportError("cannot read '%s': %s", path.c_str(), strerror(errno));
        return false;
    }
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        length = ftell(file);
    if (length < 0 || fseek(file, 0, SEEK_SET) != 0) {
        reportError("cannot read '%s': not a regular file", path.c_str());
        fclose(file);
        return false;
    }
    if (length > INT32_MAX) {
        reportError("cannot store '%s': larger than 2 GiB", path.c_str());
        fclose(file);
        return false;
    }
    bytes.resize(static_cast<size_t>(length));
    const size_t got = fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = got != bytes.size() || ferror(file);
    const int savedErrno = errno;
    fclose(file);
    if (failed) {
        reportError("cannot read '%s': %s", path.c_str(), strerror(savedErrno ? savedErrno : EIO));
        return false;
    }
    return true;
}

bool makeParentDirectories(const std::string &path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string directory = path.substr(0, slash);
        if (mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST) {
            reportError("cannot create directory '%s': %s", directory.c_str(), strerror(errno));
            return false;
        }
    }
    return true;
}

ZEPArchive *openArchive(const std::string &path)
{
    FILE *probe = fopen(path.c_str(), "rb");
    if (!probe) {
        reportError("cannot read '%s': %s", path.c_str(), strerror(errno));
        return nullptr;
    }
    fclose(probe);
    ZEPArchive *archive = ZEPArchive::Open(path.c_str(), 0);
    if (!archive)
        reportError("'%s' is not an archive or is corrupt", path.c_str());
    return archive;
}

std::vector<ZEPEntry *> entriesInOrder(ZEPArchive *archive)
{
    std::vector<ZEPEntry *> entries;
    for (ZEPEntry *entry = archive->entries; entry; entry = entry->next)
        entries.push_back(entry);
    // New names go to the head of the list.
    return std::vector<ZEPEntry *>(entries.rbegin(), entries.rend());
}
