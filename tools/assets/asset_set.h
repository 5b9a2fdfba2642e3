// The demo's assets as the asset maker writes them: the seven pictures and
// the tunnel table, under the names the demo reads them by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assets/art_util.h"

struct NamedPicture {
    const char *name; // e.g. "data/endlogo.raw"
    art::Picture picture;
};

constexpr const char *TUNNEL_TABLE_NAME = "data/precalctube.dat";

// The pictures of data/pictures.txt, in its order.
std::vector<NamedPicture> makePictures();

// Writes DIR/data/<picture>.raw, DIR/data/precalctube.dat and DIR/pexavine.dat
// (one container holding all eight under the same names). Prints what
// failed to standard error; false on failure.
bool writeRunDirectory(const std::string &dir);
