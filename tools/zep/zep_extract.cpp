// zep extract ARCHIVE [NAME...] [-C DIR]
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive/zep_archive.h"
#include "zep_tool.h"

namespace {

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

bool writeWholeFile(const std::string &path, const unsigned char *bytes, size_t length)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (!file) {
        reportError("extract: cannot write '%s': %s", path.c_str(), strerror(errno));
        return false;
    }
    const bool written = fwrite(bytes, 1, length, file) == length;
    if (fclose(file) != 0 || !written) {
        reportError("extract: cannot write '%s': %s", path.c_str(), strerror(errno));
        return false;
    }
    return true;
}

// A name that is refused, missing or corrupt is skipped; a file that cannot
// be written ends the run, since the rest would most likely fail the same way.
enum ExtractResult { extracted, skipped, writeFailed };

ExtractResult extractOne(ZEPArchive *archive, const std::string &archivePath, const std::string &name,
                         const std::string &directory)
{
    if (!staysInside(name)) {
        reportError("extract: refusing '%s': it would be written outside '%s'", name.c_str(), directory.c_str());
        return skipped;
    }
    if (!archive->HasResource(name.c_str())) {
        reportError("extract: no resource '%s' in '%s'", name.c_str(), archivePath.c_str());
        return skipped;
    }
    int32_t size = 0;
    unsigned char *bytes = archive->ReadResource(name.c_str(), &size);
    if (!bytes) {
        reportError("extract: resource '%s' in '%s' is corrupt", name.c_str(), archivePath.c_str());
        return skipped;
    }
    const std::string path = directory + "/" + name;
    const bool ok = makeParentDirectories(path) && writeWholeFile(path, bytes, static_cast<size_t>(size));
    delete[] bytes;
    return ok ? extracted : writeFailed;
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
            reportError("extract: unknown option '%s'", arg.c_str());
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
    ZEPArchive *archive = openArchive(archivePath);
    if (!archive)
        return exitFailed;
    if (names.empty())
        for (ZEPEntry *entry : entriesInOrder(archive))
            names.push_back(entry->name);
    if (!makeParentDirectories(directory + "/")) {
        delete archive;
        return exitFailed;
    }
    int status = exitOk;
    for (const std::string &name : names) {
        const ExtractResult result = extractOne(archive, archivePath, name, directory);
        if (result != extracted)
            status = exitFailed;
        if (result == writeFailed)
            break;
    }
    delete archive;
    return status;
}
