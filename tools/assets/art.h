// The pictures and tables the asset maker writes (data/pictures.txt names
// the pictures and their makers). Each is made in code,
// deterministically: the same bytes on every run and every machine.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/assets/art_util.h"

art::Picture makeLensMask();   // "data/lenscirc.raw", 128 x 128
art::Picture makeRelukka();    // "data/relukka.raw", 240 x 320
art::Picture makeBotto1();     // "data/botto1.raw", 256 x 256 texture
art::Picture makeTub2();       // "data/tub2.raw", 256 x 256 texture
art::Picture makeKrid4();      // "data/krid4.raw", 128 x 128 texture
art::Picture makeLentfire();   // "data/lentfire.raw", 256 x 256 texture
art::Picture makeEndLogo();    // "data/endlogo.raw", 240 x 320

// "data/precalctube.dat": 640 rows of 480 little-endian 16-bit texel indices.
std::vector<uint8_t> makeTunnelTable();
