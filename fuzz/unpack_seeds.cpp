// Seed maker for the unpack target: from each container file given, writes
// one seed per stored run (every resource and the directory), laid out as
// the target reads it: the filter code, then the packed bytes.
//
//     zep_unpack_seeds OUTDIR CONTAINER...
#include <cstdio>
#include <string>

#include "archive/zep_archive.h"

namespace {

int seedCount = 0;

void WriteSeed(const std::string &directory, uint32_t code, const ZEPBlock *block)
{
    const std::string path = directory + "/seed-" + std::to_string(seedCount++);
    FILE *out = fopen(path.c_str(), "wb");
    if (!out)
        return;
    const unsigned char word[4] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
                                   static_cast<unsigned char>(code >> 16), static_cast<unsigned char>(code >> 24)};
    fwrite(word, 1, 4, out);
    if (block->length > 0)
        fwrite(block->data, 1, block->length, out);
    fclose(out);
}

uint32_t ReadWord(FILE *file)
{
    unsigned char w[4] = {0, 0, 0, 0};
    if (fread(w, 1, 4, file) != 4)
        return 0;
    return w[0] | w[1] << 8 | w[2] << 16 | static_cast<uint32_t>(w[3]) << 24;
}

void SeedsFrom(const std::string &directory, const char *path)
{
    ZEPArchive *archive = ZEPArchive::Open(path, 0);
    if (!archive) {
        fprintf(stderr, "zep_unpack_seeds: '%s' is not an archive\n", path);
        return;
    }
    for (ZEPEntry *entry = archive->entries; entry; entry = entry->next) {
        FILE *stream = archive->OpenResourceStream(entry->name);
        if (!stream)
            continue;
        if (fseek(stream, -4, SEEK_CUR) == 0)
            if (ZEPBlock *block = ReadBlock(stream)) {
                WriteSeed(directory, entry->filterCode, block);
                delete block;
            }
        archive->CloseResourceStream(stream);
    }
    if (FILE *file = fopen(path, "rb")) {
        const long base = archive->sources->base;
        if (fseek(file, base + 4, SEEK_SET) == 0) {
            const uint32_t directoryOffset = ReadWord(file);
            if (fseek(file, base + static_cast<long>(directoryOffset), SEEK_SET) == 0) {
                const uint32_t code = ReadWord(file);
                if (ZEPBlock *block = ReadBlock(file)) {
                    WriteSeed(directory, code, block);
                    delete block;
                }
            }
        }
        fclose(file);
    }
    delete archive;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: zep_unpack_seeds OUTDIR CONTAINER...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i)
        SeedsFrom(argv[1], argv[i]);
    return seedCount > 0 ? 0 : 1;
}
