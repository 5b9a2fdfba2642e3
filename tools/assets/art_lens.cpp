// Placeholder art, replaced by the scene's own pictures.
#include "tools/assets/art.h"

art::Picture makeLensMask()
{
    art::Picture p(128, 128);
    art::gradient(p, {{0, 0, 0, 0}, {255, 63, 63, 63}});
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++)
            p.at(x, y) = static_cast<uint8_t>(x ^ y);
    return p;
}

art::Picture makeRelukka()
{
    art::Picture p(240, 320);
    art::gradient(p, {{0, 0, 0, 0}, {255, 63, 63, 63}});
    for (int y = 0; y < 320; y++)
        for (int x = 0; x < 240; x++)
            p.at(x, y) = static_cast<uint8_t>(x ^ y);
    return p;
}

