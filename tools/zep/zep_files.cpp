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
        reportError("'%s' is not an archive, is corrupt, or has a directory beyond what zep reads (%lu bytes, "
                    "%lu names)", path.c_str(), static_cast<unsigned long>(ZEPLimits().directoryBytes),
                    static_cast<unsigned long>(ZEPLimits().directoryRecords));
    return archive;
}

// Resources beyond the archive's limit are refused rather than unpacked
// into memory: zep holds a resource whole while it writes it.
unsigned char *readResourceOrReport(ZEPArchive *archive, const std::string &archivePath, const char *name,
                                    int32_t *size, const char *command)
{
    const int32_t announced = archive->ResourceSize(name);
    const uint32_t largest = archive->Limits().resourceBytes;
    if (announced >= 0 && static_cast<uint32_t>(announced) > largest) {
        reportError("%s: refusing '%s' in '%s': it unpacks to %ld bytes, more than the %lu bytes zep holds at once",
                    command, name, archivePath.c_str(), static_cast<long>(announced),
                    static_cast<unsigned long>(largest));
        return nullptr;
    }
    unsigned char *bytes = archive->ReadResource(name, size);
    if (!bytes)
        reportError("%s: resource '%s' in '%s' is corrupt", command, name, archivePath.c_str());
    return bytes;
}
