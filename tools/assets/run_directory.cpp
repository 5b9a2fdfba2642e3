// Lays out a run directory: loose files under "data/" and the archive.
#include <cstdio>
#include <filesystem>

#include "archive/zep_writer.h"
#include "tools/assets/art.h"
#include "tools/assets/asset_set.h"
#include "tools/assets/raw_format.h"

namespace {

// Packed with every registered compressor, keeping the smallest result.
constexpr uint32_t BEST_FILTER = 0xFFFF;

bool writeBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return (fclose(file) == 0) && written;
}

} // namespace

bool writeRunDirectory(const std::string &dir)
{
    std::error_code error;
    std::filesystem::create_directories(dir + "/data", error);
    if (error) {
        fprintf(stderr, "pexavine-assets: cannot make %s/data: %s\n", dir.c_str(), error.message().c_str());
        return false;
    }

    struct Resource {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Resource> resources;
    for (const NamedPicture &picture : makePictures())
        resources.push_back({picture.name, encodeRaw(picture.picture)});
    resources.push_back({TUNNEL_TABLE_NAME, makeTunnelTable()});

    ZEPWriter writer;
    for (const Resource &resource : resources) {
        const std::string path = dir + "/" + resource.name;
        if (!writeBytes(path, resource.bytes)) {
            fprintf(stderr, "pexavine-assets: cannot write %s\n", path.c_str());
            return false;
        }
        if (!writer.Add(resource.name.c_str(), resource.bytes.data(),
                        static_cast<int32_t>(resource.bytes.size()), BEST_FILTER)) {
            fprintf(stderr, "pexavine-assets: cannot pack %s\n", resource.name.c_str());
            return false;
        }
    }
    const std::string archivePath = dir + "/pexavine.dat";
    if (!writer.WriteFile(archivePath.c_str())) {
        fprintf(stderr, "pexavine-assets: cannot write %s\n", archivePath.c_str());
        return false;
    }
    return true;
}
