// Arbitrary bytes as a container file: open it by path and as a stream,
// list every name and read every resource through every read operation.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/zep_archive.h"
#include "fuzz/fuzz_check.h"

namespace {

// The input lives in an in-memory file that the archive reopens by path.
int memoryFile = -1;
std::string memoryPath;

bool StoreInput(const uint8_t *data, size_t size)
{
    if (memoryFile < 0) {
        memoryFile = memfd_create("zep-fuzz", 0);
        if (memoryFile < 0)
            abort();
        memoryPath = "/proc/self/fd/" + std::to_string(memoryFile);
    }
    if (ftruncate(memoryFile, 0) != 0 || lseek(memoryFile, 0, SEEK_SET) != 0)
        return false;
    return size == 0 || write(memoryFile, data, size) == static_cast<ssize_t>(size);
}

struct MemoryStream {
    const uint8_t *data;
    size_t size;
    size_t position;
    bool closed;
};

ssize_t MemoryRead(void *cookie, char *buffer, size_t count)
{
    MemoryStream *m = static_cast<MemoryStream *>(cookie);
    const size_t left = m->size - m->position;
    const size_t n = count < left ? count : left;
    if (n > 0)
        memcpy(buffer, m->data + m->position, n);
    m->position += n;
    return static_cast<ssize_t>(n);
}

int MemorySeek(void *cookie, off64_t *offset, int whence)
{
    MemoryStream *m = static_cast<MemoryStream *>(cookie);
    const off64_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off64_t>(m->position)
                                                                     : static_cast<off64_t>(m->size);
    const off64_t target = from + *offset;
    if (target < 0)
        return -1;
    m->position = static_cast<size_t>(target) < m->size ? static_cast<size_t>(target) : m->size;
    *offset = target;
    return 0;
}

int MemoryClose(void *cookie)
{
    static_cast<MemoryStream *>(cookie)->closed = true;
    return 0;
}

// Small enough that no input makes a run slow; the limits themselves are
// under test as much as the reads.
ZEPLimits FuzzLimits()
{
    ZEPLimits limits;
    limits.resourceBytes = 4u << 20;
    limits.directoryBytes = 1u << 20;
    limits.directoryRecords = 1u << 16;
    return limits;
}

void ReadEverything(ZEPArchive *archive)
{
    std::vector<ZEPResourceInfo> resources;
    ZEPResourceInfo info;
    for (int32_t i = 0; archive->ResourceAt(i, &info); ++i)
        resources.push_back(info);
    Check(static_cast<int32_t>(resources.size()) == archive->ResourceCount());
    for (const ZEPResourceInfo &resource : resources) {
        const char *n = resource.name;
        Check(archive->HasResource(n) == 1);
        Check(archive->ResourceSize(n) == resource.size);
        Check(archive->ResourceOffset(n) == resource.recordPosition);

        int32_t size = -1;
        unsigned char *bytes = archive->ReadResource(n, &size);
        Check(size == resource.size);
        if (bytes && size > 0) {
            // Touch both ends: the sanitizers catch a short array.
            volatile unsigned char sink = bytes[0] ^ bytes[size - 1];
            (void)sink;
        }
        delete[] bytes;

        unsigned char small[16];
        const int32_t copied = archive->ReadResourceInto(n, small, sizeof small);
        Check(copied >= 0 && copied <= static_cast<int32_t>(sizeof small));
        Check(bytes ? copied == (size < 16 ? size : 16) : copied == 0);

        if (FILE *stream = archive->OpenResourceStream(n)) {
            unsigned char head[8];
            (void)!fread(head, 1, sizeof head, stream);
            archive->CloseResourceStream(stream);
        }
        Check(archive->CompressorDescription(n) != nullptr);
        Check(archive->PreFilterDescription(n) != nullptr);
        Check(archive->PostFilterDescription(n) != nullptr);
    }
    Check(archive->ReadResource("\x01no such name") == nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!StoreInput(data, size))
        return 0;

    if (ZEPArchive *archive = ZEPArchive::Open(memoryPath.c_str(), 0, FuzzLimits())) {
        ReadEverything(archive);
        // Adding the same container again replaces every name with itself.
        if (archive->AddContainer(memoryPath.c_str(), 0))
            ReadEverything(archive);
        delete archive;
    }

    // The same bytes as a stream source, read through the open stream.
    // The stream tells whether the library closed it, since a failed open
    // closes it in some cases and hands it back in others.
    MemoryStream memory{data, size, 0, false};
    cookie_io_functions_t functions = {MemoryRead, nullptr, MemorySeek, MemoryClose};
    if (FILE *stream = fopencookie(&memory, "rb", functions)) {
        if (ZEPArchive *archive = ZEPArchive::OpenStream(stream, FuzzLimits())) {
            ReadEverything(archive);
            delete archive;
            Check(memory.closed);
        } else if (!memory.closed) {
            fclose(stream);
        }
    }
    return 0;
}
