#include "tools/assets/asset_set.h"

#include "tools/assets/art.h"

std::vector<NamedPicture> makePictures()
{
    struct Maker {
        const char *name;
        art::Picture (*make)();
    };
    static const Maker MAKERS[] = {
        {"data/lenscirc.raw", makeLensMask}, {"data/relukka.raw", makeRelukka},
        {"data/botto1.raw", makeBotto1},     {"data/tub2.raw", makeTub2},
        {"data/krid4.raw", makeKrid4},       {"data/lentfire.raw", makeLentfire},
        {"data/endlogo.raw", makeEndLogo},
    };
    std::vector<NamedPicture> pictures;
    for (const Maker &maker : MAKERS)
        pictures.push_back({maker.name, maker.make()});
    return pictures;
}
