/*
 * Calls each maker of PICTURE_MAKERS in table order and pairs its picture with the maker's name.
 */
#include "tools/assets/asset_set.h"

#include "picture_makers.h"

std::vector<NamedPicture> makePictures()
{
    std::vector<NamedPicture> pictures;
    for (const PictureMaker &maker : PICTURE_MAKERS)
        pictures.push_back({maker.name, maker.make()});
    return pictures;
}
