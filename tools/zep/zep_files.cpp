// File helpers and error reporting for the zep tool.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "archive/zep_archive.h"
#include "archive/zep_regular_file.h"
#include "archive/zep_writer.h"
#include "tools/common/pending_file.h"
#include "tools/common/printable_name.h"
#include "zep_platform.h"
#include "zep_tool.h"

namespace {

// Opens a file zep reads, refusing what is not a regular file (a FIFO would
// otherwise wait for a writer for good); null after reporting why.
FILE *openForReading(const std::string &path)
{
    bool notRegular = false;
    // The flag separates a path that exists but is not a regular file from an open that failed,
    // whose reason is left in errno for the second message.
    FILE *file = ZEPOpenRegularFile(path.c_str(), &notRegular);
    if (!file && notRegular)
        reportError("cannot read '%s': not a regular file", printableName(path).c_str());
    else if (!file)
        reportError("cannot read '%s': %s", printableName(path).c_str(), strerror(errno));
    return file;
}

} // namespace

// Adds the "zep: " prefix and the newline itself, so callers pass a bare message; vfprintf
// consumes the arguments once between va_start and va_end.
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
    FILE *file = openForReading(path);
    if (!file)
        return false;
    long length = -1;
    // ftell at the end gives the length; if that seek fails, length stays -1, so a failed seek, a
    // failed ftell and a failed rewind all give the same message.
    if (fseek(file, 0, SEEK_END) == 0)
        length = ftell(file);
    if (length < 0 || fseek(file, 0, SEEK_SET) != 0) {
        reportError("cannot read '%s': cannot find its length", printableName(path).c_str());
        fclose(file);
        return false;
    }
    // The size is checked before anything is allocated: a 2147483647-byte file passes, a
    // 2147483648-byte one is reported.
    if (length > INT32_MAX) {
        reportError("cannot store '%s': larger than 2 GiB", printableName(path).c_str());
        fclose(file);
        return false;
    }
    bytes.resize(static_cast<size_t>(length));
    const size_t got = fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = got != bytes.size() || ferror(file);
    // errno is saved before fclose can change it; a short read that left no error code, as when
    // the file shrank after its length was taken, is reported as EIO.
    const int savedErrno = errno;
    fclose(file);
    if (failed) {
        reportError("cannot read '%s': %s", printableName(path).c_str(), strerror(savedErrno ? savedErrno : EIO));
        return false;
    }
    return true;
}

bool makeParentDirectories(const std::string &path)
{
    // The search starts at index 1, so the leading slash of an absolute path gives no empty name;
    // "a/b/c" makes "a" and then "a/b", never "c", and an existing directory (EEXIST) is passed
    // over.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string directory = path.substr(0, slash);
        if (makeDirectory(directory.c_str()) != 0 && errno != EEXIST) {
            reportError("cannot create directory '%s': %s", printableName(directory).c_str(), strerror(errno));
            return false;
        }
    }
    return true;
}

ZEPArchive *openArchive(const std::string &path)
{
    // The path is opened first so that a non-regular or unreadable file is reported with its own
    // reason, since ZEPArchive::Open only answers with null.
    FILE *probe = openForReading(path);
    if (!probe)
        return nullptr;
    fclose(probe);
    ZEPArchive *archive = ZEPArchive::Open(path.c_str(), 0);
    if (!archive)
        reportError("'%s' is not an archive, is corrupt, or has a directory beyond what zep reads (%lu bytes, "
                    "%lu names)",
                    printableName(path).c_str(), static_cast<unsigned long>(ZEPLimits().directoryBytes),
                    static_cast<unsigned long>(ZEPLimits().directoryRecords));
    return archive;
}

// Resources beyond the archive's limit are refused rather than unpacked
// into memory: zep holds a resource whole while it writes it.
unsigned char *readResourceOrReport(ZEPArchive *archive, const std::string &archivePath, const char *name,
                                    int32_t *size, const char *command)
{
    // The size is checked before anything is unpacked. A negative answer skips the check and
    // leaves the verdict to ReadResource, and the cast comes only after the value is known not to
    // be negative, so it cannot wrap. With a limit of 1048576, an announced 2000000 is refused.
    const int32_t announced = archive->ResourceSize(name);
    const uint32_t largest = archive->Limits().resourceBytes;
    if (announced >= 0 && static_cast<uint32_t>(announced) > largest) {
        reportError("%s: refusing '%s' in '%s': it unpacks to %ld bytes, more than the %lu bytes zep holds at once",
                    command, printableName(name).c_str(), printableName(archivePath).c_str(),
                    static_cast<long>(announced), static_cast<unsigned long>(largest));
        return nullptr;
    }
    unsigned char *bytes = archive->ReadResource(name, size);
    if (!bytes)
        reportError("%s: resource '%s' in '%s' is corrupt", command, printableName(name).c_str(),
                    printableName(archivePath).c_str());
    return bytes;
}

