// Lays out a run directory: loose files under "data/" and the archive.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "archive/zep_writer.h"
#include "tools/assets/art.h"
#include "tools/assets/asset_set.h"
#include "tools/assets/raw_format.h"
#include "tools/common/pending_file.h"
#include "tools/common/output_directory.h"

namespace {

// Packed with every registered compressor, keeping the smallest result.
constexpr uint32_t BEST_FILTER = 0xFFFF;

// The archive through a temporary beside it, renamed into place when whole.
bool writeArchive(ZEPWriter *writer, const std::string &path, std::string *error)
{
    PendingFile file;
    if (!beginPendingFile(path, &file, error))
        return false;
    // The descriptor is duplicated so that fclose closes only the copy, leaving the pending file's
    // own descriptor for abandoning or committing.
    FILE *stream = fdopen(dup(file.fd), "wb");
    if (!stream) {
        *error = "cannot write " + path + ": " + strerror(errno);
        abandonPendingFile(&file);
        return false;
    }
    // errno is cleared first so that a writer failure that sets no errno gives "the archive writer
    // failed" rather than a stale reason; it is saved before fclose can change it.
    errno = 0;
    const bool written = writer->WriteStream(stream) != 0 && fflush(stream) == 0;
    const int reason = errno;
    const bool closed = fclose(stream) == 0;
    if (!written || !closed) {
        // A write failure reports the errno saved after writing; a close failure after a good
        // write reports fclose's errno.
        const int code = !written ? reason : errno;
        *error = "cannot write " + path + ": " + (code != 0 ? strerror(code) : "the archive writer failed");
        abandonPendingFile(&file);
        return false;
    }
    return commitPendingFile(&file, error);
}

} // namespace

bool writeRunDirectory(const std::string &dir)
{
    std::string error;
    if (!makeOutputDirectory(dir + "/data", &error)) {
        fprintf(stderr, "pexavine-assets: %s\n", error.c_str());
        return false;
    }

    struct Resource {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    // The tunnel table follows the pictures, and each entry keeps one name both as a loose file
    // under dir and inside the archive.
    std::vector<Resource> resources;
    for (const NamedPicture &picture : makePictures())
        resources.push_back({picture.name, encodeRaw(picture.picture)});
    resources.push_back({TUNNEL_TABLE_NAME, makeTunnelTable()});

    ZEPWriter writer;
    for (const Resource &resource : resources) {
        const std::string path = dir + "/" + resource.name;
        // The first resource that cannot be written or packed stops the run, leaving files already
        // written in place and no archive.
        if (!replaceFileWith(path, resource.bytes.data(), resource.bytes.size(), &error)) {
            fprintf(stderr, "pexavine-assets: %s\n", error.c_str());
            return false;
        }
        if (!writer.Add(resource.name.c_str(), resource.bytes.data(),
                        static_cast<int32_t>(resource.bytes.size()), BEST_FILTER)) {
            fprintf(stderr, "pexavine-assets: cannot pack %s\n", resource.name.c_str());
            return false;
        }
    }
    // The archive is written only after every resource has been added to it.
    const std::string archivePath = dir + "/pexavine.dat";
    if (!writeArchive(&writer, archivePath, &error)) {
        fprintf(stderr, "pexavine-assets: %s\n", error.c_str());
        return false;
    }
    return true;
}
