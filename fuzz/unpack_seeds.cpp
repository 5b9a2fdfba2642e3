// Seed maker for the unpack target: from each container file given, writes
// one seed per stored run (every resource, and the directory of a container
// that starts its file), laid out as the target reads it: the filter code,
// then the packed bytes.
//
//     zep_unpack_seeds OUTDIR CONTAINER...
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/zep_archive.h"

namespace {

int seedCount = 0;

uint32_t ReadWord(FILE *file)
{
    unsigned char w[4] = {0, 0, 0, 0};
    if (fread(w, 1, 4, file) != 4)
        return 0;
    return w[0] | w[1] << 8 | w[2] << 16 | static_cast<uint32_t>(w[3]) << 24;
}

// Writes the seed for the run whose length word is at the stream's position.
void WriteSeed(const std::string &directory, uint32_t code, FILE *stream)
{
    const uint32_t length = ReadWord(stream);
    if (length > (64u << 20))
        return;
    std::vector<unsigned char> packed(length);
    if (fread(packed.data(), 1, length, stream) != length)
        return;
    const std::string path = directory + "/seed-" + std::to_string(seedCount++);
    FILE *out = fopen(path.c_str(), "wb");
    if (!out)
        return;
    const unsigned char word[4] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
                                   static_cast<unsigned char>(code >> 16), static_cast<unsigned char>(code >> 24)};
    fwrite(word, 1, 4, out);
    fwrite(packed.data(), 1, packed.size(), out);
    fclose(out);
}

// The directory run of a container at the start of its file: the header's
// second word is its offset, where its filter code and its run follow.
void DirectorySeed(const std::string &directory, const char *path)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return;
    char magic[4];
    if (fread(magic, 1, 4, file) == 4 && memcmp(magic, "ZEP3", 4) == 0 &&
        fseek(file, static_cast<long>(ReadWord(file)), SEEK_SET) == 0) {
        const uint32_t code = ReadWord(file);
        WriteSeed(directory, code, file);
    }
    fclose(file);
}

void SeedsFrom(const std::string &directory, const char *path)
{
    ZEPArchive *archive = ZEPArchive::Open(path, 0);
    if (!archive) {
        fprintf(stderr, "zep_unpack_seeds: '%s' is not an archive\n", path);
        return;
    }
    ZEPResourceInfo resource;
    for (int32_t i = 0; archive->ResourceAt(i, &resource); ++i) {
        FILE *stream = archive->OpenResourceStream(resource.name);
        if (!stream)
            continue;
        if (fseek(stream, -4, SEEK_CUR) == 0)
            WriteSeed(directory, resource.filterCode, stream);
        archive->CloseResourceStream(stream);
    }
    delete archive;
    DirectorySeed(directory, path);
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
