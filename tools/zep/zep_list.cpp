// zep list ARCHIVE: one line per resource, tab-separated, after a heading.
// Names are printed escaped, so a name holding a newline, a tab or a
// terminal's escape sequence still makes exactly one row.
#include <cstdio>

#include "archive/zep_archive.h"
#include "archive/zep_regular_file.h"
#include "tools/common/printable_name.h"
#include "zep_tool.h"

namespace {

// The packed length word of the resource record at that position, or -1.
// The archive file is opened once for the whole listing, so a listing of
// many names costs a seek and a read per name.
long long storedSize(FILE *file, uint32_t recordPosition)
{
    unsigned char word[4];
    if (!file || fseek(file, static_cast<long>(recordPosition), SEEK_SET) != 0 || fread(word, 1, 4, file) != 4)
        return -1;
    return word[0] | word[1] << 8 | word[2] << 16 | static_cast<long long>(word[3]) << 24;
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
    FILE *file = ZEPOpenRegularFile(args[0].c_str());
    int status = exitOk;
    printf("name\tsize\tstored\tcompressor\tpre-filter\tpost-filter\toffset\n");
    ZEPResourceInfo resource;
    for (int32_t i = 0; archive->ResourceAt(i, &resource); ++i) {
        const long long stored = storedSize(file, resource.recordPosition);
        if (stored < 0) {
            reportError("list: resource '%s' lies outside '%s'", printableName(resource.name).c_str(),
                        printableName(args[0]).c_str());
            status = exitFailed;
        }
        printf("%s\t%ld\t%lld\t%s\t%s\t%s\t%lu\n", printableName(resource.name).c_str(),
               static_cast<long>(resource.size), stored, archive->CompressorDescription(resource.name),
               archive->PreFilterDescription(resource.name), archive->PostFilterDescription(resource.name),
               static_cast<unsigned long>(resource.recordPosition));
    }
    if (file)
        fclose(file);
    delete archive;
    return status;
}