namespace {

// A device or a pipe at the name cannot be sought back in, as the writer
// does to find where the container starts: the whole file is made in a
// scratch file first, then sent as one stream.
bool writeArchiveStream(PendingFile &pending, ZEPWriter &writer, const char *command,
                        const std::vector<unsigned char> *host)
{
    std::string error;
    FILE *scratch = tmpfile();
    // When host bytes are given, they go into the scratch file ahead of the container, and the
    // writer is then driven through AppendStream rather than WriteStream.
    bool written = scratch && (!host || fwrite(host->data(), 1, host->size(), scratch) == host->size());
    // errno is cleared so that a writer failure that sets no errno is read as the 4 GiB limit.
    errno = 0;
    written = written && (host ? writer.AppendStream(scratch) : writer.WriteStream(scratch));
    if (!written) {
        reportError("%s: cannot write '%s': %s", command, printableName(pending.path).c_str(),
                    errno ? strerror(errno) : "the archive would pass 4 GiB");
    } else {
        rewind(scratch);
        unsigned char block[65536];
        size_t got;
        // The scratch file is copied in 64 KiB blocks, and the loop stops at the first failed
        // write into the pending file.
        while (written && (got = fread(block, 1, sizeof block, scratch)) > 0)
            written = writePendingFile(&pending, block, got, &error);
        written = written && !ferror(scratch) && commitPendingFile(&pending, &error);
        if (!written)
            reportError("%s: %s", command, error.empty() ? "cannot read back the scratch file" : error.c_str());
    }
    if (scratch)
        fclose(scratch);
    abandonPendingFile(&pending);
    return written;
}

} // namespace

bool writeArchiveFile(const std::string &path, ZEPWriter &writer, const char *command,
                      const std::vector<unsigned char> *host, int mode)
{
    PendingFile pending;
    std::string error;
    if (!beginPendingFile(path, &pending, &error)) {
        reportError("%s: %s", command, error.c_str());
        return false;
    }
    // A pending file that is a stream cannot be sought in, so it takes the scratch-file route.
    if (pending.stream)
        return writeArchiveStream(pending, writer, command, host);
    if (mode >= 0 && setFileMode(pending.fd, mode) != 0) {
        reportError("%s: cannot keep the mode of '%s': %s", command, printableName(path).c_str(), strerror(errno));
        abandonPendingFile(&pending);
        return false;
    }
    if (host && !writePendingFile(&pending, host->data(), host->size(), &error)) {
        reportError("%s: %s", command, error.c_str());
        abandonPendingFile(&pending);
        return false;
    }
    // The writer stops at the first write that fails, so a full disk is
    // reported at once rather than after the whole container.
    const int streamFd = dup(pending.fd);
    FILE *stream = streamFd >= 0 ? fdopen(streamFd, "wb") : nullptr;
    if (!stream && streamFd >= 0)
        close(streamFd);
    errno = 0;
    bool written = stream && (host ? writer.AppendStream(stream) : writer.WriteStream(stream));
    // A failure that left errno at 0 keeps reason 0, which is the size-limit case; otherwise the
    // platform is asked for the cause, which on POSIX is errno itself.
    int reason = written || errno == 0 ? errno : writeFailureReason(pending.fd, errno);
    // fclose flushes the buffered bytes, so its failure after a successful write still means the
    // file is incomplete.
    if (stream && fclose(stream) != 0 && written) {
        written = false;
        reason = writeFailureReason(pending.fd, errno);
    }
    if (!written) {
        if (reason == 0)
            reportError("%s: cannot write '%s': the archive would pass 4 GiB", command, printableName(path).c_str());
        else
            reportError("%s: cannot write '%s': %s", command, printableName(path).c_str(), strerror(reason));
        abandonPendingFile(&pending);
        return false;
    }
    if (!commitPendingFile(&pending, &error)) {
        reportError("%s: %s", command, error.c_str());
        return false;
    }
    return true;
}
