/*
 * Lays a RawContainer out as the 12-byte header (magic, directory offset, declared directory
 * size), then each resource record as a length word and its bytes, then a directory block of
 * filter code 0, its length word and the directory records.
 */
#include "archive_test_support.h"

std::string RawContainer::Bytes() const
{
    std::string records;
    std::string directory;
    uint32_t offset = 12;
    for (const RawResource &resource : resources) {
        records += Le32(static_cast<uint32_t>(resource.packed.size())) + resource.packed;
        directory += Le32(resource.size) + Le32(offset) + Le32(resource.filterCode) +
                     Le16(static_cast<uint16_t>(resource.name.size())) + resource.name;
        offset += 4 + static_cast<uint32_t>(resource.packed.size());
    }
    directory += directorySuffix;
    // The adjustment is added in 64 bits and then cut to 32, so an adjustment of 0x80000000 gives
    // a declared size with the sign bit set.
    const uint32_t declaredSize =
        static_cast<uint32_t>(static_cast<int64_t>(directory.size()) + directorySizeAdjust);
    return "ZEP3" + Le32(offset) + Le32(declaredSize) + records + Le32(0) +
           Le32(static_cast<uint32_t>(directory.size())) + directory;
}
