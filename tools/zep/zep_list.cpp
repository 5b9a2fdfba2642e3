// zep list ARCHIVE: one line per resource, tab-separated, after a heading.
#include <cstdio>

#include "archive/zep_archive.h"
#include "zep_tool.h"

namespace {

// The packed length word of the entry's resource record, or -1.
long long storedSize(ZEPArchive *archive, const char *name)
{
    FILE *stream = archive->OpenResourceStream(name);
    if (!stream)
        return -1;
    unsigned char word[4];
    long long size = -1;
    if (fseek(stream, -4, SEEK_CUR) == 0 && fread(word, 1, 4, stream) == 4)
        size = word[0] | word[1] << 8 | word[2] << 16 | static_cast<long long>(word[3]) << 24;
    archive->CloseResourceStream(stream);
    return size;
}

} // namespace

int runList(const std::vector<std::string> &args)
{
    if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-')) {
        reportError("list: usage: zep list ARCHIVE");
        return exitUsage;
    }
    ZEPArchive *archive = openArchive(args[0]);
    if (!archive)
        return exitFailed;
    int status = exitOk;
    printf("name\tsize\tstored\tcompressor\tpre-filter\tpost-filter\toffset\n");
    ZEPResourceInfo resource;
    for (int32_t i = 0; archive->ResourceAt(i, &resource); ++i) {
        const long long stored = storedSize(archive, resource.name);
        if (stored < 0) {
            reportError("list: resource '%s' lies outside '%s'", resource.name, args[0].c_str());
            status = exitFailed;
        }
        printf("%s\t%ld\t%lld\t%s\t%s\t%s\t%lu\n", resource.name, static_cast<long>(resource.size), stored,
               archive->CompressorDescription(resource.name), archive->PreFilterDescription(resource.name),
               archive->PostFilterDescription(resource.name), static_cast<unsigned long>(resource.recordPosition));
    }
    delete archive;
    return status;
}
