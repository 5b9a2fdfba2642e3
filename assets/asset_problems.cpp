/*
 * Keeps one process-wide reporter pointer that reportingAssetProblems and reportAssetProblem both
 * read, so loaders build reason strings only while it is set. assetReadProblem explains a read
 * that already failed: it checks presence first, in the archive's directory or with stat for a
 * loose file, then the size against both limits.
 */
#include "assets/asset_problems.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "archive/zep_archive.h"

namespace {

AssetProblemReporter reporter = nullptr;

std::string bytes(int64_t count)
{
    return std::to_string(count) + " bytes";
}

} // namespace

void setAssetProblemReporter(AssetProblemReporter newReporter)
{
    reporter = newReporter;
}

bool reportingAssetProblems()
{
    return reporter != nullptr;
}

void reportAssetProblem(const char *name, const std::string &reason)
{
    if (reporter)
        reporter(name, reason.c_str());
}

std::string assetReadProblem(const char *name, ZEPArchive *archive, uint32_t largest, int64_t smallest)
{
    int64_t size = 0;
    if (archive) {
        if (!archive->HasResource(name))
            return "missing from pexavine.dat";
        size = archive->ResourceSize(name);
    } else {
        struct stat info;
        if (stat(name, &info) != 0)
            return std::string("missing (") + strerror(errno) + ")";
        if (!S_ISREG(info.st_mode))
            return "not a regular file";
        size = info.st_size;
    }
    // Size comes before the failure itself: with largest 77576, an 80000-byte picture reads as
    // over the limit whatever else is wrong with it.
    if (size > static_cast<int64_t>(largest))
        return "over the limit: " + bytes(size) + ", more than the " + bytes(largest) + " it may hold";
    if (size < smallest)
        return "too short: " + bytes(size) + ", fewer than the " + bytes(smallest) + " it needs";
    // The size fits both limits, so the bytes themselves could not be used.
    return archive ? "corrupt in pexavine.dat" : "cannot be read";
}
