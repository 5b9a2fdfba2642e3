// Placeholder art, replaced by the scene's own pictures.
#include "tools/assets/art.h"

art::Picture makeBotto1()
{
    art::Picture p(256, 256);
    art::gradient(p, {{0, 0, 0, 0}, {255, 63, 63, 63}});
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
            p.at(x, y) = static_cast<uint8_t>(x ^ y);
    return p;
}

art::Picture makeTub2()
{
    art::Picture p(256, 256);
    art::gradient(p, {{0, 0, 0, 0}, {255, 63, 63, 63}});
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
            p.at(x, y) = static_cast<uint8_t>(x ^ y);
    return p;
}

std::vector<uint8_t> makeTunnelTable()
{
    std::vector<uint8_t> table(480 * 640 * 2, 0);
    return table;
}
